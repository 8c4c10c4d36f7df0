// The operator panel: joins the gateway's frames to the views (top bar, mimics, indicators,
// the limitation system's strip, trends, alarms, system pages, engineer's table) and the
// operator's actions to commands. Everything it shows of the plant is read from the
// description the gateway sends first (description.js).
import { Alarms } from './alarms.js';
import { Connection } from './connection.js';
import { Description } from './description.js';
import { engineerTable } from './engineer.js';
import { faceplate } from './faceplate.js';
import { simClock } from './format.js';
import { MessageTexts, language, pick, setLanguage, t, translatePage } from './i18n.js';
import { indicators } from './indicators.js';
import { LimitationWatch } from './limitation.js';
import { mimic } from './mimic.js';
import { Store } from './store.js';
import { Trends } from './trends.js';

const $ = (id) => document.getElementById(id);
const store = new Store();
const connection = new Connection();
let description;
let simulator;  // the simulator's "equipment": its state lines and commands
let trends;
let alarms;
let texts;
let limitation;
let viewer = false;
let serverState = 'connected';  // the gateway's word on the server ('closed', 'not-answering')
// Everything drawn in the chosen language, redrawn when it changes.
const rebuilders = [];
// Listeners for the messages that follow a command (the server's refusals).
const messageWatchers = new Set();
const refusalWaitMs = 3000;

// How long the panel's script takes per state frame, for the benchmark.
const stats = { frames: 0, totalMs: 0, maxMs: 0 };
window.vormelStats = stats;
// The connection and the description, for measurements and checks from outside the page.
window.vormelConnection = connection;

setLanguage(language());
$('language').value = language();
translatePage();

connection.addEventListener('schema', ({ detail }) => {
  viewer = detail.role === 'viewer';
  $('role').hidden = !viewer;
  $('role').title = t('viewerNote');
  if (description) return;
  description = new Description(detail.schema);
  window.vormelDescription = description;
  simulator = description.equipment('simulator');
  texts = new MessageTexts(description.messageTable);
  alarms = new Alarms(texts);
  alarms.addEventListener('change', showUnacked);
  limitation = new LimitationWatch(texts, description);
  trends = new Trends(store, description);
  build();
});

connection.addEventListener('state', ({ detail }) => {
  const start = performance.now();
  store.update(detail.values);
  trends.sample();
  const ms = performance.now() - start;
  stats.frames++;
  stats.totalMs += ms;
  stats.maxMs = Math.max(stats.maxMs, ms);
});

connection.addEventListener('message', ({ detail }) => {
  alarms.add(detail);
  if (limitation.note(detail)) showLimitation();
  for (const watcher of messageWatchers) watcher(detail);
});

// The gateway's history of the run, in place of the list (a new run has a history of its own).
connection.addEventListener('history', ({ detail }) => {
  alarms.replace(detail.run, detail.messages);
  trends.startRun(detail.run);
  limitation.clear();
  for (const message of detail.messages) limitation.note(message);
  showLimitation();
});

// The gateway's record of the run's trends, from the run's start to now.
connection.addEventListener('trends', ({ detail }) => trends.takeHistory(detail));

connection.addEventListener('server', ({ detail }) => {
  serverState = detail.state;
  $('server-banner').hidden = detail.state === 'connected';
  $('server-text').textContent = serverText();
  // The gateway's own words (which socket, which reply) on hover: the tab row is narrow.
  $('server-banner').title = detail.detail ?? '';
  $('start-server').hidden = !(detail.state === 'closed' && detail.canStart && !viewer);
  showStaleness();
});

connection.addEventListener('connection', ({ detail }) => {
  const badge = $('connection');
  badge.textContent = t(detail);
  badge.title = detail === 'live' ? '' : connection.closeReason ?? '';
  badge.className = `badge ${detail}`;
  showStaleness();
});

// What the page shows is current only while its connection is live and the gateway has the
// server; otherwise every value is marked stale (panel.css: the stale colour and a "?") and
// the run state says what became of the server.
function showStaleness() {
  document.body.classList.toggle('stale', connection.state !== 'live' || serverState !== 'connected');
  showRunState();
}

// The server's absence in words, or nothing while the gateway has it.
function serverText() {
  if (serverState === 'connected') return '';
  return t(serverState === 'closed' ? 'serverClosed' : 'serverSilent');
}

function showRunState() {
  if (!description) return;
  const line = simulator.state.state;
  const state = store.get(line);
  const gone = serverText();
  const badge = $('run-state');
  badge.textContent = gone || description.valueText(line, state, language());
  badge.dataset.state = gone ? serverState : state ?? '';
  // The server's absence is news, not a stale value.
  badge.classList.toggle('published', !gone);
}

// Sends a command; resolves to null when the server took it, else to the reason. A command
// the server took is announced to the page ('panel-command', detail { code }); the server's
// refusal messages of it (refusedBy: their numbers) that come within three seconds go to
// onRefusal with their text.
function send(code, refusedBy = [], onRefusal = undefined) {
  return connection.command(code).then((refusal) => {
    if (refusal) return refusal;
    document.dispatchEvent(new CustomEvent('panel-command', { detail: { code } }));
    if (refusedBy.length && onRefusal) {
      const watcher = (m) => { if (refusedBy.includes(texts.entry(m)?.id)) onRefusal(texts.text(m)); };
      messageWatchers.add(watcher);
      setTimeout(() => messageWatchers.delete(watcher), refusalWaitMs);
    }
    return null;
  });
}

function confirmAction(text) {
  const dialog = $('confirm');
  $('confirm-text').textContent = t('confirmQuestion').replace('%s', text);
  $('confirm-yes').textContent = t('confirmYes');
  $('confirm-no').textContent = t('confirmNo');
  return new Promise((resolve) => {
    const done = (answer) => { dialog.close(); resolve(answer); };
    $('confirm-yes').onclick = () => done(true);
    $('confirm-no').onclick = () => done(false);
    dialog.oncancel = () => resolve(false);
    dialog.showModal();
    $('confirm-no').focus();
  });
}

const context = () => ({ store, description, send, confirm: confirmAction, viewer });

// ---- Top bar ----
// The simulator's command that does action, with its label.
const simulatorCommand = (action) => description.command(description.commandOf('simulator', action));

async function topCommand(action) {
  const command = simulatorCommand(action);
  const label = pick(command.label);
  if (command.confirm && !(await confirmAction(label))) return;
  const refusal = await send(command.code);
  // Cut to the top bar's room; the whole reason is its tooltip (and what screen readers read).
  $('command-refusal').textContent = refusal ? `${label}: ${refusal}` : '';
  $('command-refusal').title = $('command-refusal').textContent;
}

// The top bar's buttons and captions: each button does the simulator command of its
// data-action; each caption is the label of the simulator's state line of its data-line.
const topButtons = { run: 'run', pause: 'pause', stop: 'stop', 'speed-up': 'faster', 'speed-down': 'slower' };

function captionTopBar() {
  const lang = language();
  for (const [id, action] of Object.entries(topButtons)) {
    const label = pick(simulatorCommand(action).label);
    if (id.startsWith('speed')) $(id).setAttribute('aria-label', label);
    else $(id).textContent = label;
    $(id).title = viewer ? t('viewerNote') : pick(simulatorCommand(action).description);
  }
  for (const el of document.querySelectorAll('[data-line]')) el.textContent = description.label(simulator.state[el.dataset.line], lang);
}

function topBar() {
  const { state } = simulator;
  store.watch(state.state, showRunState);
  store.watch(state.simTime, (v) => { $('sim-time').textContent = v ?? ''; });
  store.watch(state.realTime, (v) => { $('real-time').textContent = v ?? ''; });
  store.watch(state.speed, (v) => { $('speed').textContent = v ?? ''; });
  store.watch(state.sounds, (v) => { $('sounds').setAttribute('aria-pressed', String(v === true)); });
  for (const [id, action] of Object.entries(topButtons)) $(id).onclick = () => topCommand(action);
  $('sounds').onclick = () => topCommand(store.get(state.sounds) === true ? 'soundsOff' : 'soundsOn');
  $('start-server').onclick = async () => {
    const refusal = await connection.send({ type: 'start' });
    $('server-text').textContent = refusal ?? '…';
  };
  for (const id of [...Object.keys(topButtons), 'sounds']) watchOnly($(id));
  captionTopBar();
  rebuilders.push(captionTopBar);
}

// A viewer's control stays in its place, disabled, and says why.
function watchOnly(button) {
  button.disabled = viewer;
  if (viewer) button.title = t('viewerNote');
}

function showUnacked() {
  const count = alarms.unacked();
  $('unacked').textContent = String(count);
  $('unacked').classList.toggle('pending', count > 0);
}

// ---- The limitation system's strip ----
let limitationBox;

function showLimitation() {
  if (!limitationBox) return;
  const lang = language();
  const causes = limitation.causes(store.get(simulator.state.time), (name) => store.get(name)).slice(0, 3);
  // Redrawn only when what it shows changes (it is asked at every state frame).
  const shown = `${lang}|${causes.map((c) => `${c.entry.id}:${c.acting}:${c.calcTimeMs}`).join(',')}`;
  if (shown === limitationBox.dataset.shown) return;
  limitationBox.dataset.shown = shown;
  const acting = causes.some((cause) => cause.acting);
  limitationBox.classList.toggle('acting', acting);
  limitationBox.dataset.acting = String(acting);
  const list = limitationBox.querySelector('ul');
  if (!causes.length) {
    const quiet = document.createElement('li');
    quiet.className = 'quiet';
    quiet.textContent = t('limitationQuiet');
    list.replaceChildren(quiet);
    return;
  }
  list.replaceChildren(...causes.map((cause) => {
    const li = document.createElement('li');
    li.className = cause.acting ? 'acting' : 'acted';
    li.dataset.group = cause.group;
    li.dataset.message = cause.entry.id;
    const group = document.createElement('span');
    group.className = 'group';
    group.textContent = `LS ${cause.group}`;
    const word = document.createElement('span');
    word.className = 'word';
    word.textContent = t(cause.acting ? 'limitationActing' : 'limitationActed');
    const text = document.createElement('span');
    text.className = 'cause';
    text.textContent = cause.entry.text[lang];
    li.title = `${t('limitation')}, ${t('group')} ${cause.group}: ${cause.entry.text[lang]} (${simClock(cause.calcTimeMs)})`;
    li.append(group, word, text);
    return li;
  }));
}

function limitationStrip(parent) {
  limitationBox = box(parent, 'limitation');
  limitationBox.id = 'limitation';
  limitationBox.setAttribute('role', 'status');
  limitationBox.append(document.createElement('ul'));
  // Acting or not changes with the simulated time and the values the causes' limits judge.
  store.onUpdate(showLimitation);
  rebuilders.push(showLimitation);
  showLimitation();
}

// ---- Pages ----
const pages = [];

// A page with its tab; caption() gives the tab's name in the chosen language.
function page(id, caption) {
  const section = document.createElement('section');
  section.id = `page-${id}`;
  section.className = 'page';
  section.setAttribute('role', 'tabpanel');
  section.hidden = pages.length > 0;
  const tab = document.createElement('button');
  tab.setAttribute('role', 'tab');
  tab.setAttribute('aria-selected', String(pages.length === 0));
  const index = pages.length;
  tab.addEventListener('click', () => showPage(index));
  $('tabs').append(tab);
  $('pages').append(section);
  const entry = { section, tab, caption, onShow: null };
  pages.push(entry);
  tab.textContent = `${index + 1} ${caption()}`;
  return entry;
}

function showPage(index) {
  pages.forEach((p, i) => {
    p.section.hidden = i !== index;
    p.tab.setAttribute('aria-selected', String(i === index));
  });
  pages[index].onShow?.();
  trends.dirty = true;
  trends.redraw();
}

function box(parent, titleKey) {
  const div = document.createElement('div');
  div.className = 'box';
  const h2 = document.createElement('h2');
  h2.dataset.i18n = titleKey;
  h2.textContent = t(titleKey);
  div.append(h2);
  parent.append(div);
  return div;
}

function openFaceplate(eq, anchor) {
  const dialog = $('faceplate');
  dialog.dispose?.();
  const plate = faceplate(eq, context());
  const close = document.createElement('button');
  close.textContent = '×';
  close.className = 'small';
  close.setAttribute('aria-label', t('confirmNo'));
  close.style.float = 'right';
  close.onclick = () => dialog.close();
  dialog.replaceChildren(close, plate.element);
  dialog.dispose = plate.dispose;
  dialog.onclose = () => { plate.dispose(); dialog.dispose = null; anchor.focus?.(); };
  const rect = anchor.getBoundingClientRect();
  dialog.style.position = 'fixed';
  dialog.style.margin = '0';
  dialog.style.left = `${Math.min(window.innerWidth - 300, Math.max(4, rect.right + 6))}px`;
  dialog.style.top = `${Math.min(window.innerHeight - 360, Math.max(70, rect.top))}px`;
  dialog.show();
  plate.element.querySelector('button:not(:disabled)')?.focus();
}

// A mimic (layout: 'overview' or a system's id) into parent, redrawn in another language.
function mimicOf(parent, layout) {
  const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
  if (layout === 'overview') svg.id = 'mimic';
  svg.dataset.layout = layout;
  parent.append(svg);
  let undraw = mimic(svg, store, description, layout, openFaceplate);
  rebuilders.push(() => {
    undraw();
    svg.replaceChildren();
    undraw = mimic(svg, store, description, layout, openFaceplate);
  });
}

function chartBox(parent, id, width, height) {
  const holder = document.createElement('div');
  holder.className = 'box';
  parent.append(holder);
  trends.chart(holder, id, width, height);
}

function build() {
  topBar();

  const overview = page('overview', () => t('tabOverview'));
  mimicOf(overview.section, 'overview');
  const keyBox = box(overview.section, 'keyQuantities');
  keyBox.id = 'key-quantities';
  let undrawIndicators = indicators(keyBox, store, description);
  rebuilders.push(() => {
    undrawIndicators();
    keyBox.querySelectorAll('.indicator').forEach((row) => row.remove());
    undrawIndicators = indicators(keyBox, store, description);
  });
  const middle = document.createElement('div');
  middle.className = 'overview-middle';
  overview.section.append(middle);
  limitationStrip(middle);
  const stripBox = box(middle, 'newestAlarms');
  stripBox.id = 'alarm-strip';
  alarms.list(stripBox, 5, true);
  // The first two recorders (power and pressure) stand on the overview.
  for (const trend of description.trends.slice(0, 2)) chartBox(overview.section, trend.id, 212, 150);

  for (const system of description.systems) {
    const p = page(system.id, () => pick(system.name));
    mimicOf(p.section, system.id);
    const charts = document.createElement('div');
    charts.className = 'system-trends';
    p.section.append(charts);
    for (const id of system.trends) chartBox(charts, id, 600, 170);
  }

  const trendPage = page('trends', () => t('tabTrends'));
  const tools = document.createElement('div');
  tools.className = 'trend-tools';
  trendPage.section.append(tools);
  trends.tools(tools);
  for (const trend of description.trends) chartBox(trendPage.section, trend.id, 600, 128);

  const alarmPage = page('alarms', () => t('tabAlarms'));
  const alarmTools = document.createElement('div');
  alarmTools.className = 'alarm-tools';
  const ackAll = document.createElement('button');
  ackAll.dataset.i18n = 'ackAll';
  ackAll.textContent = t('ackAll');
  ackAll.onclick = () => alarms.acknowledgeAll();
  alarmTools.append(ackAll);
  alarmPage.section.append(alarmTools);
  alarms.list(alarmPage.section);

  const engineerPage = page('engineer', () => t('tabEngineer'));
  const closeServer = document.createElement('button');
  closeServer.className = 'danger';
  closeServer.id = 'close-server';
  watchOnly(closeServer);
  closeServer.onclick = () => topCommand('close');
  engineerPage.section.append(closeServer);
  let table = engineerTable(engineerPage.section, store, description);
  engineerPage.onShow = () => table.refresh();
  const captionEngineer = () => { closeServer.textContent = pick(simulatorCommand('close').label); };
  captionEngineer();

  rebuilders.push(() => {
    captionEngineer();
    table.dispose();
    table = engineerTable(engineerPage.section, store, description);
    alarms.renderAll();
    for (const plot of trends.plots) trends.retitle(plot);
    tools.replaceChildren();
    trends.tools(tools);
    pages.forEach((p, i) => { p.tab.textContent = `${i + 1} ${p.caption()}`; });
  });
}

$('language').addEventListener('change', (event) => {
  setLanguage(event.target.value, true);
  translatePage();
  if (description) {
    $('faceplate').close();
    for (const rebuild of rebuilders) rebuild();
  }
  $('connection').textContent = t(connection.state);
  $('server-text').textContent = serverText();
  $('role').title = t('viewerNote');
  showRunState();
});

// Keyboard: space runs or pauses, + and − change the speed, 1-8 choose the page.
document.addEventListener('keydown', (event) => {
  const target = event.target;
  if (event.ctrlKey || event.altKey || event.metaKey || !description) return;
  if (target.closest?.('button, select, input, dialog, .equipment, [role="button"]')) return;
  if (event.key === ' ' && !viewer) {
    event.preventDefault();
    topCommand(store.get(simulator.state.state) === 'Running' ? 'pause' : 'run');
  } else if ((event.key === '+' || event.key === '=') && !viewer) {
    topCommand('faster');
  } else if ((event.key === '-' || event.key === '−') && !viewer) {
    topCommand('slower');
  } else if (/^[1-8]$/.test(event.key) && pages[Number(event.key) - 1]) {
    showPage(Number(event.key) - 1);
  }
});

$('faceplate').addEventListener('keydown', (event) => { if (event.key === 'Escape') $('faceplate').close(); });
connection.open();
