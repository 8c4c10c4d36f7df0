// A faceplate: the small control of one piece of equipment, built from its description: its
// state lines (mode, position, step, pumps running, open or closed), the set-points of the
// bands it holds with the current value of their quantity, its values, and a button for each
// of its commands. The same faceplate opens from the mimic and stands on the system pages.
// Under the buttons it says what became of the last command: refused and why (the gateway's
// reason, or the meaning of the server's refusal message), sent and taken by the server, and,
// when the publications after it show the line the command changes as it was, that nothing
// changed.
import { EffectWatch } from './effects.js';
import { formatValue, formatWithUnit, unitText } from './format.js';
import { judge } from './judge.js';
import { language, pick, t } from './i18n.js';

// The roles of state lines a faceplate shows, in this order, with their caption keys.
const roles = ['mode', 'position', 'step', 'count', 'state'];
const arrows = { up: ' ▲', down: ' ▼' };

export function faceplate(eq, ctx) {
  const { store, description } = ctx;
  const lang = language();
  const valueOf = (name) => store.get(name);
  const root = document.createElement('section');
  root.className = 'faceplate box';
  root.setAttribute('aria-label', pick(eq.name));
  root.dataset.eq = eq.id;
  const title = document.createElement('h3');
  title.textContent = pick(eq.name);
  root.append(title);
  const stops = [];
  const status = document.createElement('div');
  status.className = 'status';
  status.setAttribute('role', 'status');
  const say = (text, ok) => {
    status.className = ok ? 'status ok' : 'status';
    status.textContent = text;
  };

  // The rows by published name, for saying what stayed as it was.
  const rows = new Map();
  const row = (label, name, show, tooltip) => {
    const el = document.createElement('div');
    el.className = 'row';
    const key = document.createElement('span');
    key.className = 'label';
    key.textContent = label;
    if (tooltip) key.title = tooltip;
    const value = document.createElement('span');
    value.className = 'num published';
    el.append(key, value);
    root.append(el);
    rows.set(name, { label, show });
    stops.push(store.watch(name, (v) => {
      const shown = show(v, el);
      if (typeof shown === 'string') value.textContent = shown;
      else value.replaceChildren(...shown);
    }));
    return el;
  };
  // A quantity's current value with its unit, judged against its limits (red past one, amber
  // near one, with ▲/▼).
  const quantityRow = (name) => {
    const quantity = description.quantity(name);
    row(pick(quantity.label), name, (v, el) => {
      const { level, mark } = judge(v, quantity, valueOf);
      el.dataset.level = level;
      return `${mark ? `${mark} ` : ''}${formatWithUnit(quantity, v, lang)}`;
    }, pick(quantity.description));
  };

  for (const role of roles) {
    const name = eq.state[role];
    if (!name || eq.values.includes(name)) continue;
    const quantity = description.quantity(name);
    const show = {
      mode: (v) => description.valueText(name, v, lang),
      state: (v) => description.valueText(name, v, lang),
      count: (v) => pumpsText(v, eq.size),
    }[role] ?? ((v) => formatWithUnit(quantity, v, lang));
    row(t(role), name, show, pick(quantity.description));
  }
  // The set-points of the bands the equipment holds, each after the current value of its
  // quantity; the band's description (which regulator, in which mode) is the tooltip.
  for (const band of description.bandsHeldBy(eq.id)) {
    const quantity = description.quantity(band.name);
    if (!rows.has(band.name) && !eq.values.includes(band.name)) quantityRow(band.name);
    const el = document.createElement('div');
    el.className = 'row setpoint';
    const key = document.createElement('span');
    key.className = 'label';
    key.textContent = `${t('setpoint')}: ${pick(quantity.label)}`;
    key.title = pick(band.description);
    const value = document.createElement('span');
    value.className = 'num';
    const range = `${t('band')} ${formatValue(quantity, band.low)}–${formatValue(quantity, band.high)}`;
    value.textContent = typeof band.setpoint === 'number' ? `${formatWithUnit(quantity, band.setpoint, lang)} (${range})`
      : `${range} ${unitText(quantity, lang)}`.trim();
    el.append(key, value);
    root.append(el);
  }
  for (const name of eq.values) quantityRow(name);

  const buttons = document.createElement('div');
  buttons.className = 'buttons';
  // The watch of the last command's effect, stopped by the next command and by dispose.
  let stopWatch = () => {};
  const timeLine = description.equipment('simulator').state.time;
  const watchEffect = (name, before) => {
    const watch = new EffectWatch(before);
    let second = store.get(timeLine);
    stopWatch = store.onUpdate((values) => {
      if (!(timeLine in values) || values[timeLine] === second) return;
      second = values[timeLine];
      const verdict = watch.second(store.get(name));
      if (!verdict) return;
      stopWatch();
      const { label, show } = rows.get(name);
      if (verdict === 'unchanged') say(`${t('noChange')}: ${label} ${textOf(show(before))}`, true);
    });
  };

  const act = async (label, command) => {
    if (command.confirm && !(await ctx.confirm(`${pick(eq.name)}: ${label}`))) return;
    stopWatch();
    const before = command.changes ? store.get(command.changes) : undefined;
    say('…', true);
    let refused = false;
    const refusal = await ctx.send(command.code, command.refusedBy, (message) => {
      refused = true;
      stopWatch();
      say(`${t('refusedBecause')}: ${message}`);
    });
    if (refusal) {
      say(refusal);
    } else if (!refused) {
      say(t('sent'), true);
      if (rows.has(command.changes)) watchEffect(command.changes, before);
    }
  };

  for (const { code, action, requires, refusedBy, changes } of eq.commands) {
    const command = { ...description.command(code), refusedBy, changes };
    const label = `${pick(command.label)}${arrows[action] ?? ''}`;
    const b = document.createElement('button');
    b.textContent = label;
    b.setAttribute('aria-label', `${pick(eq.name)}: ${label}`);
    b.title = pick(command.description);
    b.dataset.code = code;
    if (command.confirm) b.classList.add('danger');
    b.disabled = ctx.viewer;
    if (ctx.viewer) b.title = t('viewerNote');
    b.addEventListener('click', () => act(label, command));
    buttons.append(b);
    // A command that needs a state (rods move only in manual) is offered only in it.
    for (const { line, value } of requires) {
      stops.push(store.watch(line, (v) => { b.disabled = ctx.viewer || String(v) !== String(value); }));
    }
  }
  if (ctx.viewer) say(t('viewerNote'), true);
  root.append(buttons, status);
  return { element: root, dispose: () => { stopWatch(); stops.forEach((stop) => stop()); } };
}

// A pump group's count: a filled mark per running pump and an outlined one per stopped pump
// (when the group's size is known), then "running of size".
function pumpsText(running, size) {
  if (typeof running !== 'number' || typeof size !== 'number') return running === undefined ? '—' : String(running);
  const marks = document.createElement('span');
  marks.className = 'pumpmarks';
  marks.setAttribute('aria-hidden', 'true');
  marks.textContent = `${'●'.repeat(Math.min(running, size))}${'○'.repeat(Math.max(0, size - running))} `;
  const count = document.createElement('span');
  count.textContent = running < size ? `${running} / ${size} (${size - running} ${t('stopped')})` : `${running} / ${size}`;
  return [marks, count];
}

// The text a row shows, for the status line.
function textOf(shown) {
  if (typeof shown === 'string') return shown;
  return shown.filter((node) => node.getAttribute('aria-hidden') !== 'true').map((node) => node.textContent).join('');
}
