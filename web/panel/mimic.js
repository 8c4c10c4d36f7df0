// The overview mimic: the whole unit as it flows, left to right, drawn in SVG: reactor with
// its rod groups and the pressuriser, the primary loop to the steam generator, main steam,
// turbine and generator, the condenser and the feedwater train along the bottom, cooling
// water at the bottom right. Every value carries its unit; equipment opens its faceplate.
import { byId } from './equipment.js';
import { formatValue, unitOf } from './format.js';
import { pick, t } from './i18n.js';
import { judge } from './indicators.js';

const svgNs = 'http://www.w3.org/2000/svg';
const rodTravel = 350; // rod group position: 0 fully in, 350 fully out

export function mimic(svg, store, schema, openFaceplate) {
  // Everything drawn watches the store until the returned function is called.
  const stops = [];
  const watch = (name, view) => stops.push(store.watch(name, view));
  svg.setAttribute('viewBox', '0 0 1264 480');
  svg.setAttribute('role', 'group');
  const el = (tag, attrs, parent = svg, text) => {
    const node = document.createElementNS(svgNs, tag);
    for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
    if (text !== undefined) node.textContent = text;
    parent.append(node);
    return node;
  };
  const pipe = (points, thin) => el('polyline', { class: thin ? 'pipe thin' : 'pipe', points });
  // A text that shows published values, after a caption when given: the returned tspan takes
  // the value, and a "?" after it (mark) shows while the data are stale.
  const valueText = (attrs, parent = svg, label = '', mark = ' ?') => {
    const text = el('text', { ...attrs, class: `${attrs.class} published` }, parent);
    if (label) el('tspan', { class: 'caption' }, text, `${label} `);
    const shown = el('tspan', {}, text);
    el('tspan', { class: 'stale-mark' }, text, mark);
    return shown;
  };
  const caption = (x, y, text, anchor = 'start') => el('text', { class: 'caption', x, y, 'text-anchor': anchor }, svg, text);
  const title = (x, y, text, anchor = 'start') => el('text', { class: 'title', x, y, 'text-anchor': anchor }, svg, text);

  // A live value "label value unit", the number right-aligned at x; past a threshold of the
  // schema red with ▲/▼, near one amber.
  const value = (x, y, name, label = '') => {
    const line = store.line(name) ?? { decimals: 1, unit: 'degC' };
    const limits = (schema.limits ?? []).filter((l) => l.name === name);
    const number = valueText({ class: 'value', x, y, 'text-anchor': 'end' }, svg, label);
    const text = number.parentNode;
    const unit = unitOf(line);
    watch(name, (v) => {
      const { level, mark } = typeof v === 'number' ? judge(v, limits, 0) : { level: '', mark: '' };
      text.setAttribute('class', `value published ${level}`);
      number.textContent = `${mark}${formatValue(line, v)}${unit ? ` ${unit}` : ''}`;
    });
    return text;
  };

  // Equipment: a focusable group that opens the faceplate on click, Enter or space.
  const equipment = (id, box) => {
    const eq = byId.get(id);
    const g = el('g', { class: 'equipment', tabindex: 0, role: 'button', 'aria-label': pick(eq.name), 'data-eq': id });
    el('rect', { class: 'hit', ...box }, g);
    const open = () => openFaceplate(eq, g);
    g.addEventListener('click', open);
    g.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); open(); }
    });
    return g;
  };

  // A valve (bow tie) whose fill is its opening, with position and mode beside it.
  const valve = (id, x, y, vertical, labelAt = 'right') => {
    const eq = byId.get(id);
    const g = equipment(id, { x: x - 14, y: y - 14, width: 28, height: 28 });
    const d = vertical ? `M${x - 8},${y - 10} L${x + 8},${y - 10} L${x - 8},${y + 10} L${x + 8},${y + 10} Z`
      : `M${x - 10},${y - 8} L${x - 10},${y + 8} L${x + 10},${y - 8} L${x + 10},${y + 8} Z`;
    const body = el('path', { class: 'valve', d }, g);
    const at = {
      left: { x: x - 16, y: y + 4, 'text-anchor': 'end' },
      right: { x: x + 16, y: y + 4, 'text-anchor': 'start' },
      above: { x, y: y - 14, 'text-anchor': 'middle' },
    }[labelAt];
    const text = valueText({ class: 'mode', ...at }, g);
    const show = () => {
      const position = store.get(eq.position);
      const mode = eq.mode ? store.get(eq.mode) : undefined;
      if (typeof position === 'number') {
        body.style.fill = '#6e6e6e';
        body.style.fillOpacity = String(Math.max(0.08, Math.min(1, position / 100)));
      }
      text.textContent = `${formatValue(store.line(eq.position), position)} %${mode ? ` ${mode}` : ''}`;
    };
    watch(eq.position, show);
    if (eq.mode) watch(eq.mode, show);
    return g;
  };

  // A pump group: filled while any pump runs, with the number running (by default to its
  // right; label moves it where the right is taken).
  const pumps = (id, x, y, label = { dx: 15, dy: 4 }) => {
    const eq = byId.get(id);
    const g = equipment(id, { x: x - 16, y: y - 16, width: 56, height: 32 });
    const circle = el('circle', { class: 'pump', cx: x, cy: y, r: 11 }, g);
    el('path', { d: `M${x - 5},${y - 7} L${x + 8},${y} L${x - 5},${y + 7} Z`, fill: '#222' }, g);
    const text = valueText({ class: 'mode', x: x + label.dx, y: y + label.dy }, g);
    watch(eq.count, (n) => {
      circle.setAttribute('class', n > 0 ? 'pump running' : 'pump');
      text.textContent = `×${formatValue(null, n)}`;
    });
    return g;
  };

  // A vessel with its level drawn as a fill between min and max of the scale.
  const vessel = (x, y, w, h, levelName, min, max) => {
    el('rect', { class: 'vessel', x, y, width: w, height: h, rx: 6 });
    if (!levelName) return;
    const fill = el('rect', { class: 'fill', x: x + 2, width: w - 4, y: y + h - 2, height: 0, 'fill-opacity': 0.45 });
    watch(levelName, (v) => {
      if (typeof v !== 'number') return;
      const share = Math.max(0, Math.min(1, (v - min) / (max - min)));
      fill.setAttribute('y', y + h - 2 - share * (h - 4));
      fill.setAttribute('height', share * (h - 4));
    });
  };

  // ---- Primary circuit ----
  const lsBox = equipment('limitation', { x: 8, y: 6, width: 190, height: 30 });
  el('rect', { class: 'vessel', x: 10, y: 8, width: 186, height: 26, rx: 3 }, lsBox);
  el('text', { class: 'title', x: 20, y: 26 }, lsBox, 'LS  A · C · D');

  // Reactor with the five rod groups.
  const reactor = equipment('reactor', { x: 30, y: 80, width: 150, height: 290 });
  el('rect', { class: 'vessel', x: 40, y: 100, width: 130, height: 260, rx: 30 }, reactor);
  el('text', { class: 'title', x: 105, y: 92, 'text-anchor': 'middle' }, reactor, pick({ cs: 'REAKTOR', en: 'REACTOR', de: 'REAKTOR' }));
  for (let group = 1; group <= 5; group++) {
    const x = 52 + (group - 1) * 22;
    const slot = el('rect', { class: 'rodslot', x, y: 130, width: 14, height: 180 }, reactor);
    const rod = el('rect', { class: 'rod', x, y: 130, width: 14, height: 0 }, reactor);
    el('text', { class: 'caption', x: x + 7, y: 324, 'text-anchor': 'middle' }, reactor, String(group));
    // The groups stand 22 px apart: the mark goes without a space.
    const position = valueText({ class: 'caption rodpos', x: x + 7, y: 342, 'text-anchor': 'middle' }, reactor, '', '?');
    const show = () => {
      const p = store.get(`RodGroupPosition${group}`);
      if (typeof p === 'number') rod.setAttribute('height', (180 * Math.max(0, Math.min(rodTravel, rodTravel - p))) / rodTravel);
      position.textContent = formatValue(null, p);
      slot.setAttribute('class', store.get('CurrentRodGroup') === group ? 'rodslot current' : 'rodslot');
    };
    watch(`RodGroupPosition${group}`, show);
    watch('CurrentRodGroup', show);
  }
  const reactorMode = valueText({ class: 'mode', x: 105, y: 118, 'text-anchor': 'middle' }, reactor);
  watch('ReactorModeText', (m) => { reactorMode.textContent = m ? t(m) : ''; });
  value(180, 392, 'ReactorPower', 'N');
  value(180, 408, 'CoreThermalPower', 'Q');
  value(180, 424, 'Reaktivita', 'ρ');
  value(180, 440, 'ReactorPeriod', 'T');
  value(180, 456, 'BoricAcidConc', 'cB');

  // Pressuriser on the hot leg, with heaters and sprays.
  vessel(230, 50, 46, 150, 'LevelKO', 0, 12);
  title(226, 44, 'KO');
  value(370, 70, 'PressurePO', 'p');
  value(370, 86, 'LevelKO', 'H');
  value(370, 102, 'TempKO', 't');
  const heaters = equipment('heaters', { x: 282, y: 166, width: 96, height: 30 });
  el('path', { d: 'M238,188 l6,-8 l6,8 l6,-8 l6,8 l6,-8', stroke: '#222', fill: 'none', 'stroke-width': 2 }, heaters);
  const heaterText = valueText({ class: 'mode', x: 286, y: 186 }, heaters);
  const sprays = equipment('sprays', { x: 282, y: 106, width: 80, height: 22 });
  el('path', { d: 'M253,58 l-8,10 M253,58 l0,12 M253,58 l8,10', stroke: '#222', 'stroke-width': 2 }, sprays);
  const sprayText = valueText({ class: 'mode', x: 286, y: 121 }, sprays);
  const steps = (text, step, mode, label) => {
    const show = () => { text.textContent = `${label} ${formatValue(null, store.get(step))} ${store.get(mode) ?? ''}`; };
    watch(step, show);
    watch(mode, show);
  };
  steps(heaterText, 'StepControlStep1', 'StepControlModeText1', pick({ cs: 'ohřev', en: 'heaters', de: 'Heizer' }));
  steps(sprayText, 'StepControlStep0', 'StepControlModeText0', pick({ cs: 'vstřik', en: 'sprays', de: 'Sprühung' }));
  pipe('253,200 253,150');

  // Primary loop: hot leg to the steam generator, cold leg back through the coolant pumps.
  pipe('170,150 430,150');
  pipe('430,330 170,330');
  value(420, 142, 'HotLegTemp', pick({ cs: 'horká', en: 'hot', de: 'heiß' }));
  value(420, 322, 'ColdLegTemp', pick({ cs: 'studená', en: 'cold', de: 'kalt' }));
  value(420, 350, 'PrutokPO', 'G');
  pumps('rcp', 262, 330);
  caption(262, 312, pick({ cs: 'HCČ', en: 'MCP', de: 'HKP' }), 'middle');

  // Make-up and boron under the loop.
  pipe('230,330 230,428 250,428', true);
  pipe('230,382 250,382', true);
  valve('makeup', 262, 382, false);
  valve('letdown', 262, 428, false);
  valve('boric', 350, 382, false);
  valve('clean', 350, 428, false);
  caption(262, 366, pick({ cs: 'doplňování', en: 'make-up', de: 'Einspeisung' }), 'middle');
  caption(262, 412, pick({ cs: 'odpouštění', en: 'letdown', de: 'Ablass' }), 'middle');
  caption(350, 366, pick({ cs: 'H3BO3', en: 'boric acid', de: 'Borsäure' }), 'middle');
  caption(350, 412, pick({ cs: 'čistý kond.', en: 'clean cond.', de: 'Reinkond.' }), 'middle');
  value(320, 470, 'MakeupFlow', pick({ cs: 'dopl.', en: 'make-up', de: 'Einsp.' }));
  value(424, 470, 'LetdownFlow', pick({ cs: 'odp.', en: 'letdown', de: 'Ablass' }));

  // Steam generator.
  vessel(430, 110, 60, 270, 'LevelPG', 0, 4);
  title(460, 104, 'PG', 'middle');
  value(580, 200, 'LevelPG', 'H');
  value(580, 216, 'TempPG', 't');
  value(580, 232, 'FlowSteamPG', 'G');

  // ---- Main steam, turbine, generator ----
  pipe('460,110 460,70 800,70');
  value(560, 62, 'PressureHPK', 'p');
  pipe('600,70 600,30', true);
  valve('dumpatm', 600, 44, true, 'right');
  caption(612, 22, 'PSA → atm');
  pipe('660,70 660,240 820,240', true);
  valve('dumpcond', 660, 150, true, 'right');
  caption(668, 120, 'PSK');
  const stopValves = equipment('stopvalves', { x: 692, y: 56, width: 28, height: 28 });
  const stopBody = el('path', { class: 'valve', d: 'M696,60 L696,80 L716,60 L716,80 Z' }, stopValves);
  el('line', { x1: 706, y1: 70, x2: 706, y2: 52, stroke: '#222', 'stroke-width': 2 }, stopValves);
  el('rect', { x: 700, y: 46, width: 12, height: 6, fill: '#222' }, stopValves);
  caption(706, 100, pick({ cs: 'RZV', en: 'stop v.', de: 'SSV' }), 'middle');
  watch('StopValvesOpen', (open) => { stopBody.setAttribute('class', open ? 'valve open' : 'valve'); });

  const turbine = equipment('turbine', { x: 740, y: 30, width: 220, height: 130 });
  el('path', { class: 'valve', d: 'M742,60 L742,80 L762,60 L762,80 Z' }, turbine);
  const turbineValveText = valueText({ class: 'mode', x: 752, y: 100, 'text-anchor': 'middle' }, turbine);
  watch('SteamRegulatorPosition1', (v) => { turbineValveText.textContent = `${formatValue(null, v)} %`; });
  el('path', { class: 'vessel', d: 'M820,55 L940,30 L940,130 L820,105 Z' }, turbine);
  el('text', { class: 'title', x: 880, y: 84, 'text-anchor': 'middle' }, turbine, 'TG');
  const turbineMode = valueText({ class: 'mode', x: 880, y: 148, 'text-anchor': 'middle' }, turbine);
  watch('TurbineModeText', (m) => { turbineMode.textContent = m ? t(m) : ''; });
  pipe('762,70 820,70');
  pipe('940,80 978,80');
  el('circle', { class: 'vessel', cx: 1010, cy: 80, r: 32 });
  el('text', { class: 'title', x: 1010, y: 85, 'text-anchor': 'middle' }, svg, 'G');
  value(1000, 180, 'SpeedTG', 'n');
  value(1000, 196, 'PowerTG', 'P');
  const breaker = equipment('breaker', { x: 1058, y: 62, width: 40, height: 36 });
  const breakerBox = el('rect', { class: 'valve', x: 1066, y: 68, width: 24, height: 24 }, breaker);
  el('text', { class: 'caption', x: 1078, y: 112, 'text-anchor': 'middle' }, breaker, pick({ cs: 'vypínač', en: 'breaker', de: 'Schalter' }));
  watch('BreakerClosed', (closed) => { breakerBox.setAttribute('class', closed ? 'valve open' : 'valve'); });
  pipe('1042,80 1066,80');
  pipe('1090,80 1180,80');
  caption(1186, 84, pick({ cs: 'síť', en: 'grid', de: 'Netz' }));
  value(1250, 110, 'PowerElNet', pick({ cs: 'netto', en: 'net', de: 'netto' }));
  value(1250, 126, 'HouseLoad', pick({ cs: 'vl. spotř.', en: 'house', de: 'Eigenb.' }));

  // ---- Condenser and cooling water ----
  pipe('900,130 900,200');
  vessel(820, 200, 160, 90, 'LevelKond', 0, 2);
  title(826, 216, pick({ cs: 'KONDENZÁTOR', en: 'CONDENSER', de: 'KONDENSATOR' }));
  value(970, 236, 'PressureKond', 'p');
  value(970, 252, 'LevelKond', 'H');
  value(970, 268, 'TempKond', 't');
  valve('secmakeup', 850, 312, true, 'left');
  valve('secdischarge', 950, 312, true, 'right');
  pipe('850,290 850,300', true);
  pipe('950,290 950,300', true);
  pipe('980,220 1060,220 1060,300', true);
  pipe('980,270 1030,270', true);
  pumps('cwpumps', 1060, 318);
  const outdoor = equipment('outdoor', { x: 1100, y: 200, width: 160, height: 130 });
  el('rect', { class: 'vessel', x: 1104, y: 204, width: 152, height: 122, rx: 3 }, outdoor);
  el('text', { class: 'title', x: 1112, y: 222 }, outdoor, pick({ cs: 'CHLADICÍ VODA', en: 'COOLING WATER', de: 'KÜHLWASSER' }));
  value(1250, 242, 'TempCWIn', pick({ cs: 'vstup', en: 'in', de: 'ein' }));
  value(1250, 258, 'TempCWOut', pick({ cs: 'výstup', en: 'out', de: 'aus' }));
  value(1250, 274, 'FlowCoolingWater', 'G');
  value(1250, 300, 'AmbientTemp', pick({ cs: 'venku', en: 'outdoor', de: 'außen' }));
  value(1250, 316, 'TempCWMean', pick({ cs: 'střední', en: 'mean', de: 'mittel' }));

  // ---- Feedwater train along the bottom, from the condenser back to the steam generator ----
  pipe('900,290 900,430 460,430 460,380');
  pumps('condpumps', 820, 430);
  valve('condvalve', 770, 430, false, 'above');
  const lp = equipment('lpheater', { x: 680, y: 390, width: 60, height: 60 });
  el('rect', { class: 'vessel', x: 690, y: 415, width: 44, height: 30, rx: 4 }, lp);
  el('text', { class: 'caption', x: 712, y: 410, 'text-anchor': 'middle' }, lp, 'NTO');
  const lpText = valueText({ class: 'mode', x: 712, y: 462, 'text-anchor': 'middle' }, lp);
  watch('RegulatorPosition12', (v) => { lpText.textContent = `${formatValue(null, v)} %`; });
  vessel(585, 410, 80, 38, 'LevelNN', 0, 4);
  const tank = equipment('tanksteam', { x: 585, y: 380, width: 80, height: 30 });
  el('text', { class: 'title', x: 625, y: 402, 'text-anchor': 'middle' }, tank, 'NN');
  const tankText = valueText({ class: 'mode', x: 662, y: 402 }, tank);
  watch('RegulatorPosition14', (v) => { tankText.textContent = `${formatValue(null, v)} %`; });
  value(660, 476, 'LevelNN', 'H');
  pumps('feedpumps', 555, 430, { dx: 2, dy: -15 });
  const hp = equipment('hpheater', { x: 495, y: 440, width: 50, height: 40 });
  el('rect', { class: 'vessel', x: 500, y: 446, width: 40, height: 22, rx: 4 }, hp);
  el('text', { class: 'caption', x: 495, y: 461, 'text-anchor': 'end' }, hp, 'VTO');
  const hpText = valueText({ class: 'mode', x: 546, y: 462 }, hp);
  watch('RegulatorPosition13', (v) => { hpText.textContent = `${formatValue(null, v)} %`; });
  valve('feedvalve', 460, 400, true, 'left');
  value(580, 250, 'FlowNv', pick({ cs: 'napáj.', en: 'feed', de: 'Speise' }));
  value(860, 476, 'FlowKond', pick({ cs: 'kond.', en: 'cond.', de: 'Kond.' }));
  return () => stops.forEach((stop) => stop());
}
