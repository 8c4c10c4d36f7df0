// The operator messages of the run as an alarm list, newest first: simulated and wall time,
// number, text in the chosen language, priority, acknowledged or not. Which messages are alarms
// and their priority come from the message table of the description: a message that is no
// alarm (the run's start, information) is listed but needs no acknowledgement and is not
// counted. Acknowledging is this browser's own and never reaches the plant; the browser keeps
// it across a reload, for the run it was given in. Unacknowledged alarms of priority 1-4 flash
// (a CSS animation).
import { simClock, wallClock } from './format.js';
import { t } from './i18n.js';

// What tells one message from another: the server stamps each with its wall time.
const messageKey = (m) => `${m.time}|${m.id}|${m.sound}|${m.text}`;

// The acknowledged messages' keys in the browser's storage, each with the run whose history
// it was acknowledged in, as many as the gateway's history holds.
const ackedStore = 'vormel.acked';
const ackedKept = 2000;
const storedAcks = () => {
  try {
    return new Set(JSON.parse(globalThis.localStorage?.getItem(ackedStore) ?? '[]'));
  } catch {
    return new Set();
  }
};

export class Alarms extends EventTarget {
  constructor(texts) {
    super();
    this.texts = texts;
    this.run = '';
    this.records = [];
    this.lists = [];
    this.acked = storedAcks();
  }

  // The unacknowledged alarms.
  unacked() { return this.records.reduce((n, r) => n + (r.alarm && !r.acked ? 1 : 0), 0); }
  ackKey(message) { return `${this.run}|${messageKey(message)}`; }

  // The gateway's history of a run (named run) in place of the list: a run's messages are
  // acknowledged only by what was acknowledged in that run.
  replace(run, messages) {
    this.run = run;
    this.records = messages.map((message) => this.record(message));
    this.renderAll();
    this.changed();
  }

  add(message) {
    const record = this.record(message);
    this.records.push(record);
    for (const list of this.lists) list.insert(record);
    this.changed();
  }

  record(message) {
    const alarm = this.texts.isAlarm(message);
    return { ...message, alarm, acked: alarm && this.acked.has(this.ackKey(message)), priority: this.texts.priority(message) };
  }

  acknowledge(record) { this.acknowledgeEach([record]); }
  acknowledgeAll() { this.acknowledgeEach(this.records); }

  acknowledgeEach(records) {
    for (const record of records.filter((r) => r.alarm)) {
      record.acked = true;
      this.acked.delete(this.ackKey(record));  // kept as the newest
      this.acked.add(this.ackKey(record));
    }
    const keys = [...this.acked].slice(-ackedKept);
    this.acked = new Set(keys);
    globalThis.localStorage?.setItem(ackedStore, JSON.stringify(keys));
    for (const list of this.lists) list.render();
    this.changed();
  }

  changed() { this.dispatchEvent(new Event('change')); }

  // A table of the newest limit records (all when limit is 0) into container; a compact one
  // (the overview's strip) leaves out the wall time and the number.
  list(container, limit = 0, compact = false) {
    const table = document.createElement('table');
    if (compact) table.className = 'compact';
    const head = table.createTHead().insertRow();
    const columns = compact ? ['colSim', 'colPriority', 'colText', 'colState'] : ['colSim', 'colWall', 'colNumber', 'colText', 'colPriority', 'colState'];
    for (const key of columns) {
      const th = document.createElement('th');
      // The strip's narrow columns carry a sign; screen readers get the word.
      const sign = compact && { colPriority: 'P', colState: '✓' }[key];
      th.textContent = sign || t(key);
      if (sign) th.setAttribute('aria-label', t(key));
      else th.dataset.i18n = key;
      head.append(th);
    }
    const body = table.createTBody();
    container.append(table);
    const list = {
      insert: (record) => {
        body.prepend(this.row(record, compact));
        if (limit && body.rows.length > limit) body.deleteRow(-1);
      },
      render: () => {
        body.replaceChildren(...this.records.slice(limit ? -limit : 0).reverse().map((r) => this.row(r, compact)));
      },
    };
    this.lists.push(list);
    list.render();
    return list;
  }

  renderAll() { for (const list of this.lists) list.render(); }

  row(record, compact) {
    const tr = document.createElement('tr');
    tr.className = `p${record.priority} ${!record.alarm ? 'info' : record.acked ? 'acked' : 'unacked'}`;
    const cell = (text, cls) => {
      const td = tr.insertCell();
      td.textContent = text;
      if (cls) td.className = cls;
      return td;
    };
    // The priority; while a high one is unacknowledged, a copy in alarm colours over it blinks.
    // Only the copy's opacity is animated, which the compositor does without the page's script,
    // style or paint.
    const priority = (text) => {
      const td = cell(text, 'prio');
      if (!record.alarm || record.acked || record.priority > 4) return;
      const flash = document.createElement('span');
      flash.className = 'flash';
      flash.textContent = text;
      flash.setAttribute('aria-hidden', 'true');
      td.append(flash);
    };
    cell(simClock(record.calcTimeMs), 'num');
    if (compact) {
      priority(String(record.priority));
      cell(this.texts.brief(record), 'text').title = this.texts.text(record);
    } else {
      cell(wallClock(record.time), 'num');
      cell(String(record.id !== 999999 ? record.id : record.sound !== 999999 ? record.sound : '—'), 'num');
      cell(this.texts.text(record), 'text');
      priority(t(`prio${record.priority}`));
    }
    const state = cell('');
    if (!record.alarm) {
      state.textContent = '—';
    } else if (record.acked) {
      state.textContent = t('yes');
    } else {
      const button = document.createElement('button');
      button.className = 'small';
      button.textContent = compact ? '✓' : t('ack');
      button.setAttribute('aria-label', `${t('ack')}: ${this.texts.text(record)}`);
      button.addEventListener('click', () => this.acknowledge(record));
      state.append(button);
    }
    return tr;
  }
}
