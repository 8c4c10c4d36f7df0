// The analog indicators of the key quantities (the description's keyQuantities): a bar over
// the quantity's display range with its normal bands shaded, each band's set-point marked by a
// small triangle over the bar, and its limitation and protection limits marked by ticks across
// it; a limit relative to another quantity (the reactor power's, to what the running coolant
// pumps allow) stands where it is now and moves with that quantity. The value beside the bar
// is judged as everywhere (judge.js): red with ▲/▼ past a limit, amber near one.
import { formatValue, formatWithUnit } from './format.js';
import { judge, thresholdOf } from './judge.js';
import { language, pick, t } from './i18n.js';

const svgNs = 'http://www.w3.org/2000/svg';
const width = 200;

export function indicators(container, store, description) {
  // Everything drawn watches the store until the returned function is called.
  const stops = [];
  const watch = (name, view) => stops.push(store.watch(name, view));
  const valueOf = (name) => store.get(name);
  const lang = language();
  for (const name of description.keyQuantities) {
    const quantity = description.quantity(name);
    const { min, max } = quantity.range;
    const x = (v) => ((v - min) / (max - min)) * width;
    const inside = (v) => v >= min && v <= max;

    const row = document.createElement('div');
    row.className = 'indicator';
    row.dataset.name = name;
    row.title = explain(quantity, description, lang);
    const label = document.createElement('span');
    label.className = 'name';
    label.textContent = pick(quantity.label);
    const svg = document.createElementNS(svgNs, 'svg');
    svg.setAttribute('viewBox', `0 0 ${width} 18`);
    svg.setAttribute('preserveAspectRatio', 'none');
    svg.setAttribute('aria-hidden', 'true');
    const shape = (tag, attrs) => {
      const el = document.createElementNS(svgNs, tag);
      for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, v);
      svg.append(el);
      return el;
    };
    shape('rect', { class: 'track', x: 0, y: 5, width, height: 10 });
    for (const band of quantity.bands) {
      const low = Math.max(min, band.low);
      const high = Math.min(max, band.high);
      shape('rect', { class: 'band', x: x(low), y: 5, width: Math.max(1, x(high) - x(low)), height: 10, 'data-low': band.low, 'data-high': band.high });
    }
    for (const band of quantity.bands) {
      if (typeof band.setpoint !== 'number' || !inside(band.setpoint)) continue;
      const at = x(band.setpoint);
      shape('path', { class: 'setpoint', d: `M${at - 3},0 L${at + 3},0 L${at},4 Z`, 'data-setpoint': band.setpoint });
    }
    for (const limit of quantity.limits) {
      const tick = shape('line', { class: `limit ${limit.kind}`, y1: 2, y2: 18, 'data-message': limit.message });
      const place = () => {
        const threshold = thresholdOf(limit, valueOf);
        tick.style.display = typeof threshold === 'number' && inside(threshold) ? '' : 'none';
        if (typeof threshold !== 'number') return;
        tick.setAttribute('x1', x(threshold));
        tick.setAttribute('x2', x(threshold));
        tick.dataset.threshold = threshold;
      };
      if (limit.relativeTo) watch(limit.relativeTo, place);
      else place();
    }
    const pointer = shape('rect', { class: 'pointer', x: 0, y: 2, width: 3, height: 16 });
    const value = document.createElement('output');
    value.className = 'num published';
    value.setAttribute('aria-label', pick(quantity.label));
    row.append(label, svg, value);
    container.append(row);

    const show = () => {
      const v = store.get(name);
      pointer.style.display = typeof v === 'number' ? '' : 'none';
      if (typeof v === 'number') pointer.setAttribute('x', Math.max(0, Math.min(width, x(v))) - 1.5);
      const { level, mark } = judge(v, quantity, valueOf);
      row.className = `indicator ${level}`.trim();
      value.textContent = `${mark ? `${mark} ` : ''}${formatWithUnit(quantity, v, lang)}`;
    };
    watch(name, show);
    for (const limit of quantity.limits) if (limit.relativeTo) watch(limit.relativeTo, show);
  }
  return () => stops.forEach((stop) => stop());
}

// The bar's tooltip: the scale, each band with its set-point and who holds it, each limit.
function explain(quantity, description, lang) {
  const f = (v) => formatWithUnit(quantity, v, lang);
  const lines = [`${pick(quantity.description)}: ${formatValue(quantity, quantity.range.min)} … ${f(quantity.range.max)}`];
  for (const band of quantity.bands) {
    const setpoint = typeof band.setpoint === 'number' ? `, ${t('setpoint').toLowerCase()} ${f(band.setpoint)}` : '';
    lines.push(`${t('band')} ${formatValue(quantity, band.low)}–${f(band.high)}${setpoint}: ${pick(band.description)}`);
  }
  for (const limit of quantity.limits) {
    const mark = limit.direction === 'high' ? '▲' : '▼';
    const where = limit.relativeTo ? `${limit.factor} × ${pick(description.quantity(limit.relativeTo).label)}` : f(limit.threshold);
    const note = limit.note ? ` (${pick(limit.note)})` : '';
    lines.push(`${mark} ${where}: ${pick(description.message(limit.message).text)}${note}`);
  }
  return lines.join('\n');
}
