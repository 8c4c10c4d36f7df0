// The panel's modules that need no page: values with their decimals and units, the store's
// views, the trends' record with the gateway's history, the chart's time axis, the choice of
// language, the alarm strip's brief texts, the alarm list's acknowledgements per run and what
// it counts, and whether a command changed what it should.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

// The browser's storage, as the alarm list and the language keep their choices in it.
globalThis.localStorage = new class {
  constructor() { this.items = new Map(); }
  getItem(key) { return this.items.get(key) ?? null; }
  setItem(key, value) { this.items.set(key, String(value)); }
}();

const { axisTime, formatValue, formatWithUnit } = await import('../panel/format.js');
const { MessageTexts, chooseLanguage } = await import('../panel/i18n.js');
const { Alarms } = await import('../panel/alarms.js');
const { EffectWatch, effectSeconds } = await import('../panel/effects.js');
const { Store } = await import('../panel/store.js');
const { TrendRecord } = await import('../panel/record.js');

// A few rows of the server's message table, as the description gives them.
const row = (id, cls, priority, alarm, cs, en, de) => ({ id, class: cls, priority, alarm, text: { cs, en, de } });
const messages = [
  row(9, 'information', 6, false, 'Start běhu simulace', 'Start of simulation', 'Start des Simulationslaufs'),
  row(200, 'information', 6, false, 'Působení limitačního systému', 'LS', 'LS'),
  row(203, 'limitation-A', 2, true, 'Výpadek jednoho hlavního cirkulačního čerpadla ze čtyř', 'Loss of 1 RCP of 4', 'Ausfall 1 HUP von 4'),
  row(204, 'limitation-A', 2, true, 'Výpadek dvou hlavních cirkulačních čerpadel ze čtyř', 'Loss of 2 RCPs of 4', 'Ausfall 2 HUP von 4'),
  row(500, 'automatic', 5, false, 'Vysoký tlak v primárním okruhu (tlak v PO > %s)', 'Pressure in the primary circuit > %s', 'Druck im PK > %s'),
];
const freeText = (text, sound = 999999, time = '20260101 08:00:00.000') => ({ time, id: 999999, sound, text, calcTimeMs: 0 });

describe('a value', () => {
  const pressure = { name: 'PressurePO', decimals: 2, unitText: { cs: 'MPa', en: 'MPa', de: 'MPa' } };
  const speed = { name: 'SpeedTG', decimals: 0, unitText: { cs: 'ot/min', en: 'rpm', de: 'U/min' } };
  const count = { name: 'PumpsRunning0', decimals: 0, unitText: { cs: '', en: '', de: '' } };

  test('shows its quantity\'s decimals and unit in the chosen language, a dash when missing', () => {
    const cases = [
      [pressure, 15.6749, 'cs', '15.67 MPa'], [pressure, 16, 'en', '16.00 MPa'], [pressure, 1234.5, 'en', '1234.50 MPa'],
      [speed, 2999.6, 'cs', '3000 ot/min'], [speed, 3000, 'de', '3000 U/min'], [count, 3, 'en', '3'],
      [pressure, undefined, 'en', '— MPa'], [pressure, null, 'cs', '— MPa'],
    ];
    for (const [quantity, value, lang, text] of cases) assert.equal(formatWithUnit(quantity, value, lang), text, `${quantity.name} ${value}`);
    assert.equal(formatValue(pressure, -0.004), '-0.00');
  });

  test('of a quantity without decimals or without the language is an error, not a guess', () => {
    assert.throws(() => formatValue({ name: 'Y' }, 1.5), /no decimals for Y/);
    assert.throws(() => formatValue(null, 1.5), /no decimals/);
    assert.throws(() => formatWithUnit(pressure, 1, 'fr'), /no unit text for PressurePO in fr/);
  });
});

describe('the store', () => {
  test('calls the views of the names a frame carries, and each update listener once per frame', () => {
    const store = new Store();
    const seen = [];
    const stop = store.watch('A', (value, name) => seen.push([name, value]));
    store.watch('B', (value, name) => seen.push([name, value]));
    const frames = [];
    store.onUpdate((values) => frames.push(Object.keys(values)));
    store.update({ A: 1 });
    store.update({ B: true, C: 'x' });
    stop();
    store.update({ A: 2 });
    assert.deepEqual(seen, [['A', undefined], ['B', undefined], ['A', 1], ['B', true]]);
    assert.deepEqual(frames, [['A'], ['B', 'C'], ['A']]);
    assert.deepEqual([store.get('A'), store.get('C'), store.get('D')], [2, 'x', undefined]);
  });
});

describe('the trends\' record', () => {
  // A record of P and T with live samples at the seconds given (P = the second, T = 10 x it).
  const live = (seconds, run = 'run-1') => {
    const record = new TrendRecord(['P', 'T']);
    record.startRun(run);
    for (const s of seconds) record.sample(s, (name) => (name === 'P' ? s : 10 * s));
    return record;
  };
  const contents = (record) => record.time.map((s, i) => [s, record.columns.get('P')[i], record.columns.get('T')[i]]);

  test('starts with the gateway\'s history and keeps the live samples after it', () => {
    const cases = [
      // A page opened late: nothing live yet, the history is the record.
      { live: [], page: { start: 1, series: { P: [11, 12, null], T: [110, 120, 130] } },
        record: [[1, 11, 110], [2, 12, 120], [3, null, 130]] },
      // Live samples came first: the history takes its seconds, later live ones stay.
      { live: [2, 3.5, 4, 5.2], page: { start: 1, series: { P: [11, 12, 13, 14] } },
        record: [[1, 11, null], [2, 12, null], [3, 13, null], [4, 14, null], [5.2, 5.2, 52]] },
      // Live samples before the page's start stay before it.
      { live: [0.5], page: { start: 1, series: { P: [11] } }, record: [[0.5, 0.5, 5], [1, 11, null]] },
      // An empty page changes nothing.
      { live: [1, 2], page: { start: 3, series: {} }, record: [[1, 1, 10], [2, 2, 20]] },
    ];
    for (const c of cases) {
      const record = live(c.live);
      record.takeHistory({ run: 'run-1', ...c.page });
      assert.deepEqual(contents(record), c.record, JSON.stringify(c.live));
    }
  });

  test('starts afresh with another run, or when the simulated time goes back', () => {
    const record = live([1, 2, 3]);
    record.takeHistory({ run: 'run-2', start: 5, series: { P: [50] } });
    assert.deepEqual(contents(record), [[5, 50, null]]);
    record.startRun('run-2');
    assert.equal(record.time.length, 1);
    const restarted = live([1, 2, 3]);
    assert.equal(restarted.sample(3, () => 0), false);
    assert.equal(restarted.sample(1, () => 7), true);
    assert.deepEqual(contents(restarted), [[1, 7, 7]]);
  });

  test('keeps the latest samples up to its size and exports them with the simulated milliseconds', () => {
    const record = new TrendRecord(['P'], 3);
    for (const s of [1, 2, 3, 4]) record.sample(s, () => s * 2);
    record.takeHistory({ run: undefined, start: 4, series: { P: [80, 90] } });
    assert.deepEqual(record.time.map((s, i) => [s, record.columns.get('P')[i]]), [[3, 6], [4, 80], [5, 90]]);
    assert.equal(record.csv('CalcTimeMs', ['P']), 'CalcTimeMs,P\n3000,6\n4000,80\n5000,90\n');
  });
});

describe('the trend time axis', () => {
  test('reads minutes and seconds within the first hour and hours beyond it', () => {
    const cases = [[0, '0:00'], [59.6, '1:00'], [600, '10:00'], [3599, '59:59'], [3600, '1:00:00'],
      [8960, '2:29:20'], [9000, '2:30:00'], [36000 + 65, '10:01:05']];
    for (const [seconds, text] of cases) assert.equal(axisTime(seconds), text, `${seconds} s`);
  });
});

describe('the panel language', () => {
  test('is the user\'s choice, else the browser\'s first preferred language the panel speaks, else English', () => {
    const cases = [
      [null, ['en-US', 'cs'], 'en'],
      [null, ['cs-CZ', 'en'], 'cs'],
      [null, ['sk'], 'cs'],
      [null, ['fr-FR', 'de-AT', 'en'], 'de'],
      [null, ['fr-FR', 'pl'], 'en'],
      [null, undefined, 'en'],
      ['de', ['cs-CZ'], 'de'],
      ['xx', ['cs-CZ'], 'cs'],
    ];
    for (const [chosen, preferred, language] of cases) {
      assert.equal(chooseLanguage(chosen, preferred), language, `${chosen} ${preferred}`);
    }
  });
});

describe('the alarm strip', () => {
  const texts = new MessageTexts(messages);
  const limitation = freeText('Působení limitačního systému A: Výpadek jednoho hlavního cirkulačního čerpadla ze čtyř', 203);

  test('shows what tells limitation messages apart, not the words they all begin with', () => {
    assert.equal(texts.brief(limitation, 'cs'), 'LS A: Výpadek jednoho hlavního cirkulačního čerpadla ze čtyř');
    assert.equal(texts.brief(limitation, 'en'), 'LS A: Loss of 1 RCP of 4');
    assert.equal(texts.brief(freeText('Působení limitačního systému A: Výpadek dvou hlavních cirkulačních čerpadel ze čtyř', 204), 'de'),
      'LS A: Ausfall 2 HUP von 4');
  });

  test('shows other messages whole', () => {
    const automatic = freeText('Vysoký tlak v primárním okruhu (tlak v PO > 16.2)', 500);
    assert.equal(texts.brief(automatic, 'cs'), 'Vysoký tlak v primárním okruhu (tlak v PO > 16.2)');
    assert.equal(texts.brief(automatic, 'en'), 'Pressure in the primary circuit > 16.2');
    assert.equal(texts.brief({ ...limitation, id: 9, sound: 999999 }, 'en'), 'Start of simulation');
  });
});

describe('the alarm list', () => {
  const start = freeText('Start běhu simulace');
  const pump = freeText('Působení limitačního systému A: Výpadek jednoho hlavního cirkulačního čerpadla ze čtyř', 203, '20260101 08:00:05.000');

  test('takes a run\'s history in place of the list, acknowledged as it was in that run only', () => {
    const alarms = new Alarms(new MessageTexts(messages));
    alarms.replace('run-1', [start, pump]);
    assert.equal(alarms.unacked(), 1);
    alarms.acknowledgeAll();
    assert.equal(alarms.unacked(), 0);

    // The page connects again within the run: still acknowledged, also in a new page.
    alarms.replace('run-1', [start, pump]);
    assert.equal(alarms.unacked(), 0);
    const reloaded = new Alarms(new MessageTexts(messages));
    reloaded.replace('run-1', [start, pump]);
    assert.equal(reloaded.unacked(), 0);

    // A new run, even with messages of the same stamps: nothing of it is acknowledged, and
    // nothing of the old run is listed.
    alarms.replace('run-2', [start]);
    alarms.add(pump);
    assert.deepEqual(alarms.records.map((r) => [r.text, r.acked]), [['Start běhu simulace', false], [pump.text, false]]);
    assert.equal(alarms.unacked(), 1);
  });

  test('counts only alarms: the run\'s start and information need no acknowledgement', () => {
    const alarms = new Alarms(new MessageTexts(messages));
    const automatic = freeText('Vysoký tlak v primárním okruhu (tlak v PO > 16.2)', 500);
    alarms.replace('run-3', [start, automatic, pump]);
    assert.deepEqual(alarms.records.map((r) => [r.alarm, r.priority]), [[false, 6], [false, 5], [true, 2]]);
    assert.equal(alarms.unacked(), 1);
    alarms.acknowledgeAll();
    assert.deepEqual(alarms.records.map((r) => r.acked), [false, false, true]);
    assert.equal(alarms.unacked(), 0);
    // A message the table does not have is never hidden: it counts.
    alarms.add(freeText('Neznámé hlášení', 777));
    assert.equal(alarms.unacked(), 1);
  });
});

describe('a faceplate command\'s effect', () => {
  test('is "unchanged" only after the seconds in which it must show, "changed" at once', () => {
    const unchanged = new EffectWatch(4);
    const verdicts = Array.from({ length: effectSeconds }, () => unchanged.second(4));
    assert.deepEqual(verdicts, [...Array(effectSeconds - 1).fill(null), 'unchanged']);

    const changed = new EffectWatch(3);
    assert.equal(changed.second(3), null);
    assert.equal(changed.second(4), 'changed');
    assert.equal(new EffectWatch('A').second('R'), 'changed');
    assert.equal(new EffectWatch(true).second(false), 'changed');
  });
});
