// The analog indicators of the key quantities: a bar with the regulator's normal band shaded
// and the limitation and protection thresholds marked (both from the schema), so that the
// distance to a limit is seen at a glance. Past a limit the value turns red, near one amber,
// always with ▲ or ▼ beside it.
import { formatValue, unitOf } from './format.js';
import { pick } from './i18n.js';

const n = (cs, en, de) => ({ cs, en, de });

// Display scales (where the bar starts and ends); widened to take in every threshold.
export const keyQuantities = [
  { name: 'ReactorPower', min: 0, max: 3600, label: n('Výkon reaktoru', 'Reactor power', 'Reaktorleistung') },
  { name: 'PressurePO', min: 12, max: 18, label: n('Tlak PO', 'Primary pressure', 'Primärdruck') },
  { name: 'LevelKO', min: 4, max: 12, label: n('Hladina KO', 'Pressuriser level', 'DH-Füllstand') },
  { name: 'MeanPrimaryTemp', min: 260, max: 340, label: n('Stř. teplota PO', 'Mean prim. temp.', 'Mittl. Primärtemp.') },
  { name: 'HotLegTemp', min: 260, max: 350, label: n('Horká větev', 'Hot leg', 'Heißer Strang') },
  { name: 'LevelPG', min: 0, max: 4, label: n('Hladina PG', 'Steam gen. level', 'DE-Füllstand') },
  { name: 'PressureHPK', min: 3, max: 9, label: n('Tlak páry HPK', 'Steam pressure', 'Frischdampfdruck') },
  { name: 'SpeedTG', min: 0, max: 3600, label: n('Otáčky TG', 'Turbine speed', 'Turbinendrehzahl') },
  { name: 'PowerElNet', min: 0, max: 1200, label: n('El. výkon netto', 'Net electric power', 'Netto-Leistung') },
  { name: 'PressureKond', min: 0, max: 20, label: n('Tlak v kondenzát.', 'Condenser press.', 'Kondensatordruck') },
];
const nearShare = 0.05; // amber within this share of the scale from a threshold

export function indicators(container, store, schema) {
  // Everything drawn watches the store until the returned function is called.
  const stops = [];
  const watch = (name, view) => stops.push(store.watch(name, view));
  const svgNs = 'http://www.w3.org/2000/svg';
  for (const quantity of keyQuantities) {
    const bands = (schema.bands ?? []).filter((b) => b.name === quantity.name);
    const limits = (schema.limits ?? []).filter((l) => l.name === quantity.name);
    const min = Math.min(quantity.min, ...limits.map((l) => l.threshold), ...bands.map((b) => b.low));
    const max = Math.max(quantity.max, ...limits.map((l) => l.threshold), ...bands.map((b) => b.high));
    const x = (v) => Math.max(0, Math.min(200, ((v - min) / (max - min)) * 200));

    const row = document.createElement('div');
    row.className = 'indicator';
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = pick(quantity.label);
    const svg = document.createElementNS(svgNs, 'svg');
    svg.setAttribute('viewBox', '0 0 200 14');
    svg.setAttribute('preserveAspectRatio', 'none');
    svg.setAttribute('aria-hidden', 'true');
    const shape = (tag, attrs) => {
      const el = document.createElementNS(svgNs, tag);
      for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, v);
      svg.append(el);
      return el;
    };
    shape('rect', { class: 'track', x: 0, y: 2, width: 200, height: 10 });
    for (const band of bands) shape('rect', { class: 'band', x: x(band.low), y: 2, width: Math.max(1, x(band.high) - x(band.low)), height: 10 });
    for (const limit of limits) shape('line', { class: 'limit', x1: x(limit.threshold), x2: x(limit.threshold), y1: 0, y2: 14 });
    const pointer = shape('rect', { class: 'pointer', x: 0, y: 0, width: 3, height: 14 });
    const value = document.createElement('output');
    value.className = 'num published';
    value.setAttribute('aria-label', pick(quantity.label));
    row.append(name, svg, value);
    container.append(row);

    const line = store.line(quantity.name) ?? { decimals: 1, unit: 'degC' };
    watch(quantity.name, (v) => {
      if (typeof v !== 'number') return;
      pointer.setAttribute('x', x(v) - 1.5);
      const { level, mark } = judge(v, limits, (max - min) * nearShare);
      row.className = `indicator ${level}`;
      value.textContent = `${mark}${formatValue(line, v)} ${unitOf(line)}`;
    });
  }
  return () => stops.forEach((stop) => stop());
}

// How far a value is from its thresholds: past one ('alarm'), near one ('warn'), or neither.
// A value of the other sign than a positive low threshold is not under it: a negative reactor
// period is falling power, not a short period.
export function judge(value, limits, near) {
  let result = { level: '', mark: '' };
  for (const limit of limits) {
    if (limit.direction === 'low' && limit.threshold > 0 && value < 0) continue;
    const high = limit.direction === 'high';
    const beyond = high ? value - limit.threshold : limit.threshold - value;
    const mark = high ? '▲ ' : '▼ ';
    if (beyond >= 0) return { level: 'alarm', mark };
    if (beyond > -near) result = { level: 'warn', mark };
  }
  return result;
}
