// The mimics: the overview and the system pages, drawn in SVG from their layouts (layout.js).
// Each piece of equipment is drawn by the symbol of its kind (from the description) and shows
// its state lines: a valve's opening as its fill with position and mode A/R beside it, a pump
// group as its pumps, filled while running, a vessel's level as a fill, the reactor's rod
// groups. Values carry their unit and decimals from the description and are judged against
// their limits (red past one, amber near one, always with ▲/▼); while data are stale every
// published text is marked. Equipment is focusable and opens its faceplate on a click, Enter
// or space.
//
// A pump group shows each of its pumps: the running ones first, filled, then the stopped ones,
// outlined (which pump stopped is not published). While fewer run than the group has, it
// says "N of M". Pumps that stopped without a stop command from this page (a trip, the
// limitation, the automatic) are marked tripped until as many are started again: each with a
// cross over its symbol, and the group's "N of M" in red with ▼. The panel announces every
// command the server took as a 'panel-command' event on the document (detail: { code }).
import { formatValue, formatWithUnit } from './format.js';
import { language, pick } from './i18n.js';
import { judge } from './judge.js';
import { layouts } from './layout.js';

const svgNs = 'http://www.w3.org/2000/svg';
const words = {
  of: { cs: 'z', en: 'of', de: 'von' },
  tripped: { cs: 'vypadlo bez povelu', en: 'stopped without a command', de: 'ohne Befehl ausgefallen' },
};

export function mimic(svg, store, description, layoutId, openFaceplate) {
  const layout = layouts[layoutId];
  if (!layout) throw new Error(`no mimic layout: ${layoutId}`);
  linkStyle(svg.ownerDocument);
  const drawing = new Drawing(svg, store, description, openFaceplate);
  svg.classList.add('mimic');
  svg.setAttribute('viewBox', `0 0 ${layout.size[0]} ${layout.size[1]}`);
  svg.setAttribute('role', 'group');
  svg.setAttribute('aria-label', layoutId === 'overview' ? pick(overviewName) : pick(systemOf(description, layoutId).name));
  for (const frame of layout.frames ?? []) drawing.frame(frame);
  for (const pipe of layout.pipes ?? []) drawing.pipe(pipe, layout);
  for (const [id, entry] of Object.entries(layout.equipment)) drawing.equipment(id, entry);
  for (const value of layout.values ?? []) drawing.value(value);
  return () => drawing.stop();
}

const overviewName = { cs: 'Přehled bloku', en: 'Unit overview', de: 'Blockübersicht' };

function systemOf(description, id) {
  const system = description.systems.find((s) => s.id === id);
  if (!system) throw new Error(`unknown system: ${id}`);
  return system;
}

// The drawing's own style sheet, linked once into the page.
function linkStyle(document) {
  if (document.querySelector('link[href="mimic.css"]')) return;
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = 'mimic.css';
  document.head.append(link);
}

// A point of a pipe's route: an equipment's place or a point [x, y].
export function routePoint(stop, layout) {
  if (Array.isArray(stop)) return stop;
  const entry = layout.equipment[stop];
  if (!entry) throw new Error(`a pipe goes to ${stop}, which the layout does not place`);
  return entry.at;
}

// Where a text goes beside a symbol at [x, y] of half-size [hw, hh]: on a side, or at an
// offset [dx, dy, anchor].
function place([x, y], [hw, hh], where) {
  if (Array.isArray(where)) return { x: x + where[0], y: y + where[1], 'text-anchor': where[2] ?? 'start' };
  switch (where) {
    case 'left': return { x: x - hw - 4, y: y + 4, 'text-anchor': 'end' };
    case 'right': return { x: x + hw + 4, y: y + 4, 'text-anchor': 'start' };
    case 'above': return { x, y: y - hh - 5, 'text-anchor': 'middle' };
    case 'below': return { x, y: y + hh + 13, 'text-anchor': 'middle' };
    default: throw new Error(`no place for a text: ${where}`);
  }
}

const clamp = (share) => Math.max(0, Math.min(1, share));

class Drawing {
  constructor(svg, store, description, openFaceplate) {
    this.svg = svg;
    this.store = store;
    this.description = description;
    this.openFaceplate = openFaceplate;
    this.lang = language();
    this.stops = [];
    this.trips = pumpTrips(store, description, svg.ownerDocument);
  }

  stop() { this.stops.forEach((stop) => stop()); }

  el(tag, attrs, parent = this.svg, text) {
    const node = document.createElementNS(svgNs, tag);
    for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
    if (text !== undefined) node.textContent = text;
    parent.append(node);
    return node;
  }

  // show() now and whenever one of the names changes.
  watch(names, show) {
    for (const name of names) this.stops.push(this.store.watch(name, () => show()));
  }

  // A text of published data: an optional caption, the shown part (returned), and the "?"
  // that shows while data are stale.
  published(attrs, parent, caption = '', mark = ' ?') {
    const text = this.el('text', { ...attrs, class: `${attrs.class} published` }, parent);
    if (caption) this.el('tspan', { class: 'caption' }, text, `${caption} `);
    const shown = this.el('tspan', {}, text);
    this.el('tspan', { class: 'stale-mark' }, text, mark);
    return shown;
  }

  frame({ at: [x, y], size: [w, h], title, shape }) {
    if (shape === 'tower') {
      const [l, r, b] = [x + w * 0.15, x + w * 0.85, y + h];
      const waist = y + h * 0.6;
      this.el('path', { class: 'frame', d: `M${l},${b} Q${x + w * 0.3},${waist} ${x + w * 0.25},${y} L${x + w * 0.75},${y} Q${x + w * 0.7},${waist} ${r},${b} Z` });
    } else {
      this.el('rect', { class: 'frame', x, y, width: w, height: h, rx: 3 });
    }
    if (!title) return;
    const named = title.system ? systemOf(this.description, title.system) : this.description.equipment(title.equipment);
    const at = shape === 'tower' ? { x: x + w / 2, y: y - 8, 'text-anchor': 'middle' } : { x: x + 8, y: y + 17 };
    this.el('text', { class: 'title', ...at }, this.svg, pick(named.name).toLocaleUpperCase(this.lang));
  }

  pipe({ route, thin }, layout) {
    const points = route.map((stop) => routePoint(stop, layout).join(',')).join(' ');
    this.el('polyline', { class: thin ? 'pipe thin' : 'pipe', points });
  }

  // A value "label number unit", the number right-aligned at the place; judged against its
  // quantity's limits (those relative to another quantity follow that one too).
  value({ name, at: [x, y], label = 'symbol' }) {
    const quantity = this.description.quantity(name);
    const caption = label === 'none' ? '' : (label === 'symbol' && quantity.symbol) || quantity.caption[this.lang];
    const shown = this.published({ class: 'value', x, y, 'text-anchor': 'end' }, this.svg, caption);
    const text = shown.parentNode;
    const valueOf = (n) => this.store.get(n);
    const bases = quantity.limits.map((l) => l.relativeTo).filter((n) => n !== undefined);
    this.watch([name, ...new Set(bases)], () => {
      const v = this.store.get(name);
      const { level, mark } = judge(v, quantity, valueOf);
      text.setAttribute('class', `value published ${level}`);
      shown.textContent = `${mark ? `${mark} ` : ''}${formatWithUnit(quantity, v, this.lang)}`;
    });
  }

  // A piece of equipment: a focusable group with its symbol, its short name where the entry
  // (or else the symbol) puts it, opening the faceplate.
  equipment(id, entry) {
    const eq = this.description.equipment(id);
    const look = entry.look === 'reference' ? reference : symbols[eq.kind];
    if (!look) throw new Error(`no symbol for ${eq.kind} (${id})`);
    const placed = { ...entry, caption: entry.caption ?? look.caption ?? 'above' };
    const g = this.el('g', { class: 'equipment', tabindex: 0, role: 'button', 'aria-label': pick(eq.name), 'data-eq': id });
    this.el('title', {}, g, pick(eq.name));
    const hit = this.el('rect', { class: 'hit' }, g);
    const { box, half } = look(this, g, eq, placed);
    for (const [k, v] of Object.entries(box)) hit.setAttribute(k, v);
    if (placed.caption !== false && placed.caption !== 'inline') {
      this.el('text', { class: 'caption', ...place(entry.at, half, placed.caption) }, g, this.short(eq));
    }
    const open = () => this.openFaceplate(eq, g);
    g.addEventListener('click', open);
    g.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); open(); }
    });
  }

  short(eq) { return pick(eq.short); }

  // The text of the equipment's state beside its symbol, with its short name before it when
  // the caption is inline.
  stateText(g, eq, entry, half, where) {
    return this.published({ class: 'mode', ...place(entry.at, half, entry.state ?? where) }, g,
      entry.caption === 'inline' ? this.short(eq) : '');
  }

  // A valve's body: a bow tie across the flow, its fill the opening.
  bowTie(g, [x, y], vertical) {
    const d = vertical ? `M${x - 8},${y - 10} L${x + 8},${y - 10} L${x - 8},${y + 10} L${x + 8},${y + 10} Z`
      : `M${x - 10},${y - 8} L${x - 10},${y + 8} L${x + 10},${y - 8} L${x + 10},${y + 8} Z`;
    return this.el('path', { class: 'valve', d }, g);
  }

  // An opening shown as the body's fill, from nearly empty (closed) to full (open).
  showOpening(body, quantity, v) {
    if (typeof v !== 'number') return;
    const { min, max } = quantity.range;
    body.style.fill = 'var(--fill)';
    body.style.fillOpacity = String(Math.max(0.08, clamp((v - min) / (max - min))));
  }
}

const boxAround = ([x, y], [hw, hh]) => ({ x: x - hw, y: y - hh, width: 2 * hw, height: 2 * hh });

// The room of a text of about width, by its place and anchor.
function textBox(text, width) {
  const x = Number(text.getAttribute('x'));
  const anchor = text.getAttribute('text-anchor');
  const left = anchor === 'end' ? x - width : anchor === 'middle' ? x - width / 2 : x;
  return { x: left, y: Number(text.getAttribute('y')) - 12, width, height: 16 };
}

function union(a, b) {
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  return { x, y, width: Math.max(a.x + a.width, b.x + b.width) - x, height: Math.max(a.y + a.height, b.y + b.height) - y };
}

// A body whose fill is the opening of the equipment's position, with the position (and the
// mode A/R where the equipment has one) beside it.
function opening(d, g, eq, entry, body, half, where) {
  const text = d.stateText(g, eq, entry, half, where);
  const position = d.description.quantity(eq.state.position);
  d.watch([eq.state.position, eq.state.mode].filter(Boolean), () => {
    const v = d.store.get(eq.state.position);
    const mode = eq.state.mode && d.store.get(eq.state.mode);
    d.showOpening(body, position, v);
    text.textContent = `${formatWithUnit(position, v, d.lang)}${mode ? ` ${mode}` : ''}`;
  });
  return { box: boxAround(entry.at, half), half };
}

// A regulating valve: a bow tie across its pipe.
function valve(d, g, eq, entry) {
  return opening(d, g, eq, entry, d.bowTie(g, entry.at, entry.vertical), [14, 14], 'right');
}

// A hand-operated control with up and down: a valve (its position an opening), a heater's
// steam valve drawn as the heater it feeds (look 'exchanger'), or a set value such as the
// outdoor temperature (a thermometer and the value).
function updown(d, g, eq, entry) {
  const position = d.description.quantity(eq.state.position);
  if (position.unit !== '%') return setter(d, g, eq, entry, position);
  if (entry.look !== 'exchanger') return valve(d, g, eq, entry);
  const [x, y] = entry.at;
  const body = d.el('rect', { class: 'valve', x: x - 20, y: y - 13, width: 40, height: 26, rx: 4 }, g);
  return opening(d, g, eq, entry, body, [22, 15], 'below');
}

function setter(d, g, eq, entry, quantity) {
  const [x, y] = entry.at;
  d.el('path', { class: 'symbol-line', d: `M${x},${y - 9} L${x},${y + 3}` }, g);
  d.el('circle', { class: 'vessel', cx: x, cy: y + 6, r: 4 }, g);
  const half = [8, 12];
  const text = d.stateText(g, eq, entry, half, 'right');
  text.parentNode.setAttribute('class', 'value published');
  d.watch([eq.state.position], () => { text.textContent = formatWithUnit(quantity, d.store.get(eq.state.position), d.lang); });
  return { box: union(boxAround(entry.at, half), textBox(text.parentNode, entry.width ?? 120)), half };
}

// A step control (pressuriser heaters or sprays): its icon, then step and mode.
function steps(d, g, eq, entry) {
  const [x, y] = entry.at;
  const icon = entry.icon === 'spray'
    ? `M${x},${y - 6} l-8,10 M${x},${y - 6} l0,12 M${x},${y - 6} l8,10`
    : `M${x - 15},${y + 4} l6,-8 l6,8 l6,-8 l6,8 l6,-8`;
  d.el('path', { class: 'symbol-line', d: icon }, g);
  const half = [16, 8];
  const text = d.stateText(g, eq, entry, half, 'right');
  const step = d.description.quantity(eq.state.step);
  d.watch([eq.state.step, eq.state.mode], () => {
    text.textContent = `${formatValue(step, d.store.get(eq.state.step))} ${d.store.get(eq.state.mode) ?? ''}`;
  });
  return { box: union(boxAround(entry.at, half), textBox(text.parentNode, entry.width ?? 80)), half };
}
steps.caption = 'inline';

// A pump group: every pump of the group in a row, the running ones filled, the stopped ones
// outlined, those stopped without a command crossed; "N of M" while not all run.
function pumps(d, g, eq, entry) {
  const [x0, y0] = entry.at;
  const gap = 24;
  const size = eq.size;
  if (!Number.isInteger(size) || size < 1) throw new Error(`pump group ${eq.id} has no size`);
  const span = (size - 1) * gap;
  const bodies = [];
  for (let i = 0; i < size; i++) {
    const x = entry.vertical ? x0 : x0 - span / 2 + i * gap;
    const y = entry.vertical ? y0 - span / 2 + i * gap : y0;
    const pump = d.el('g', { class: 'pump' }, g);
    d.el('circle', { class: 'pump-body', cx: x, cy: y, r: 10 }, pump);
    d.el('path', { class: 'pump-arrow', d: `M${x - 4},${y - 6} L${x + 7},${y} L${x - 4},${y + 6} Z` }, pump);
    d.el('path', { class: 'trip-mark', d: `M${x - 9},${y - 9} L${x + 9},${y + 9} M${x + 9},${y - 9} L${x - 9},${y + 9}` }, pump);
    bodies.push(pump);
  }
  const half = entry.vertical ? [12, span / 2 + 12] : [span / 2 + 12, 12];
  const text = d.stateText(g, eq, entry, half, 'right');
  const tooltip = g.querySelector('title');
  const count = d.description.quantity(eq.state.count);
  d.watch([eq.state.count], () => {
    const running = d.store.get(eq.state.count);
    const known = typeof running === 'number';
    const tripped = d.trips.tripped(eq.id);
    bodies.forEach((pump, i) => {
      const state = known && i < running ? 'running' : known && i < running + tripped ? 'tripped' : 'stopped';
      pump.setAttribute('class', `pump ${state}`);
    });
    const short = known && running < size;
    text.parentNode.setAttribute('class', `mode published${tripped ? ' alarm' : ''}`);
    text.textContent = !known ? formatValue(count, running)
      : short ? `${tripped ? '▼ ' : ''}${formatValue(count, running)} ${pick(words.of)} ${size}` : '';
    tooltip.textContent = `${pick(eq.name)}: ${formatValue(count, running)} ${pick(words.of)} ${size}`
      + (tripped ? `; ${tripped} ${pick(words.tripped)}` : '');
  });
  return { box: boxAround(entry.at, half), half };
}

// A vessel: its level (when it has one) as a fill over its quantity's display range, and its
// short name above or inside.
function vessel(d, g, eq, entry) {
  const [cx, cy] = entry.at;
  const [w, h] = entry.size;
  const x = cx - w / 2;
  const y = cy - h / 2;
  d.el('rect', { class: 'vessel', x, y, width: w, height: h, rx: Math.min(6, w / 4) }, g);
  if (eq.state.level) {
    const level = d.description.quantity(eq.state.level);
    const fill = d.el('rect', { class: 'fill', x: x + 2, width: w - 4, y: y + h - 2, height: 0 }, g);
    d.watch([eq.state.level], () => {
      const v = d.store.get(eq.state.level);
      if (typeof v !== 'number') return;
      const share = clamp((v - level.range.min) / (level.range.max - level.range.min));
      fill.setAttribute('y', y + h - 2 - share * (h - 4));
      fill.setAttribute('height', share * (h - 4));
    });
  }
  title(d, g, eq, entry, [w / 2, h / 2]);
  return { box: boxAround(entry.at, [w / 2, h / 2]), half: [w / 2, h / 2] };
}
vessel.caption = false;

// The title of a large symbol: its short name in capitals above it (or at title: a place).
function title(d, g, eq, entry, half) {
  if (entry.title === false) return;
  const where = entry.title ?? 'above';
  const at = where === 'top' ? { x: entry.at[0] - half[0] + 6, y: entry.at[1] - half[1] + 16, 'text-anchor': 'start' }
    : place(entry.at, half, where);
  d.el('text', { class: 'title', ...at }, g, d.short(eq).toLocaleUpperCase(d.lang));
}

// The reactor: its vessel with the rod groups (each drawn as far in as it is, the group that
// moves now outlined), the groups' positions under them and the regulator's mode.
function reactor(d, g, eq, entry) {
  const [cx, cy] = entry.at;
  const [w, h] = entry.size;
  const x = cx - w / 2;
  const y = cy - h / 2;
  d.el('rect', { class: 'vessel', x, y, width: w, height: h, rx: 30 }, g);
  title(d, g, eq, entry, [w / 2, h / 2]);
  const groups = eq.state.groups;
  const slot = { top: y + 30, height: h - 80, width: 14 };
  const spacing = (w - 24 - slot.width) / (groups.length - 1);
  groups.forEach((name, index) => {
    const travel = d.description.quantity(name);
    const sx = x + 12 + index * spacing;
    const slotRect = d.el('rect', { class: 'rodslot', x: sx, y: slot.top, width: slot.width, height: slot.height }, g);
    const rod = d.el('rect', { class: 'rod', x: sx, y: slot.top, width: slot.width, height: 0 }, g);
    d.el('text', { class: 'caption', x: sx + 7, y: slot.top + slot.height + 14, 'text-anchor': 'middle' }, g, String(index + 1));
    // The groups stand close together: the stale mark goes without a space.
    const position = d.published({ class: 'caption rodpos', x: sx + 7, y: slot.top + slot.height + 32, 'text-anchor': 'middle' }, g, '', '?');
    d.watch([name, eq.state.group], () => {
      const p = d.store.get(name);
      const { min, max } = travel.range;
      if (typeof p === 'number') rod.setAttribute('height', slot.height * clamp((max - p) / (max - min)));
      position.textContent = formatValue(travel, p);
      slotRect.setAttribute('class', d.store.get(eq.state.group) === index + 1 ? 'rodslot current' : 'rodslot');
    });
  });
  const mode = d.published({ class: 'mode', x: cx, y: y + 18, 'text-anchor': 'middle' }, g);
  d.watch([eq.state.mode], () => { mode.textContent = d.description.valueText(eq.state.mode, d.store.get(eq.state.mode), d.lang); });
  return { box: boxAround(entry.at, [w / 2 + 10, h / 2 + 20]), half: [w / 2, h / 2] };
}
reactor.caption = false;

// The turbine: its control valve (opening as fill and position) at entry.valve, the casing,
// and the turbine regulator's mode under it.
function turbine(d, g, eq, entry) {
  const [cx, cy] = entry.at;
  const [w, h] = entry.size ?? [120, 100];
  const left = cx - w / 2;
  const right = cx + w / 2;
  d.el('path', { class: 'vessel', d: `M${left},${cy - h / 4} L${right},${cy - h / 2} L${right},${cy + h / 2} L${left},${cy + h / 4} Z` }, g);
  d.el('text', { class: 'title', x: cx, y: cy + 4, 'text-anchor': 'middle' }, g, d.short(eq));
  const [vx, vy] = entry.valve;
  d.el('polyline', { class: 'pipe', points: `${vx + 10},${vy} ${left},${vy}` }, g);
  const body = d.bowTie(g, entry.valve, false);
  const position = d.description.quantity(eq.state.position);
  const valveText = d.published({ class: 'mode', ...place(entry.valve, [14, 14], 'below') }, g);
  const mode = d.published({ class: 'mode', x: cx, y: cy + h / 2 + 16, 'text-anchor': 'middle' }, g);
  d.watch([eq.state.position], () => {
    const v = d.store.get(eq.state.position);
    d.showOpening(body, position, v);
    valveText.textContent = formatWithUnit(position, v, d.lang);
  });
  d.watch([eq.state.mode], () => { mode.textContent = d.description.valueText(eq.state.mode, d.store.get(eq.state.mode), d.lang); });
  const x = Math.min(vx - 12, left);
  return { box: { x, y: cy - h / 2, width: right - x, height: h + 22 }, half: [w / 2, h / 2] };
}
turbine.caption = false;

function generator(d, g, eq, entry) {
  const [x, y] = entry.at;
  const r = entry.r ?? 32;
  d.el('circle', { class: 'vessel', cx: x, cy: y, r }, g);
  d.el('text', { class: 'title', x, y: y + 5, 'text-anchor': 'middle' }, g, d.short(eq));
  return { box: boxAround(entry.at, [r, r]), half: [r, r] };
}
generator.caption = false;

// A flag shown as fill: filled while it is true (a closed breaker, open stop valves).
function flagFill(d, body, eq) {
  d.watch([eq.state.state], () => { body.classList.toggle('open', d.store.get(eq.state.state) === true); });
}

function breaker(d, g, eq, entry) {
  const [x, y] = entry.at;
  flagFill(d, d.el('rect', { class: 'valve', x: x - 12, y: y - 12, width: 24, height: 24 }, g), eq);
  return { box: boxAround(entry.at, [18, 18]), half: [12, 12] };
}

function stopvalves(d, g, eq, entry) {
  const [x, y] = entry.at;
  flagFill(d, d.bowTie(g, entry.at, false), eq);
  d.el('path', { class: 'symbol-line', d: `M${x},${y} L${x},${y - 18}` }, g);
  d.el('rect', { class: 'actuator', x: x - 6, y: y - 24, width: 12, height: 6 }, g);
  return { box: boxAround([x, y - 6], [14, 20]), half: [12, 10] };
}

// The grid: a pylon at the end of the line.
function grid(d, g, eq, entry) {
  const [x, y] = entry.at;
  d.el('path', { class: 'symbol-line', d: `M${x - 9},${y + 12} L${x},${y - 12} L${x + 9},${y + 12} M${x - 8},${y - 4} L${x + 8},${y - 4} M${x - 5},${y + 4} L${x + 5},${y + 4}` }, g);
  return { box: boxAround(entry.at, [14, 14]), half: [10, 12] };
}

// The limitation system's buttons: a box with their names.
function buttons(d, g, eq, entry) {
  const [cx, cy] = entry.at;
  const [w, h] = entry.size;
  d.el('rect', { class: 'vessel', x: cx - w / 2, y: cy - h / 2, width: w, height: h, rx: 3 }, g);
  d.el('text', { class: 'title', x: cx, y: cy + 5, 'text-anchor': 'middle' }, g, d.short(eq));
  return { box: boxAround(entry.at, [w / 2 + 2, h / 2 + 2]), half: [w / 2, h / 2] };
}
buttons.caption = false;

// Equipment of another page, where a line leaves this one: an arrow box with its short name.
function reference(d, g, eq, entry) {
  const [x, y] = entry.at;
  const w = entry.width ?? 56;
  d.el('path', { class: 'reference', d: `M${x - w / 2},${y - 11} L${x + w / 2 - 10},${y - 11} L${x + w / 2},${y} L${x + w / 2 - 10},${y + 11} L${x - w / 2},${y + 11} Z` }, g);
  d.el('text', { class: 'caption', x: x - 4, y: y + 4, 'text-anchor': 'middle' }, g, d.short(eq));
  return { box: boxAround(entry.at, [w / 2 + 2, 13]), half: [w / 2, 11] };
}
reference.caption = false;

const symbols = { valve, updown, steps, pumps, vessel, reactor, turbine, generator, breaker, stopvalves, grid, buttons };
// The kinds of equipment the mimics can draw.
export const drawnKinds = Object.freeze(Object.keys(symbols));

// Per store, the pumps of each group that stopped without a stop command from this page: a
// drop of a group's running count beyond the stop commands sent for it adds to them, a rise
// takes from them. Kept apart from any one drawing, so that a redrawn mimic (another language)
// and every page show the same.
const tripsByStore = new WeakMap();

function pumpTrips(store, description, document) {
  if (tripsByStore.has(store)) return tripsByStore.get(store);
  const groups = new Map();
  for (const eq of description.allEquipment.filter((e) => e.kind === 'pumps')) {
    const stop = eq.commands.find((c) => c.action === 'stop').code;
    const start = eq.commands.find((c) => c.action === 'start').code;
    const group = { stop, start, running: undefined, commanded: 0, tripped: 0 };
    groups.set(eq.id, group);
    store.watch(eq.state.count, (running) => {
      if (typeof running !== 'number') return;
      if (typeof group.running === 'number') {
        const drop = group.running - running;
        if (drop > 0) {
          const commanded = Math.min(drop, group.commanded);
          group.commanded -= commanded;
          group.tripped += drop - commanded;
        } else if (drop < 0) {
          group.tripped = Math.max(0, group.tripped + drop);
        }
      }
      group.running = running;
    });
  }
  document.addEventListener('panel-command', ({ detail }) => {
    for (const group of groups.values()) {
      if (detail.code === group.stop) group.commanded = Math.min(group.commanded + 1, group.running ?? 0);
      if (detail.code === group.start) group.commanded = 0;
    }
  });
  const trips = { tripped: (id) => groups.get(id)?.tripped ?? 0 };
  tripsByStore.set(store, trips);
  return trips;
}
