// The engineer's table: every line of every published item, with its name, live value, unit
// and description in the chosen language, all from the description.
import { formatValue } from './format.js';
import { language, pick, t } from './i18n.js';

export function engineerTable(container, store, description) {
  const lang = language();
  const table = document.createElement('table');
  const head = table.createTHead().insertRow();
  for (const key of ['colItem', 'colLine', 'colName', 'colValue', 'colUnit', 'colDescription']) {
    const th = document.createElement('th');
    th.textContent = t(key);
    head.append(th);
  }
  const body = table.createTBody();
  const show = (quantity, v) => (quantity.values ? description.valueText(quantity.name, v, lang) : formatValue(quantity, v));
  const stops = [];
  for (const item of description.items) {
    for (const line of item.lines) {
      const quantity = description.quantity(line.name);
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
      cell(quantity.unitText[lang]);
      cell(pick(quantity.description));
      if (line.type === 'message') continue;
      // The table is long: its cells are written only while it is shown.
      stops.push(store.watch(line.name, (v) => { if (!container.hidden) value.textContent = show(quantity, v); }));
      value.dataset.name = line.name;
    }
  }
  container.append(table);
  return {
    // Fills every cell when the table is shown again.
    refresh: () => {
      for (const cell of body.querySelectorAll('td[data-name]')) {
        cell.textContent = show(description.quantity(cell.dataset.name), store.get(cell.dataset.name));
      }
    },
    dispose: () => { stops.forEach((stop) => stop()); table.remove(); },
  };
}
