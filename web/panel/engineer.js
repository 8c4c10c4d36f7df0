// The engineer's table: every line of every published item, with its name, unit, live value
// and description.
import { formatValue, unitOf } from './format.js';
import { t } from './i18n.js';

export function engineerTable(container, store, schema) {
  const table = document.createElement('table');
  const head = table.createTHead().insertRow();
  for (const key of ['colItem', 'colLine', 'colName', 'colValue', 'colUnit', 'colDescription']) {
    const th = document.createElement('th');
    th.dataset.i18n = key;
    th.textContent = t(key);
    head.append(th);
  }
  const body = table.createTBody();
  for (const item of schema.items) {
    for (const line of item.lines) {
      const row = body.insertRow();
      const cell = (text, cls) => {
        const td = row.insertCell();
        td.textContent = text;
        if (cls) td.className = cls;
        return td;
      };
      cell(item.item);
      cell(String(line.line), 'num');
      cell(line.name);
      const value = cell('', line.type === 'message' ? 'num' : 'num published');
      cell(unitOf(line));
      cell(line.description ?? '');
      if (line.type === 'message') continue;
      // The table is long: its cells are written only while it is shown.
      store.watch(line.name, (v) => { if (!container.hidden) value.textContent = formatValue(line, v); });
      value.dataset.name = line.name;
      value.dataset.item = item.item;
    }
  }
  container.append(table);
  // Fills every cell when the table is shown again.
  return () => {
    for (const cell of body.querySelectorAll('td[data-name]')) {
      cell.textContent = formatValue(store.line(cell.dataset.name), store.get(cell.dataset.name));
    }
  };
}
