// The panel end to end: the real server started by the real gateway on loopback, in a DDE
// directory of the test's own, operated from Debian's Chromium as a trainee would: run, speed,
// a main coolant pump stopped from the mimic and the limitation that follows in the alarm
// list, in Czech and then in English; stop. Writes a screenshot of the running panel.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';

const gatewayPath = process.env.VORMEL_WEB;
const serverPath = process.env.VORMEL_SERVER;
const screenshot = process.env.VORMEL_SCREENSHOT ?? join(tmpdir(), 'vormel-panel.png');
export const chromiumArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Starts vormel-web (which starts the server) and resolves to its operator URL.
export function startGateway(ddeDir, args = []) {
  const gateway = spawn(gatewayPath, ['--listen', '127.0.0.1:0', '--server', serverPath, ...args], {
    // The server logs in the test's own folder, never beside the program.
    env: {
      ...process.env, DDE_DIR: ddeDir, QT_QPA_PLATFORM: 'offscreen', VORMEL_LOG_DIR: join(ddeDir, 'logs'),
    },
    cwd: ddeDir,
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = new Promise((resolve, reject) => {
    let output = '';
    gateway.stdout.on('data', (chunk) => {
      output += chunk;
      const match = output.match(/^operator: (\S+)$/m);
      if (match) resolve(match[1]);
    });
    gateway.on('exit', (code) => reject(new Error(`vormel-web ended with ${code}`)));
  });
  return { gateway, url };
}

// Ends the gateway as Ctrl-C does; it closes the server it started.
export async function stopGateway(gateway) {
  if (gateway.exitCode !== null) return;
  const ended = new Promise((resolve) => gateway.on('exit', resolve));
  gateway.kill('SIGTERM');
  await ended;
}

let ddeDir;
let profile;
let gateway;
let context;
let page;

before(async () => {
  ddeDir = mkdtempSync(join(tmpdir(), 'vormel-panel-dde-'));
  profile = mkdtempSync(join(tmpdir(), 'vormel-panel-profile-'));
  const started = startGateway(ddeDir);
  gateway = started.gateway;
  const url = await started.url;
  context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', args: chromiumArgs, viewport: { width: 1280, height: 800 },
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

  // A main coolant pump stopped from the mimic, with the confirmation.
  await page.locator('[data-eq="rcp"]').click();
  const faceplate = page.locator('#faceplate');
  await faceplate.getByText('Průtok chladiva primárním okruhem').waitFor({ timeout: 5000 });
  await faceplate.getByRole('button', { name: /Vypnout/ }).click();
  await page.locator('#confirm-yes').click();
  await faceplate.locator('.status.ok').waitFor({ timeout: 10000 });
  await page.keyboard.press('Escape');
  await page.evaluate(() => document.activeElement?.blur());

  const czech = 'Výpadek jednoho hlavního cirkulačního čerpadla ze čtyř';
  const english = 'Loss of 1 RCP of 4';
  await page.locator('#alarm-strip td.text', { hasText: czech }).first().waitFor({ timeout: 60000 });
  await page.waitForTimeout(3000);
  await page.screenshot({ path: screenshot });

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
