// The panel's reading of the description (as the built vormel-sim --schema writes it, the same
// text the gateway serves), the judging of values against bands and limits, and the
// limitation system's strip, with the real description and the plant's real start.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';

import { Description } from '../panel/description.js';
import { MessageTexts } from '../panel/i18n.js';
import { judge, thresholdOf } from '../panel/judge.js';
import { LimitationWatch, actingMs, shownMs } from '../panel/limitation.js';

const sim = process.env.VORMEL_SIM;
assert.ok(sim, 'VORMEL_SIM names the vormel-sim whose description the panel reads');
const json = JSON.parse(execFileSync(sim, ['--schema'], { encoding: 'utf8', maxBuffer: 1 << 26 }));
const description = new Description(json);
const languages = ['cs', 'en', 'de'];

// The plant's first minute from its full-power start, as vormel-sim writes it (SI units:
// W and Pa where the description's are MW, MPa and kPa), read into the description's units.
const scratch = mkdtempSync(join(tmpdir(), 'vormel-panel-start-'));
after(() => rmSync(scratch, { recursive: true, force: true }));
const toUnit = { MW: 1e-6, MPa: 1e-6, kPa: 1e-3 };
function startRows(seconds) {
  const csv = execFileSync(sim, ['--seconds', String(seconds)], {
    encoding: 'utf8', maxBuffer: 1 << 26, env: { ...process.env, VORMEL_LOG_DIR: scratch },
  }).trim().split('\n');
  const names = csv[0].split(',');
  return csv.slice(1).map((line) => {
    const cells = line.split(',');
    const values = {};
    names.forEach((name, i) => {
      const number = Number(cells[i]);
      values[name] = Number.isNaN(number) ? cells[i] : number * (description.has(name) ? toUnit[description.quantity(name).unit] ?? 1 : 1);
    });
    // The derived quantities as the gateway computes them: factor times the (weighted) sum of
    // the inputs.
    for (const derived of json.derived) {
      values[derived.name] = derived.factor * derived.inputs.reduce((sum, name, i) => sum + (derived.weights?.[i] ?? 1) * values[name], 0);
    }
    return values;
  });
}

describe('the description reader', () => {
  test('gives a quantity with its unit, decimals, range, bands, limits and texts', () => {
    const pressure = description.quantity('PressurePO');
    assert.equal(pressure.unit, 'MPa');
    assert.equal(pressure.decimals, 2);
    assert.ok(pressure.range.min < pressure.bands[0].low && pressure.bands[0].high <= pressure.range.max);
    assert.deepEqual(languages.map((lang) => typeof pressure.label[lang]), ['string', 'string', 'string']);
    assert.equal(pressure.derived, false);
    assert.equal(description.quantity('MeanTempPO').derived, true);
    assert.equal(description.unitSymbol('rpm', 'cs'), 'ot/min');
  });

  test('throws for a name, code or id the description does not have', () => {
    const cases = [
      [() => description.quantity('MeanPrimaryTemp'), /unknown quantity: MeanPrimaryTemp/],
      [() => description.equipment('pump'), /unknown equipment: pump/],
      [() => description.command(1001), /unknown command: 1001/],
      [() => description.message(1), /unknown message: 1/],
      [() => description.trend('flows'), /unknown trend: flows/],
      [() => description.label('PressurePO', 'fr'), /unknown language: fr/],
      [() => new Description({ ...json, items: [{ item: 'X', lines: [{ line: 1, name: 'Y', unit: 'furlong' }] }] }), /unknown unit: furlong/],
      [() => new Description({ ...json, keyQuantities: undefined }), /the description has no keyQuantities/],
      [() => new Description({ ...json, units: undefined }), /the description has no units/],
    ];
    for (const [call, error] of cases) assert.throws(call, error);
  });

  test('resolves everything the panel shows: commands, state lines, values, bands, limits, trends, key quantities', () => {
    for (const eq of description.allEquipment) {
      for (const command of eq.commands) {
        const known = description.command(command.code);
        assert.equal(typeof known.confirm, 'boolean', `${eq.id} ${command.code}`);
        if (command.changes) description.quantity(command.changes);
        for (const { line } of command.requires) description.quantity(line);
        for (const id of command.refusedBy) description.message(id);
      }
      for (const line of Object.values(eq.state).flat()) description.quantity(line);
      for (const name of eq.values) description.quantity(name);
    }
    for (const name of description.quantities.keys()) {
      const quantity = description.quantity(name);
      for (const band of quantity.bands) for (const id of band.heldBy) description.equipment(id);
      for (const limit of quantity.limits) {
        description.message(limit.message);
        if (limit.relativeTo) description.quantity(limit.relativeTo);
      }
    }
    for (const system of description.systems) {
      assert.ok(description.equipmentOf(system.id).length > 0, system.id);
      for (const id of system.trends) description.trend(id);
    }
    for (const trend of description.trends) for (const name of trend.series) assert.ok(description.quantity(name).range, name);
    assert.equal(description.keyQuantities.length, 10);
    for (const name of description.keyQuantities) {
      const { range } = description.quantity(name);
      assert.ok(range.min < range.max, name);
    }
  });

  test('gives each faceplate the bands its equipment holds', () => {
    assert.deepEqual(description.bandsHeldBy('makeup').map((b) => [b.name, b.setpoint]), [['LevelKO', 8.67]]);
    assert.deepEqual(description.bandsHeldBy('rcp'), []);
    assert.deepEqual(new Set(description.bandsHeldBy('heaters').map((b) => b.name)), new Set(['PressurePO']));
  });
});

// A quantity of the shape the description gives, for the rules' own cases.
const fixture = (bands, limits, range = { min: 0, max: 100 }) => ({ name: 'X', bands, limits, range });
const high = (threshold, extra = {}) => ({ kind: 'limitation', direction: 'high', threshold, message: 1, ...extra });
const low = (threshold) => ({ kind: 'limitation', direction: 'low', threshold, message: 2 });

describe('judging a value', () => {
  test('marks past a limit red and near one amber, never inside a band', () => {
    // A band 40-60 and limits at 80 (high) and 20 (low): near is the last quarter of the way
    // from the band to the limit (75-80, 20-25); without a band 1 % of the range (79-80).
    const banded = fixture([{ low: 40, high: 60, setpoint: 50 }], [high(80), low(20)]);
    const bare = fixture([], [high(80)]);
    const cases = [
      [banded, 50, '', ''], [banded, 74.9, '', ''], [banded, 75, 'near', '▲'], [banded, 79.9, 'near', '▲'],
      [banded, 80, 'alarm', '▲'], [banded, 95, 'alarm', '▲'], [banded, 25, 'near', '▼'], [banded, 19, 'alarm', '▼'],
      [banded, 30, '', ''], [bare, 78.9, '', ''], [bare, 79, 'near', '▲'], [bare, 81, 'alarm', '▲'],
      // A band that reaches the limit leaves no room for near: in the band is normal.
      [fixture([{ low: 40, high: 80, setpoint: 60 }], [high(80)]), 79.99, '', ''],
      [banded, undefined, '', ''], [banded, 'A', '', ''],
    ];
    for (const [quantity, value, level, mark] of cases) {
      assert.deepEqual(judge(value, quantity), { level, mark }, `${value} with ${quantity.bands.length} bands`);
    }
  });

  test('begins near where the description says, and judges a limit only while it acts', () => {
    const warned = fixture([{ low: 40, high: 60, setpoint: 50 }], [high(80, { warning: 70 })]);
    const relative = fixture([], [high(undefined, { relativeTo: 'M', factor: 1.04, warning: 1.02 })]);
    const conditional = fixture([], [high(80, { onlyWhile: [{ quantity: 'N', direction: 'high', threshold: 5 }] })]);
    const values = { M: 100, N: 6 };
    const cases = [
      [warned, 69.9, {}, '', ''], [warned, 70, {}, 'near', '▲'], [warned, 80, {}, 'alarm', '▲'],
      [relative, 101.9, values, '', ''], [relative, 102, values, 'near', '▲'], [relative, 104, values, 'alarm', '▲'],
      [relative, 104, {}, '', ''],
      [conditional, 90, values, 'alarm', '▲'], [conditional, 90, { N: 5 }, '', ''], [conditional, 90, {}, '', ''],
    ];
    for (const [quantity, value, known, level, mark] of cases) {
      assert.deepEqual(judge(value, quantity, (name) => known[name]), { level, mark }, `${value} with ${JSON.stringify(known)}`);
    }
  });

  test('takes a negative reactor period for falling power, not for a short period', () => {
    // The period's limits act only while the power is above a few MW and the period positive.
    const period = description.quantity('ReactorPeriod');
    const at = (seconds) => (name) => ({ ReactorPower: 3000, ReactorPeriod: seconds })[name];
    assert.deepEqual(judge(-15, period, at(-15)), { level: '', mark: '' });
    assert.deepEqual(judge(15, period, at(15)), { level: 'alarm', mark: '▼' });
    assert.deepEqual(judge(99999, period, at(99999)), { level: '', mark: '' });
  });

  test('places a relative limit at its factor times the current value it is relative to', () => {
    // The reactor power's limits follow what the running coolant pumps allow (750 MW each).
    const power = description.quantity('ReactorPower');
    const allowed = (pumps) => (name) => (name === 'MaxPowerByRunningRcp' ? 750 * pumps : undefined);
    const cases = [
      [3001, 4, '', ''], [3045, 4, 'near', '▲'], [3070, 4, 'alarm', '▲'],
      [2200, 3, '', ''], [2280, 3, 'near', '▲'], [2800, 3, 'alarm', '▲'], [3001, 3, 'alarm', '▲'],
      // Unknown until the gateway sends what the pumps allow: not judged against it.
      [3500, undefined, '', ''],
    ];
    for (const [value, pumps, level, mark] of cases) {
      const valueOf = pumps === undefined ? () => undefined : allowed(pumps);
      assert.deepEqual(judge(value, power, valueOf), { level, mark }, `${value} MW with ${pumps} pumps`);
    }
    assert.deepEqual(power.limits.map((limit) => thresholdOf(limit, allowed(3))), power.limits.map((limit) => limit.factor * 2250));
  });

  test('leaves every key quantity of the first minute from the full-power start unmarked', () => {
    const rows = startRows(60);
    assert.ok(rows.length >= 50);
    for (const row of rows) {
      for (const name of description.keyQuantities) {
        const quantity = description.quantity(name);
        assert.equal(typeof row[name], 'number', name);
        assert.deepEqual(judge(row[name], quantity, (other) => row[other]), { level: '', mark: '' },
          `${name} ${row[name]} at ${row.CalcTimeMs} ms`);
      }
    }
  });
});

describe('the limitation strip', () => {
  const texts = new MessageTexts(description.messageTable);
  // A limitation message as the server sends it: a free text with the cause's number as sound.
  const announced = (cause, calcTimeMs) => ({
    time: '20260101 08:00:00.000', id: 999999, sound: cause, calcTimeMs,
    text: `Působení limitačního systému ${description.message(cause).class.slice(-1)}: ${description.message(cause).text.cs}`,
  });
  const shown = (watch, nowMs, values = {}) => watch.causes(nowMs, (name) => values[name]).map((c) => [c.entry.id, c.group, c.acting]);

  test('says a cause acts just after its message, then that it acted, then nothing', () => {
    const watch = new LimitationWatch(texts, description);
    assert.equal(watch.note({ ...announced(203, 0), sound: 999999, text: 'Start běhu simulace' }), false);
    assert.equal(watch.note(announced(203, 42000)), true);
    const cases = [[42000, [[203, 'A', true]]], [42000 + actingMs, [[203, 'A', true]]],
      [42000 + actingMs + 1000, [[203, 'A', false]]], [42000 + shownMs + 1000, []]];
    for (const [nowMs, causes] of cases) assert.deepEqual(shown(watch, nowMs), causes, `${nowMs} ms`);
    watch.clear();
    assert.deepEqual(shown(watch, 42000), []);
  });

  test('keeps a cause acting while its quantity is past the limit tied to it', () => {
    // After a coolant pump trip: the maximum power (LS A, 201) relative to three pumps, the
    // hot leg's limit (LS B, 214).
    const watch = new LimitationWatch(texts, description);
    watch.note(announced(214, 50000));
    watch.note(announced(201, 69000));
    const later = 200000;
    const past = { ReactorPower: 2600, MaxPowerByRunningRcp: 2250, HotLegTemp: 325 };
    assert.deepEqual(shown(watch, later, past), [[201, 'A', true], [214, 'B', true]]);
    const back = { ReactorPower: 2250, MaxPowerByRunningRcp: 2250, HotLegTemp: 321 };
    assert.deepEqual(shown(watch, later, back), []);
    assert.deepEqual(shown(watch, 72000, back), [[201, 'A', true], [214, 'B', false]]);
  });
});
