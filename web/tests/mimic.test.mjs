// The mimics: their layout table against the real description (vormel-sim --schema), and in
// Debian's Chromium with the real gateway and server on loopback: each system page draws its
// equipment, which opens its faceplate; the engine takes no name the description lacks; a pump
// stopped from the panel shows in its place as stopped, one stopped without this page's
// command as tripped.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';

import { Description } from '../panel/description.js';
import { layouts } from '../panel/layout.js';
import { drawnKinds, routePoint } from '../panel/mimic.js';
import { chromiumArgs, startGateway, stopGateway } from './gateway.mjs';

const sim = process.env.VORMEL_SIM;
assert.ok(sim, 'VORMEL_SIM names the vormel-sim whose description the mimics draw');
const json = JSON.parse(execFileSync(sim, ['--schema'], { encoding: 'utf8', maxBuffer: 1 << 26 }));
const description = new Description(json);
const systems = description.systems.map((s) => s.id);
// A stopped pump runs down for 27 simulated seconds; until then it cannot start again.
const rundownSeconds = 30;

describe('the layout table', () => {
  const pages = Object.entries(layouts);

  test('has the overview and a page for every system, and nothing else', () => {
    assert.deepEqual(Object.keys(layouts).sort(), ['overview', ...systems].sort());
  });

  test('places only equipment the description has, of a kind the mimic draws, inside the drawing', () => {
    for (const [id, layout] of pages) {
      const [width, height] = layout.size;
      for (const [eqId, entry] of Object.entries(layout.equipment)) {
        const eq = description.equipment(eqId);
        assert.ok(entry.look === 'reference' || drawnKinds.includes(eq.kind), `${id}: ${eqId} is a ${eq.kind}`);
        const [x, y] = entry.at;
        assert.ok(x >= 0 && x <= width && y >= 0 && y <= height, `${id}: ${eqId} at ${entry.at}`);
      }
    }
  });

  test('shows every piece of equipment of a system on its page, and all of them on the overview', () => {
    for (const system of systems) {
      const missing = description.equipmentOf(system).map((e) => e.id).filter((eq) => !(eq in layouts[system].equipment));
      assert.deepEqual(missing, [], system);
    }
    const everywhere = description.allEquipment.filter((e) => e.system).map((e) => e.id);
    assert.deepEqual(everywhere.filter((eq) => !(eq in layouts.overview.equipment)), []);
  });

  test('shows quantities the description has, each once per page and no two at one place', () => {
    for (const [id, layout] of pages) {
      const names = layout.values.map((v) => v.name);
      for (const name of names) assert.doesNotThrow(() => description.quantity(name), `${id}: ${name}`);
      assert.equal(new Set(names).size, names.length, `${id}: a value twice`);
      const places = layout.values.map((v) => v.at.join(','));
      assert.equal(new Set(places).size, places.length, `${id}: two values at one place`);
      for (const value of layout.values) assert.ok(['symbol', 'caption', 'none', undefined].includes(value.label), `${id}: ${value.name}`);
    }
  });

  test('draws pipes between placed equipment and points, straight across or down, inside the drawing', () => {
    for (const [id, layout] of pages) {
      const [width, height] = layout.size;
      for (const { route } of layout.pipes) {
        assert.ok(route.length >= 2, `${id}: a pipe of one stop`);
        const points = route.map((stop) => {
          assert.ok(Array.isArray(stop) || stop in layout.equipment, `${id}: a pipe to ${stop}, which the page does not place`);
          return routePoint(stop, layout);
        });
        for (const [x, y] of points) assert.ok(x >= 0 && x <= width && y >= 0 && y <= height, `${id}: ${route}`);
        for (let i = 1; i < points.length; i++) {
          const [[x0, y0], [x1, y1]] = [points[i - 1], points[i]];
          assert.ok(x0 === x1 || y0 === y1, `${id}: ${JSON.stringify(route[i - 1])} to ${JSON.stringify(route[i])} is slanted`);
        }
      }
    }
  });

  test('draws every pump of a group: the description gives each group its size, within its count\'s scale', () => {
    const groups = description.allEquipment.filter((e) => e.kind === 'pumps');
    assert.ok(groups.length > 0);
    for (const group of groups) {
      const scale = description.quantity(group.state.count).range;
      assert.ok(Number.isInteger(group.size) && group.size >= 1 && group.size <= scale.max, `${group.id}: ${group.size}`);
    }
  });
});

describe('the mimics in a browser', () => {
  let ddeDir;
  let profile;
  let gateway;
  let context;
  let page;

  before(async () => {
    ddeDir = mkdtempSync(join(tmpdir(), 'vormel-mimic-dde-'));
    profile = mkdtempSync(join(tmpdir(), 'vormel-mimic-profile-'));
    const started = startGateway(ddeDir);
    gateway = started.gateway;
    const url = await started.url;
    context = await chromium.launchPersistentContext(profile, {
      executablePath: '/usr/bin/chromium', args: chromiumArgs, viewport: { width: 1280, height: 800 }, locale: 'cs-CZ',
    });
    page = context.pages()[0] ?? await context.newPage();
    page.setDefaultTimeout(30000);
    page.on('pageerror', (error) => { throw error; });
    await page.goto(url);
    await page.locator('#connection.live').waitFor({ timeout: 15000 });
    // The plant from its full-power start.
    await page.locator('#run').click();
    await page.locator('#run-state[data-state="Running"]').waitFor({ timeout: 15000 });
  });

  after(async () => {
    await context?.close();
    if (gateway) await stopGateway(gateway);
    rmSync(ddeDir, { recursive: true, force: true });
    rmSync(profile, { recursive: true, force: true });
  });

  // Shows page 1-5 by its key, as the keyboard does from anywhere but a control.
  async function showPage(key) {
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press(key);
  }

  // The faceplate that a piece of equipment opened: titled with its name, closed again.
  async function opensFaceplate(id, how) {
    const name = description.equipment(id).name.cs;
    const faceplate = page.locator('#faceplate');
    await faceplate.getByRole('heading', { name, exact: true }).waitFor({ timeout: 5000 });
    await page.keyboard.press('Escape');
    await faceplate.waitFor({ state: 'hidden' });
    return `${id} ${how}`;
  }

  test('each system page draws its equipment with its state; a valve opens its faceplate by click, Enter or space', async () => {
    // Each with what its symbol shows of the plant's start: a valve its position and mode, the
    // stop valves open, the cooling pumps running.
    const cases = [
      { key: '2', system: 'primary', eq: 'makeup', how: 'click', state: 'text.mode tspan:not(.stale-mark)', shows: /^\d+ % [AR]$/ },
      { key: '3', system: 'secondary', eq: 'feedvalve', how: 'Enter', state: 'text.mode tspan:not(.stale-mark)', shows: /^\d+ % [AR]$/ },
      { key: '4', system: 'turbine', eq: 'stopvalves', how: ' ', state: '.valve.open' },
      { key: '5', system: 'cooling', eq: 'cwpumps', how: 'click', state: '.pump.running' },
    ];
    for (const c of cases) {
      await showPage(c.key);
      const drawing = page.locator(`svg.mimic[data-layout="${c.system}"]`);
      await drawing.waitFor({ state: 'visible' });
      const drawn = await drawing.locator('[data-eq]').evaluateAll((gs) => gs.map((g) => g.dataset.eq));
      for (const eq of description.equipmentOf(c.system)) assert.ok(drawn.includes(eq.id), `${c.system}: ${eq.id}`);
      const symbol = drawing.locator(`[data-eq="${c.eq}"]`);
      const shown = `svg[data-layout="${c.system}"] [data-eq="${c.eq}"] ${c.state}`;
      await page.waitForFunction(([selector, shows]) => {
        const element = document.querySelector(selector);
        return element && new RegExp(shows).test(element.textContent);
      }, [shown, c.shows?.source ?? ''], { timeout: 15000 });
      if (c.how === 'click') {
        await symbol.click();
      } else {
        await symbol.focus();
        await page.keyboard.press(c.how === ' ' ? 'Space' : c.how);
      }
      assert.equal(await opensFaceplate(c.eq, c.how), `${c.eq} ${c.how}`);
    }
  });

  test('the engine draws no name the description lacks', async () => {
    const errors = await page.evaluate(async () => {
      const { mimic } = await import('./mimic.js');
      const { layouts: table } = await import('./layout.js');
      const { Description: Reader } = await import('./description.js');
      const { Store } = await import('./store.js');
      // A description of one quantity and two systems, their pages each naming what it lacks.
      const named = (text) => ({ cs: text, en: text, de: text });
      const none = Object.fromEntries(['derived', 'quantities', 'keyQuantities', 'trends', 'equipment', 'commands', 'messages']
        .map((list) => [list, []]));
      const fixture = new Reader({
        ...none,
        units: {},
        items: [{ item: 'I', lines: [{ line: 1, name: 'Known', type: 'real', unit: '', decimals: 1 }] }],
        systems: [{ id: 'value', name: named('V') }, { id: 'equipment', name: named('E') }],
      });
      const cases = {
        value: { size: [100, 100], equipment: {}, values: [{ name: 'Unknown', at: [50, 50] }] },
        equipment: { size: [100, 100], equipment: { pump: { at: [50, 50] } }, values: [{ name: 'Known', at: [50, 50] }] },
      };
      const thrown = {};
      for (const [id, layout] of Object.entries(cases)) {
        table[id] = layout;
        const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
        try {
          mimic(svg, new Store(), fixture, id, () => {});
          thrown[id] = 'drawn';
        } catch (error) {
          thrown[id] = error.message;
        } finally {
          delete table[id];
        }
      }
      return thrown;
    });
    assert.deepEqual(errors, { value: 'unknown quantity: Unknown', equipment: 'unknown equipment: pump' });
  });

  test('a coolant pump stopped from the panel shows stopped in its place, one stopped from elsewhere tripped', async () => {
    const rcp = description.equipment('rcp');
    const pumps = (layout, state) => page.locator(`svg[data-layout="${layout}"] [data-eq="rcp"] .pump.${state}`);
    const counts = async (layout) => Object.fromEntries(await Promise.all(['running', 'stopped', 'tripped']
      .map(async (state) => [state, await pumps(layout, state).count()])));
    const groupText = (layout) => page.locator(`svg[data-layout="${layout}"] [data-eq="rcp"] text.mode`);

    await showPage('1');
    await pumps('overview', 'running').nth(rcp.size - 1).waitFor();
    assert.deepEqual(await counts('overview'), { running: rcp.size, stopped: 0, tripped: 0 });

    // Stopped by the operator from the overview's faceplate, with the confirmation.
    await page.locator('svg[data-layout="overview"] [data-eq="rcp"]').click();
    await page.locator('#faceplate').getByRole('button', { name: /Vypnout/ }).click();
    await page.locator('#confirm-yes').click();
    await pumps('overview', 'stopped').first().waitFor({ timeout: 15000 });
    await page.keyboard.press('Escape');
    assert.deepEqual(await counts('overview'), { running: rcp.size - 1, stopped: 1, tripped: 0 });
    assert.match(await groupText('overview').textContent(), new RegExp(`${rcp.size - 1} z ${rcp.size}`));
    assert.doesNotMatch(await groupText('overview').getAttribute('class'), /alarm/);

    // Stopped by a command that did not come from this page's controls: tripped, in red with
    // ▼, on the overview and on the system page alike.
    const stop = rcp.commands.find((c) => c.action === 'stop').code;
    await page.evaluate((code) => window.vormelConnection.command(code), stop);
    await pumps('overview', 'tripped').first().waitFor({ timeout: 15000 });
    assert.deepEqual(await counts('overview'), { running: rcp.size - 2, stopped: 1, tripped: 1 });
    assert.match(await groupText('overview').textContent(), new RegExp(`▼ ${rcp.size - 2} z ${rcp.size}`));
    assert.match(await groupText('overview').getAttribute('class'), /alarm/);
    await showPage('2');
    assert.deepEqual(await counts('primary'), { running: rcp.size - 2, stopped: 1, tripped: 1 });

    // A pump started again takes the trip mark away, once one has run down (a pump running
    // down cannot start): the simulated clock is the condition, the run at its fastest.
    const [h, m, s] = (await page.locator('#sim-time').textContent()).split(':').map(Number);
    const after = new Date((h * 3600 + m * 60 + s + rundownSeconds) * 1000).toISOString().slice(11, 19);
    for (let i = 0; i < 10; i++) await page.locator('#speed-up').click();
    await page.waitForFunction((time) => document.querySelector('#sim-time').textContent >= time, after, { timeout: 60000 });
    await page.locator('svg[data-layout="primary"] [data-eq="rcp"]').click();
    await page.locator('#faceplate').getByRole('button', { name: /Zapnout/ }).click();
    await pumps('primary', 'tripped').first().waitFor({ state: 'detached', timeout: 15000 });
    assert.deepEqual(await counts('primary'), { running: rcp.size - 1, stopped: 1, tripped: 0 });
    await page.keyboard.press('Escape');
  });
});
