// The operator panel: joins the gateway's frames to the views (top bar, mimic, indicators,
// trends, alarms, system pages, engineer's table) and the operator's actions to commands.
import { Alarms } from './alarms.js';
import { Connection } from './connection.js';
import { engineerTable } from './engineer.js';
import { equipment, systems, confirmCodes } from './equipment.js';
import { faceplate } from './faceplate.js';
import { MessageTexts, language, setLanguage, t, translatePage } from './i18n.js';
import { indicators } from './indicators.js';
import { mimic } from './mimic.js';
import { Store } from './store.js';
import { Trends } from './trends.js';

const $ = (id) => document.getElementById(id);
const store = new Store();
const connection = new Connection();
const trends = new Trends(store);
let alarms;
let texts;
let viewer = false;
let built = false;
let serverState = 'connected';  // the gateway's word on the server ('closed', 'not-answering')
const rebuilders = [];
// Listeners for the messages that follow a command (the server's mode refusals).
const messageWatchers = new Set();
const modeRefusal = 907;

// How long the panel's script takes per state frame, for the benchmark.
const stats = { frames: 0, totalMs: 0, maxMs: 0 };
window.vormelStats = stats;
// The connection, for measurements from outside the page.
window.vormelConnection = connection;

setLanguage(language());
$('language').value = language();
translatePage();

connection.addEventListener('schema', ({ detail }) => {
  viewer = detail.role === 'viewer';
  $('role').hidden = !viewer;
  $('role').title = t('viewerNote');
  if (built) return;
  built = true;
  store.setSchema(detail.schema);
  texts = new MessageTexts(detail.schema.messages);
  alarms = new Alarms(texts);
  alarms.addEventListener('change', showUnacked);
  build(detail.schema);
});

connection.addEventListener('state', ({ detail }) => {
  const start = performance.now();
  const values = detail.values;
  const cold = values.ColdLegTemp ?? store.get('ColdLegTemp');
  const hot = values.HotLegTemp ?? store.get('HotLegTemp');
  if (typeof cold === 'number' && typeof hot === 'number') values.MeanPrimaryTemp = (cold + hot) / 2;
  store.update(values);
  trends.sample();
  const ms = performance.now() - start;
  stats.frames++;
  stats.totalMs += ms;
  stats.maxMs = Math.max(stats.maxMs, ms);
});

connection.addEventListener('message', ({ detail }) => {
  alarms?.add(detail);
  for (const watcher of messageWatchers) watcher(detail);
});

// The gateway's history of the run, in place of the list (a new run has a history of its own).
connection.addEventListener('history', ({ detail }) => alarms.replace(detail.run, detail.messages));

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
  const state = store.get('StateText');
  const gone = serverText();
  const badge = $('run-state');
  badge.textContent = gone || (state ? t(state) : '—');
  badge.dataset.state = gone ? serverState : state ?? '';
  // The server's absence is news, not a stale value.
  badge.classList.toggle('published', !gone);
}

// Sends a command; resolves to null when the server took it, else to the reason. Messages of
// a refused mode that come within three seconds go to onRefusal.
function send(code, onRefusal) {
  return connection.command(code).then((refusal) => {
    if (!refusal && onRefusal) {
      const watcher = (m) => { if (m.sound === modeRefusal || m.id === modeRefusal) onRefusal(texts.text(m)); };
      messageWatchers.add(watcher);
      setTimeout(() => messageWatchers.delete(watcher), 3000);
    }
    return refusal;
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

const context = () => ({ store, send, confirm: confirmAction, viewer });

// ---- Top bar ----
async function topCommand(code, label) {
  if (confirmCodes.has(code) && !(await confirmAction(label))) return;
  const refusal = await send(code);
  // Cut to the top bar's room; the whole reason is its tooltip (and what screen readers read).
  $('command-refusal').textContent = refusal ? `${label}: ${refusal}` : '';
  $('command-refusal').title = $('command-refusal').textContent;
}

function topBar() {
  const others = (line) => store.nameOf('ItemBlockOthers', line);
  store.watch('StateText', showRunState);
  store.watch(store.nameOf('CalculateTime', 1), (v) => { $('sim-time').textContent = v ?? ''; });
  store.watch(store.nameOf('RealTime', 1), (v) => { $('real-time').textContent = v ?? ''; });
  store.watch(others(2), (v) => { $('speed').textContent = v ?? ''; });
  store.watch(others(1), (v) => { $('sounds').setAttribute('aria-pressed', String(v === true)); });
  $('run').onclick = () => topCommand(10010, t('run'));
  $('pause').onclick = () => topCommand(10011, t('pause'));
  $('stop').onclick = () => topCommand(10012, t('stop'));
  $('speed-up').onclick = () => topCommand(10030, t('speedUp'));
  $('speed-down').onclick = () => topCommand(10031, t('speedDown'));
  $('sounds').onclick = () => topCommand(store.get(others(1)) === true ? 10021 : 10020, t('sounds'));
  $('start-server').onclick = async () => {
    const refusal = await connection.send({ type: 'start' });
    $('server-text').textContent = refusal ?? '…';
  };
  for (const id of ['run', 'pause', 'stop', 'speed-up', 'speed-down', 'sounds']) watchOnly($(id));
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

// ---- Pages ----
const pages = [];

function page(id, tabKey) {
  const section = document.createElement('section');
  section.id = `page-${id}`;
  section.className = 'page';
  section.setAttribute('role', 'tabpanel');
  section.hidden = pages.length > 0;
  const tab = document.createElement('button');
  tab.setAttribute('role', 'tab');
  tab.dataset.i18n = tabKey;
  tab.textContent = `${pages.length + 1} ${t(tabKey)}`;
  tab.setAttribute('aria-selected', String(pages.length === 0));
  const index = pages.length;
  tab.addEventListener('click', () => showPage(index));
  $('tabs').append(tab);
  $('pages').append(section);
  pages.push({ section, tab, tabKey, onShow: null });
  return pages[index];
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
  dialog.style.top = `${Math.min(window.innerHeight - 320, Math.max(70, rect.top))}px`;
  dialog.show();
  plate.element.querySelector('button:not(:disabled)')?.focus();
}

function build(schema) {
  topBar();

  const overview = page('overview', 'tabOverview');
  const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
  svg.id = 'mimic';
  overview.section.append(svg);
  let undrawMimic = mimic(svg, store, schema, openFaceplate);
  const keyBox = box(overview.section, 'keyQuantities');
  let undrawIndicators = indicators(keyBox, store, schema);
  const stripBox = box(overview.section, 'newestAlarms');
  stripBox.id = 'alarm-strip';
  alarms.list(stripBox, 9, true);
  for (const id of ['power', 'pressure']) {
    const holder = box(overview.section, 'tabTrends');
    holder.firstChild.remove();
    trends.chart(holder, id, 236, 150);
  }

  for (const system of systems) {
    const p = page(system.id, system.tab);
    const render = () => {
      p.dispose?.();
      const grid = document.createElement('div');
      grid.className = 'faceplates';
      const plates = equipment.filter((e) => e.system === system.id).map((e) => faceplate(e, context()));
      grid.append(...plates.map((f) => f.element));
      p.section.replaceChildren(grid);
      const charts = document.createElement('div');
      charts.className = 'system-trends';
      p.section.append(charts);
      for (const id of system.trends) {
        const holder = document.createElement('div');
        holder.className = 'box';
        charts.append(holder);
        trends.chart(holder, id, 600, 200);
      }
      p.dispose = () => plates.forEach((f) => f.dispose());
    };
    render();
    rebuilders.push(render);
  }

  const trendPage = page('trends', 'tabTrends');
  const tools = document.createElement('div');
  tools.className = 'trend-tools';
  trendPage.section.append(tools);
  trends.tools(tools);
  for (const id of ['power', 'pressure', 'levels', 'temperature']) {
    const holder = document.createElement('div');
    holder.className = 'box';
    trendPage.section.append(holder);
    trends.chart(holder, id, 600, 270);
  }

  const alarmPage = page('alarms', 'tabAlarms');
  const alarmTools = document.createElement('div');
  alarmTools.className = 'alarm-tools';
  const ackAll = document.createElement('button');
  ackAll.dataset.i18n = 'ackAll';
  ackAll.textContent = t('ackAll');
  ackAll.onclick = () => alarms.acknowledgeAll();
  alarmTools.append(ackAll);
  alarmPage.section.append(alarmTools);
  alarms.list(alarmPage.section);

  const engineerPage = page('engineer', 'tabEngineer');
  const closeServer = document.createElement('button');
  closeServer.className = 'danger';
  closeServer.dataset.i18n = 'closeServer';
  closeServer.textContent = t('closeServer');
  watchOnly(closeServer);
  closeServer.onclick = () => topCommand(10013, t('closeServer'));
  engineerPage.section.append(closeServer);
  engineerPage.onShow = engineerTable(engineerPage.section, store, schema);

  rebuilders.push(() => {
    undrawMimic();
    svg.replaceChildren();
    undrawMimic = mimic(svg, store, schema, openFaceplate);
    undrawIndicators();
    keyBox.querySelectorAll('.indicator').forEach((row) => row.remove());
    undrawIndicators = indicators(keyBox, store, schema);
    alarms.renderAll();
    for (const plot of trends.plots) trends.retitle(plot);
    tools.replaceChildren();
    trends.tools(tools);
    pages.forEach((p, i) => { p.tab.textContent = `${i + 1} ${t(p.tabKey)}`; });
  });
}

$('language').addEventListener('change', (event) => {
  setLanguage(event.target.value, true);
  translatePage();
  for (const rebuild of rebuilders) rebuild();
  $('faceplate').close();
  $('connection').textContent = t(connection.state);
  $('server-text').textContent = serverText();
  $('role').title = t('viewerNote');
  showRunState();
});

// Keyboard: space runs or pauses, + and − change the speed, 1-8 choose the page.
document.addEventListener('keydown', (event) => {
  const target = event.target;
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  if (target.closest?.('button, select, input, dialog, .equipment, [role="button"]')) return;
  if (event.key === ' ' && !viewer) {
    event.preventDefault();
    topCommand(store.get('StateText') === 'Running' ? 10011 : 10010, t('run'));
  } else if ((event.key === '+' || event.key === '=') && !viewer) {
    topCommand(10030, t('speedUp'));
  } else if ((event.key === '-' || event.key === '−') && !viewer) {
    topCommand(10031, t('speedDown'));
  } else if (/^[1-8]$/.test(event.key) && pages[Number(event.key) - 1]) {
    showPage(Number(event.key) - 1);
  }
});

$('faceplate').addEventListener('keydown', (event) => { if (event.key === 'Escape') $('faceplate').close(); });
connection.open();
