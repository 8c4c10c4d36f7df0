// The panel's modules that need no page: the chart's time axis, the choice of language, the
// alarm strip's brief texts, the alarm list's acknowledgements per run, and what a faceplate
// command should change.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

// The browser's storage, as the alarm list and the language keep their choices in it.
globalThis.localStorage = new class {
  constructor() { this.items = new Map(); }
  getItem(key) { return this.items.get(key) ?? null; }
  setItem(key, value) { this.items.set(key, String(value)); }
}();

const { axisTime } = await import('../panel/format.js');
const { MessageTexts, chooseLanguage } = await import('../panel/i18n.js');
const { Alarms } = await import('../panel/alarms.js');
const { EffectWatch, effectOf, effectSeconds } = await import('../panel/effects.js');
const { byId } = await import('../panel/equipment.js');

// A few rows of the server's message table, as the schema gives them.
const messages = [
  { id: 9, class: 'information', cs: 'Start běhu simulace', en: 'Start of simulation', de: 'Start des Simulationslaufs' },
  { id: 200, class: 'information', cs: 'Působení limitačního systému', en: 'LS', de: 'LS' },
  { id: 203, class: 'limitation-A', cs: 'Výpadek jednoho hlavního cirkulačního čerpadla ze čtyř', en: 'Loss of 1 RCP of 4', de: 'Ausfall 1 HUP von 4' },
  { id: 204, class: 'limitation-A', cs: 'Výpadek dvou hlavních cirkulačních čerpadel ze čtyř', en: 'Loss of 2 RCPs of 4', de: 'Ausfall 2 HUP von 4' },
  { id: 500, class: 'automatic', cs: 'Vysoký tlak v primárním okruhu (tlak v PO > %s)', en: 'Pressure in the primary circuit > %s', de: 'Druck im PK > %s' },
];
const freeText = (text, sound = 999999, time = '20260101 08:00:00.000') => ({ time, id: 999999, sound, text, calcTimeMs: 0 });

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
    assert.equal(alarms.unacked(), 2);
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
    assert.deepEqual(alarms.records.map((r) => [r.text, r.acked]), [['Start běhu simulace', false]]);
    alarms.add(pump);
    assert.equal(alarms.unacked(), 2);
  });
});

describe('a faceplate command\'s effect', () => {
  test('is watched on the published state the command should change', () => {
    const cases = [
      ['rcp', 1020, 'PumpsRunning0'], ['cwpumps', 3001, 'PumpsRunning3'],
      ['makeup', 1050, 'RegulatorModeText0'], ['makeup', 1051, 'RegulatorModeText0'],
      ['makeup', 1052, 'RegulatorPosition0'], ['makeup', 1053, 'RegulatorPosition0'],
      ['heaters', 1040, 'StepControlModeText1'], ['heaters', 1042, 'StepControlStep1'],
      ['boric', 1054, 'RegulatorPosition7'], ['outdoor', 3010, 'AmbientTemp'],
      ['reactor', 1003, 'ReactorModeText'], ['reactor', 1005, 'CurrentRodGroupPosition'],
      ['turbine', 1012, 'TurbineModeText'], ['turbine', 2070, 'SteamRegulatorPosition1'], ['turbine', 2111, null],
      ['stopvalves', 2110, 'StopValvesOpen'], ['breaker', 2120, 'BreakerClosed'], ['limitation', 1070, null],
    ];
    for (const [id, code, name] of cases) assert.equal(effectOf(byId.get(id), code), name, `${id} ${code}`);
  });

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
