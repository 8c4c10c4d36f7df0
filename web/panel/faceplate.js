// A faceplate: the small control of one piece of equipment, with its state, its values and
// a button for each of its commands. The same faceplate opens from the mimic and stands on
// the system pages. Under the buttons it says what became of the last command: refused and
// why, sent and taken by the server, and, when the publications after it show the state it
// should have changed as it was, that nothing changed.
import { EffectWatch, effectOf } from './effects.js';
import { confirmCodes } from './equipment.js';
import { withUnit } from './format.js';
import { pick, quantityDescription, quantityName, t } from './i18n.js';

const modeText = (mode) => (mode === 'A' ? 'A (auto)' : mode === 'R' ? 'R (manual)' : mode ?? '—');

export function faceplate(eq, ctx) {
  const root = document.createElement('section');
  root.className = 'faceplate box';
  root.setAttribute('aria-label', pick(eq.name));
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
  const row = (label, name, show = (v) => withUnit(ctx.store.line(name), v), description) => {
    const el = document.createElement('div');
    el.className = 'row';
    const key = document.createElement('span');
    key.className = 'label';
    key.textContent = label;
    if (description) key.title = description;
    const value = document.createElement('span');
    value.className = 'num published';
    el.append(key, value);
    root.append(el);
    rows.set(name, { label, show });
    stops.push(ctx.store.watch(name, (v) => { value.textContent = show(v); }));
  };
  const buttons = document.createElement('div');
  buttons.className = 'buttons';
  const button = (labelKey, code, enabledWhen) => {
    const b = document.createElement('button');
    b.textContent = t(labelKey);
    b.setAttribute('aria-label', `${pick(eq.name)}: ${t(labelKey)}`);
    b.disabled = ctx.viewer;
    if (ctx.viewer) b.title = t('viewerNote');
    if (confirmCodes.has(code)) b.classList.add('danger');
    b.addEventListener('click', () => act(b.textContent, code));
    buttons.append(b);
    if (enabledWhen) stops.push(ctx.store.watch(enabledWhen.name, (v) => { b.disabled = ctx.viewer || !enabledWhen.test(v); }));
  };

  // The watch of the last command's effect, stopped by the next command and by dispose.
  let stopWatch = () => {};
  const watchEffect = (name, before) => {
    const watch = new EffectWatch(before);
    let second = ctx.store.get('CalcTimeMs');
    stopWatch = ctx.store.onUpdate((values) => {
      if (!('CalcTimeMs' in values) || values.CalcTimeMs === second) return;
      second = values.CalcTimeMs;
      const verdict = watch.second(ctx.store.get(name));
      if (!verdict) return;
      stopWatch();
      const { label, show } = rows.get(name);
      if (verdict === 'unchanged') say(`${t('noChange')}: ${label} ${show(before)}`, true);
    });
  };

  const act = async (label, code) => {
    if (confirmCodes.has(code) && !(await ctx.confirm(`${pick(eq.name)}: ${label}`))) return;
    stopWatch();
    const effect = effectOf(eq, code);
    const before = ctx.store.get(effect);
    say('…', true);
    let refusedMode = false;
    const refusal = await ctx.send(code, (message) => {
      refusedMode = true;
      stopWatch();
      say(message);
    });
    if (refusal) {
      say(refusal);
    } else if (!refusedMode) {
      say(t('sent'), true);
      if (rows.has(effect)) watchEffect(effect, before);
    }
  };

  switch (eq.kind) {
    case 'valve':
    case 'steps':
      row(t(eq.kind === 'steps' ? 'step' : 'position'), eq.position);
      row(t('mode'), eq.mode, modeText);
      button('auto', eq.base);
      button('manual', eq.base + 1);
      button(eq.kind === 'steps' ? 'up' : 'open', eq.base + 2);
      button(eq.kind === 'steps' ? 'down' : 'close', eq.base + 3);
      break;
    case 'updown':
      row(t('position'), eq.position);
      button(eq.upLabel ?? 'open', eq.up);
      button(eq.downLabel ?? 'close', eq.down);
      break;
    case 'pumps':
      row(t('running'), eq.count);
      button('start', eq.start);
      button('stopPump', eq.stop);
      break;
    case 'reactor': {
      row(t('mode'), eq.mode, (v) => t(v ?? '—'));
      for (const [mode, code] of Object.entries(eq.modes)) button(mode, code);
      const manual = { name: eq.mode, test: (v) => v === 'Manual' };
      button('rodsOut', eq.rodsOut, manual);
      button('rodsIn', eq.rodsIn, manual);
      break;
    }
    case 'turbine':
      row(t('mode'), eq.mode, (v) => t(v ?? '—'));
      row(t('position'), eq.position);
      for (const [mode, code] of Object.entries(eq.modes)) button(mode, code);
      button('open', eq.up);
      button('close', eq.down);
      button('trip', eq.trip);
      break;
    case 'stopvalves':
      row(t('state'), eq.flag, (v) => t(v ? 'openState' : 'closedState'));
      button('stopValvesOpen', eq.open);
      button('stopValvesClose', eq.close);
      break;
    case 'breaker':
      row(t('state'), eq.flag, (v) => t(v ? 'onState' : 'offState'));
      button('breakerClose', eq.close);
      button('breakerOpen', eq.open);
      break;
    case 'buttons':
      for (const { label, code } of eq.buttons) button(label, code);
      break;
  }
  for (const name of eq.values ?? []) row(quantityName(name), name, undefined, quantityDescription(name, ctx.store.line(name)));
  if (ctx.viewer) say(t('viewerNote'), true);
  root.append(buttons, status);
  return { element: root, dispose: () => { stopWatch(); stops.forEach((stop) => stop()); } };
}
