// The panel end to end: the real server started by the real gateway on loopback, in a DDE
// directory of the test's own, operated from Debian's Chromium as a trainee would: run, speed,
// a main coolant pump stopped from the mimic, the limitation that follows in the limitation
// strip and in the alarm list, in Czech and then in English; stop. Then what a command that
// changes nothing says, the key bars' bands and a faceplate's set-point from the description,
// the viewer's page, the pages at 1280x800, data that stop (a stalled gateway, a closed server)
// and the new run's history with its start message that is no alarm, the command budget, and
// the language a browser gets. Writes a screenshot of the running panel.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';

import { chromiumArgs, startGateway, stopGateway } from './gateway.mjs';

const screenshot = process.env.VORMEL_SCREENSHOT ?? join(tmpdir(), 'vormel-panel.png');

let ddeDir;
let profile;
let gateway;
let url;
let viewerUrl;
let context;
let page;

before(async () => {
  ddeDir = mkdtempSync(join(tmpdir(), 'vormel-panel-dde-'));
  profile = mkdtempSync(join(tmpdir(), 'vormel-panel-profile-'));
  const started = startGateway(ddeDir, ['--viewer']);
  gateway = started.gateway;
  [url, viewerUrl] = await Promise.all([started.url, started.viewerUrl]);
  // A Czech trainee's browser.
  context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', args: chromiumArgs, viewport: { width: 1280, height: 800 }, locale: 'cs-CZ',
  });
  page = context.pages()[0] ?? await context.newPage();
  page.setDefaultTimeout(60000);
  page.on('pageerror', (error) => { throw error; });
  await page.goto(url);
});

after(async () => {
  await context?.close();
  await stopGateway(gateway);
  // The server closed on the gateway's command: its socket is gone.
  for (let i = 0; i < 50 && existsSync(join(ddeDir, 'VormelDDEServer.sock')); i++) await new Promise((r) => setTimeout(r, 100));
  assert.equal(existsSync(join(ddeDir, 'VormelDDEServer.sock')), false, 'the server was closed with the gateway');
  rmSync(ddeDir, { recursive: true, force: true });
  rmSync(profile, { recursive: true, force: true });
});

const number = (text) => Number.parseFloat(text.replace(/^[▲▼]\s*/, ''));

test('a trainee runs the unit, trips a pump from the mimic and reads the limitation in two languages', async () => {
  await page.locator('#connection.live').waitFor({ timeout: 15000 });
  await page.locator('#run').click();
  await page.locator('#run-state[data-state="Running"]').waitFor({ timeout: 15000 });
  const power = page.locator('.indicator output').first();
  await page.waitForFunction(() => {
    const v = Number.parseFloat(document.querySelector('.indicator output')?.textContent ?? '');
    return v >= 2900 && v <= 3100;
  }, null, { timeout: 15000 });
  assert.match(await power.textContent(), /MW$/);
  // The charts' axes write numbers as the panel does, whatever the browser's locale.
  assert.deepEqual(await page.evaluate(async () => (await import('./format.js')).axisNumbers([1500, 2000, 2500], 500)),
    ['1500', '2000', '2500']);
  assert.deepEqual(await page.evaluate(async () => (await import('./format.js')).axisNumbers([15.5, 15.75], 0.25)),
    ['15.50', '15.75']);

  const speed = Number(await page.locator('#speed').textContent());
  await page.locator('#speed-up').click();
  await page.waitForFunction((before) => Number(document.querySelector('#speed').textContent) === before + 1, speed, { timeout: 10000 });

  // A main coolant pump stopped from the mimic, with the confirmation. The faceplate names its
  // quantities short; what each is in full is the label's tooltip.
  await page.locator('#mimic [data-eq="rcp"]').click();
  const faceplate = page.locator('#faceplate');
  await faceplate.getByText('Průtok PO', { exact: true }).waitFor({ timeout: 5000 });
  assert.equal(await faceplate.getByText('Průtok PO').getAttribute('title'), 'Průtok chladiva primárním okruhem');
  // What the limitation strip says of each cause while it acts (a cause acts a few simulated
  // seconds after its message, or while the limit tied to it is past: fast at speed).
  await page.evaluate(() => {
    window.actingSeen = new Map();
    const strip = document.querySelector('#limitation');
    new MutationObserver(() => {
      for (const li of strip.querySelectorAll('li.acting')) {
        window.actingSeen.set(li.dataset.message, [strip.dataset.acting, ...[...li.querySelectorAll('span')].map((span) => span.textContent)]);
      }
    }).observe(strip, { childList: true, subtree: true });
  });
  await faceplate.getByRole('button', { name: /Vypnout/ }).click();
  await page.locator('#confirm-yes').click();
  await faceplate.locator('.status.ok').waitFor({ timeout: 10000 });
  await page.keyboard.press('Escape');
  await page.evaluate(() => document.activeElement?.blur());

  const czech = 'Výpadek jednoho hlavního cirkulačního čerpadla ze čtyř';
  const english = 'Loss of 1 RCP of 4';
  // The limitation strip says that the limitation system, group A, acts on the pump's loss,
  // and then which causes act as the power comes down.
  await page.waitForFunction(() => window.actingSeen.has('203'), null, { timeout: 60000 });
  assert.deepEqual(await page.evaluate(() => window.actingSeen.get('203')), ['true', 'LS A', 'působí', czech]);
  await page.locator('#limitation[data-acting="true"]').waitFor({ timeout: 60000 });
  await page.screenshot({ path: screenshot });
  await page.locator('#alarm-strip td.text', { hasText: czech }).first().waitFor({ timeout: 5000 });
  // The strip's narrow column shows what tells the limitation messages apart; the message in
  // full is its tooltip.
  const strip = page.locator('#alarm-strip td.text', { hasText: czech }).first();
  assert.equal(await strip.textContent(), `LS A: ${czech}`);
  assert.equal(await strip.getAttribute('title'), `Působení limitačního systému A: ${czech}`);

  await page.locator('#language').selectOption('en');
  await page.locator('#alarm-strip td.text', { hasText: english }).first().waitFor({ timeout: 5000 });
  await page.keyboard.press('7');
  await page.locator('#page-alarms td.text', { hasText: english }).first().waitFor({ timeout: 5000 });

  // Acknowledged in this browser, the alarm stays acknowledged after a reload, which brings
  // the run's messages again.
  const limitation = new RegExp(`${czech}|${english}`);
  await page.locator('#page-alarms tr.unacked', { hasText: english }).first().getByRole('button').click();
  await page.locator('#page-alarms tr:not(.unacked)', { hasText: english }).first().waitFor({ timeout: 5000 });
  await page.reload();
  await page.locator('#alarm-strip td.text', { hasText: limitation }).first().waitFor({ timeout: 15000 });
  assert.equal(await page.locator('#alarm-strip tr.unacked', { hasText: limitation }).count(), 0);

  await page.locator('#stop').click();
  await page.locator('#confirm-yes').click();
  await page.locator('#run-state[data-state="Stopped"]').waitFor({ timeout: 15000 });
  assert.ok(number(await power.textContent()) > 0);
});

// Shows page 1-8 by its key, as the keyboard does from anywhere but a control.
async function showPage(key) {
  await page.evaluate(() => document.activeElement?.blur());
  await page.keyboard.press(key);
}

// Runs the unit afresh (from a stopped or a new server: the plant from full power) in Czech.
async function runAfresh() {
  await page.locator('#language').selectOption('cs');
  await page.locator('#run').click();
  await page.locator('#run-state[data-state="Running"]').waitFor({ timeout: 15000 });
}

// Opens an equipment's faceplate from the mimic and presses one of its buttons.
async function press(equipment, button) {
  await showPage('1');
  await page.locator(`#mimic [data-eq="${equipment}"]`).click();
  const faceplate = page.locator('#faceplate');
  await faceplate.getByRole('button', { name: button }).click();
  return faceplate;
}

test('a command the server took is said to be sent, and one that changed nothing says so', async () => {
  await runAfresh();
  const cases = [
    { equipment: 'rcp', button: /Zapnout/, noChange: 'beze změny: V chodu 4 / 4' },
    { equipment: 'breaker', button: /Zapnout vypínač/, confirm: true, noChange: 'beze změny: Stav zapnut' },
    { equipment: 'stopvalves', button: /Otevřít RZV/, noChange: 'beze změny: Stav otevřeno' },
    // In mode Pressure the regulator holds the turbine valve: the operator's step does nothing.
    // Its own steps settle within 35 s of a fresh run (the commands above change nothing), so
    // the step is tried after that, when nothing else moves the valve.
    { equipment: 'turbine', button: /Otevřít/, noChange: /^beze změny: Poloha \d+ %$/, after: '00:00:40' },
  ];
  for (const c of cases) {
    if (c.after) {
      await page.waitForFunction((after) => document.querySelector('#sim-time').textContent >= after,
        c.after, { timeout: 30000 });
    }
    const faceplate = await press(c.equipment, c.button);
    if (c.confirm) await page.locator('#confirm-yes').click();
    const status = faceplate.locator('.status');
    await status.filter({ hasText: /^(odesláno – server převzal|beze změny)/ }).waitFor({ timeout: 10000 });
    await status.filter({ hasText: c.noChange }).waitFor({ timeout: 15000 });
    await page.keyboard.press('Escape');
  }

  // A command that does change what it should: sent, and nothing more.
  const faceplate = await press('rcp', /Vypnout/);
  await page.locator('#confirm-yes').click();
  await faceplate.locator('.row', { hasText: 'V chodu' }).filter({ hasText: /3 \/ 4 \(1 stojí\)$/ }).waitFor({ timeout: 15000 });
  assert.equal(await faceplate.locator('.status').textContent(), 'odesláno – server převzal');
  await page.keyboard.press('Escape');
});

// The description the page got, as the gateway sent it.
const described = (expression, arg) => page.evaluate(expression, arg);

test('the key bars show the bands, set-points and limits of the description; a faceplate the set-point it holds', async () => {
  await showPage('1');
  const bars = await page.locator('.indicator').evaluateAll((rows) => rows.map((row) => ({
    name: row.dataset.name,
    bands: [...row.querySelectorAll('.band')].map((band) => [Number(band.dataset.low), Number(band.dataset.high)]),
    setpoints: [...row.querySelectorAll('.setpoint')].map((mark) => Number(mark.dataset.setpoint)),
    limits: [...row.querySelectorAll('.limit:not([data-threshold=""])')].filter((tick) => tick.style.display !== 'none')
      .map((tick) => [Number(tick.dataset.message), Number(tick.dataset.threshold)]),
    // Where the band is drawn, as a share of the bar, from the bar's own scale.
    drawn: [...row.querySelectorAll('.band')].map((band) => [band.x.baseVal.value / 200, (band.x.baseVal.value + band.width.baseVal.value) / 200]),
  })));
  const expected = await described(() => window.vormelDescription.keyQuantities.map((name) => {
    const q = window.vormelDescription.quantity(name);
    const share = (v) => (v - q.range.min) / (q.range.max - q.range.min);
    const inside = (v) => v >= q.range.min && v <= q.range.max;
    return {
      name,
      bands: q.bands.map((b) => [b.low, b.high]),
      setpoints: q.bands.map((b) => b.setpoint).filter(inside),
      limits: q.limits.filter((l) => !l.relativeTo && inside(l.threshold)).map((l) => [l.message, l.threshold]),
      drawn: q.bands.map((b) => [share(b.low), share(b.high)]),
    };
  }));
  // Relative limits are drawn once the value they are relative to is known; the others always.
  const fixed = bars.map((bar) => ({ ...bar, limits: bar.limits.filter(([message]) => expected.find((e) => e.name === bar.name).limits.some(([m]) => m === message)) }));
  const rounded = (list) => list.map((bar) => ({ ...bar, drawn: bar.drawn.map((pair) => pair.map((v) => v.toFixed(3))) }));
  assert.deepEqual(rounded(fixed), rounded(expected));
  assert.ok(expected.some((bar) => bar.bands.length > 1), 'a key quantity with more than one band');

  // The primary make-up valve holds the pressuriser's level in its band: its faceplate shows
  // the level now, the set-point and the band.
  const [band] = await described(() => window.vormelDescription.bandsHeldBy('makeup'));
  await page.locator('#mimic [data-eq="makeup"]').click();
  const setpoint = page.locator('#faceplate .row.setpoint');
  assert.equal(await setpoint.locator('.label').textContent(), 'Žádaná: Hladina KO');
  assert.equal(await setpoint.locator('.num').textContent(),
    `${band.setpoint.toFixed(2)} m (pásmo ${band.low.toFixed(2)}–${band.high.toFixed(2)})`);
  assert.equal(await setpoint.locator('.label').getAttribute('title'), band.description.cs);
  await page.locator('#faceplate .row', { hasText: 'Hladina KO' }).filter({ hasText: /^Hladina KO\d+\.\d\d m$/ }).waitFor({ timeout: 5000 });
  await page.keyboard.press('Escape');
});

test('the pages fit 1280x800, faceplates name their quantities short, alarms flash by the compositor', async () => {
  for (const language of ['cs', 'de']) {
    await page.locator('#language').selectOption(language);
    for (const key of ['2', '3', '4', '5']) {
      await showPage(key);
      const { id, scrollHeight, clientHeight } = await page.evaluate(() => {
        const shown = [...document.querySelectorAll('.page')].find((section) => !section.hidden);
        return { id: shown.id, scrollHeight: shown.scrollHeight, clientHeight: shown.clientHeight };
      });
      assert.ok(scrollHeight <= clientHeight, `${language} ${id}: ${scrollHeight} px of ${clientHeight}`);
    }
  }
  await page.locator('#language').selectOption('cs');
  await showPage('2');
  await page.locator('#page-primary [data-eq="reactor"]').click();
  const period = page.locator('#faceplate .label', { hasText: 'Perioda reaktoru' });
  assert.equal(await period.textContent(), 'Perioda reaktoru');
  assert.equal(await period.getAttribute('title'), 'Perioda reaktoru (99999 při stálém výkonu)');
  const labels = await page.locator('#faceplate .label').allTextContents();
  assert.deepEqual(labels.filter((label) => /99999|350|zasunut/.test(label)), []);
  await page.keyboard.press('Escape');

  // The pump stopped above left an unacknowledged limitation: its priority flashes, by an
  // animation of opacity alone (the compositor's, no work of the page's), until acknowledged.
  await showPage('1');
  await page.locator('#alarm-strip tr.unacked.p2').first().waitFor({ timeout: 60000 });
  const flashing = () => page.evaluate(() => document.getAnimations()
    .filter((animation) => animation.animationName === 'flash' && animation.playState === 'running')
    .map((animation) => animation.effect.getKeyframes().flatMap((frame) => Object.keys(frame)
      .filter((key) => !['offset', 'computedOffset', 'easing', 'composite'].includes(key)))));
  const animated = await flashing();
  assert.ok(animated.length > 0);
  assert.deepEqual([...new Set(animated.flat())], ['opacity']);
  await showPage('7');
  await page.locator('#page-alarms .alarm-tools button').click();
  await page.locator('#page-alarms tr.unacked').first().waitFor({ state: 'detached' });
  assert.deepEqual(await flashing(), []);
});

test('a viewer\'s page says that it only watches', async () => {
  const viewer = await context.newPage();
  await viewer.goto(viewerUrl);
  await viewer.locator('#role').waitFor({ state: 'visible', timeout: 15000 });
  assert.equal(await viewer.locator('#role').textContent(), 'jen sledování');
  assert.ok(await viewer.locator('#run').isDisabled());
  assert.match(await viewer.locator('#run').getAttribute('title'), /jen ke sledování/);
  await viewer.locator('#mimic [data-eq="rcp"]').click();
  await viewer.locator('#faceplate .status', { hasText: 'Odkaz jen ke sledování: povely nelze dávat.' }).waitFor();
  assert.ok(await viewer.locator('#faceplate').getByRole('button', { name: /Zapnout/ }).isDisabled());
  await viewer.close();
  // The operator's page says nothing of the kind.
  assert.equal(await page.locator('#role').isVisible(), false);
});

// Every value the page shows is marked stale: the stale colour and a "?", never colour alone.
async function staleMarks() {
  return page.evaluate(() => {
    const stale = getComputedStyle(document.documentElement).getPropertyValue('--stale').trim();
    const probe = document.createElement('span');
    probe.style.color = stale;
    document.body.append(probe);
    const staleColour = getComputedStyle(probe).color;
    probe.remove();
    const marked = (element) => {
      const style = getComputedStyle(element);
      return style.color === staleColour && getComputedStyle(element, '::after').content === '" ?"';
    };
    const svgMarked = (text) => getComputedStyle(text).fill === staleColour
      && getComputedStyle(text.querySelector('.stale-mark')).display !== 'none';
    return {
      body: document.body.classList.contains('stale'),
      topBar: ['#sim-time', '#real-time', '#speed'].filter((id) => !marked(document.querySelector(id))),
      indicators: [...document.querySelectorAll('.indicator output')].filter((e) => !marked(e)).length,
      mimic: [...document.querySelectorAll('#mimic text.published')].filter((e) => !svgMarked(e)).length,
      mimicTexts: document.querySelectorAll('#mimic text.published').length,
      faceplates: [...document.querySelectorAll('.faceplate .num.published')].filter((e) => !marked(e)).length,
    };
  });
}

test('when data stop every value is marked stale; a new server\'s run starts a history of its own', async () => {
  await page.locator('#language').selectOption('cs');
  await showPage('1');
  // The gateway stalls: the page's data go stale, the run state with them.
  process.kill(gateway.pid, 'SIGSTOP');
  try {
    await page.locator('#connection.stale').waitFor({ timeout: 15000 });
    const marks = await staleMarks();
    assert.deepEqual({ ...marks, mimicTexts: undefined },
      { body: true, topBar: [], indicators: 0, mimic: 0, faceplates: 0, mimicTexts: undefined });
    assert.ok(marks.mimicTexts > 40);
    assert.match(await page.locator('#run-state').evaluate((e) => getComputedStyle(e, '::after').content), /\?/);
  } finally {
    process.kill(gateway.pid, 'SIGCONT');
  }
  await page.locator('#connection.live').waitFor({ timeout: 15000 });
  assert.equal((await staleMarks()).body, false);

  // The server closes: the run state says so, every value stays marked, and the word in the
  // tab row covers no tab.
  await showPage('8');
  await page.getByRole('button', { name: 'Ukončit server' }).click();
  await page.locator('#confirm-yes').click();
  await page.locator('#run-state[data-state="closed"]').waitFor({ timeout: 15000 });
  assert.equal(await page.locator('#run-state').textContent(), 'Server je ukončen');
  await showPage('1');
  const marks = await staleMarks();
  assert.deepEqual([marks.body, marks.topBar, marks.mimic], [true, [], 0]);
  const covered = await page.evaluate(() => {
    const banner = document.querySelector('#server-banner').getBoundingClientRect();
    return [...document.querySelectorAll('#tabs button')].filter((tab) => {
      const r = tab.getBoundingClientRect();
      return r.left < banner.right && banner.left < r.right && r.top < banner.bottom && banner.top < r.bottom;
    }).map((tab) => tab.textContent);
  });
  assert.deepEqual(covered, []);

  // A new server and a new run: the alarm list is the new run's alone, in this page and in a
  // new one, and none of it is taken for acknowledged.
  await page.locator('#start-server').click();
  await page.locator('#run-state[data-state="Created"]').waitFor({ timeout: 30000 });
  await runAfresh();
  await showPage('7');
  await page.locator('#page-alarms td.text', { hasText: 'Start běhu simulace' }).waitFor({ timeout: 15000 });
  for (const shown of [page, await context.newPage()]) {
    if (shown !== page) await shown.goto(url);
    await shown.locator('#page-alarms td.text', { hasText: 'Start běhu simulace' }).waitFor({ state: 'attached', timeout: 15000 });
    const texts = await shown.locator('#page-alarms td.text').allTextContents();
    assert.deepEqual(texts.filter((text) => /Výpadek|Konec běhu/.test(text)), [], texts.join('\n'));
    // The run's start is information, not an alarm: listed, but neither counted nor waiting
    // for an acknowledgement.
    const start = shown.locator('#page-alarms tr', { hasText: 'Start běhu simulace' });
    assert.equal(await start.getAttribute('class'), 'p6 info');
    assert.equal(await start.getByRole('button').count(), 0);
    assert.equal(Number(await shown.locator('#unacked').textContent()), await shown.locator('#page-alarms tr.unacked').count());
    assert.equal(await shown.locator('#page-alarms tr.acked').count(), 0);
    if (shown !== page) await shown.close();
  }
});

test('commands past the operator\'s budget are refused next to the control, with the reason', async () => {
  await showPage('1');
  await page.evaluate(() => {
    for (let i = 0; i < 50; i++) window.vormelConnection.command(10021);  // sounds off: no change
    document.querySelector('#speed-up').click();
  });
  await page.locator('#command-refusal', { hasText: /not sent: .* 50 commands in the last second/ }).waitFor({ timeout: 10000 });
});

test('a browser gets the panel in its preferred language; a language chosen in the panel is kept', async () => {
  // The two captions that were one word in Czech are two.
  assert.notEqual(await page.locator('#sounds').textContent(), (await page.locator('#tabs button').nth(6).textContent()).slice(2));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs });
  try {
    for (const [locale, run, tab] of [['en-US', 'Run', '7 Alarms'], ['de-AT', 'Start', '7 Meldungen'], ['fr-FR', 'Run', '7 Alarms']]) {
      const other = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale });
      const shown = await other.newPage();
      await shown.goto(url);
      await shown.locator('#tabs button').nth(6).waitFor();
      assert.deepEqual([await shown.locator('#run').textContent(), await shown.locator('#tabs button').nth(6).textContent()], [run, tab], locale);
      if (locale === 'en-US') {
        await shown.locator('#language').selectOption('cs');
        await shown.reload();
        await shown.locator('#tabs button').nth(6).waitFor();
        assert.equal(await shown.locator('#run').textContent(), 'Start');
        assert.equal(await shown.locator('#language').inputValue(), 'cs');
      }
      await other.close();
    }
  } finally {
    await browser.close();
  }
});
