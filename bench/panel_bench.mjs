// Measures the browser panel against the real server and gateway on loopback, in Debian's
// Chromium: publication-to-browser latency at speed 1 and at speed 10 with 1 and 10 browsers
// (also in a bare page that only reads the frames, and in one browser beside 9 other clients),
// the panel's script time per state frame, the gateway's CPU with the server paused and 10
// browsers connected, the renderer's CPU while alarms flash and once they are acknowledged,
// and the page's memory over a long run.
//
//   node bench/panel_bench.mjs build/bin/vormel-web build/bin/VormelDDEServer [LONG_RUN_MINUTES]
//
// Latency is the arrival of a state frame carrying a new StepTime (the server's wall-clock
// time of the calculation step it publishes) minus the arrival of that step's publication at a
// client of the server's own (publication_clock.mjs); the step's time to its publication, which
// holds the pacing wait, is reported apart, and so is the sum of the two (fromStep). A page's
// frame arrives when its WebSocket message event begins; the panel's work on the frame is the
// script time, measured apart.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { publicationClock } from './publication_clock.mjs';
import { frameArrivalScript, stepLatency } from './step_latency.mjs';

const require = createRequire(join(process.cwd(), 'web', 'package.json'));
const { chromium } = require('playwright-core');
const [gatewayPath, serverPath, longMinutes = '10'] = process.argv.slice(2);
const chromiumArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

const ddeDir = mkdtempSync(join(tmpdir(), 'vormel-bench-dde-'));
const gateway = spawn(gatewayPath, ['--listen', '127.0.0.1:0', '--server', serverPath], {
  env: { ...process.env, DDE_DIR: ddeDir, QT_QPA_PLATFORM: 'offscreen' }, stdio: ['ignore', 'pipe', 'ignore'],
});
// An interrupted benchmark leaves neither the gateway nor its server behind.
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(130));
process.on('exit', () => gateway.kill('SIGTERM'));
const url = await new Promise((resolve) => {
  let out = '';
  gateway.stdout.on('data', (d) => { out += d; const m = out.match(/^operator: (\S+)$/m); if (m) resolve(m[1]); });
});
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs });
const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
await context.addInitScript(frameArrivalScript);

async function openPage() {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.vormelStats?.frames > 0, null, { timeout: 120000 });
  await page.evaluate(() => {
    window.arrivals = [];
    let last = '';
    window.vormelConnection.addEventListener('state', ({ detail }) => {
      const step = detail.values.StepTime;
      if (!step || step === last) return;
      last = step;
      window.arrivals.push([step, window.frameArrival]);
    });
  });
  return page;
}

const spread = (values) => ({ median: quantile(values, 0.5), p90: quantile(values, 0.9), p99: quantile(values, 0.99) });

// The latencies of frames that arrived ([StepTime, ms since the epoch]): from the step's
// publication, the step's own time to its publication, and the two together (from the step).
function latencies(arrivals) {
  const fromPublication = [];
  const toPublication = [];
  for (const [step, arrival] of arrivals) {
    const published = clock.published.get(step);
    if (published === undefined) continue;
    fromPublication.push(arrival - published);
    toPublication.push(stepLatency(step, published));
  }
  return {
    samples: fromPublication.length,
    fromPublication: spread(fromPublication),
    stepToPublication: spread(toPublication),
    fromStep: spread(arrivals.map(([step, arrival]) => stepLatency(step, arrival))),
  };
}

async function command(page, code) {
  await page.evaluate((c) => window.vormelConnection.command(c), code);
}

async function latency(pages, seconds) {
  for (const page of pages) await page.evaluate(() => { window.arrivals = []; });
  await sleep(seconds * 1000);
  const all = [];
  for (const page of pages) all.push(...await page.evaluate(() => window.arrivals));
  return latencies(all);
}

function cpuSeconds(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100; // utime + stime in clock ticks
}

// A page of the gateway's origin without the panel, and the access token its sockets need.
async function barePage() {
  const page = await context.newPage();
  const { host, searchParams } = new URL(url);
  await page.goto(`http://${host}/no-such-page`);
  return { page, token: searchParams.get('token') };
}

// The same latency in a page that only opens the WebSocket and reads the frames (no panel),
// to tell the browser's own delivery from the panel's work.
async function barePageLatency(seconds) {
  const { page, token } = await barePage();
  const result = await page.evaluate(async ([token, ms]) => {
    const socket = new WebSocket(`ws://${location.host}/ws?token=${token}`);
    const arrivals = [];
    let last = '';
    socket.onmessage = ({ data }) => {
      const frame = JSON.parse(data);
      const step = frame.type === 'state' && frame.values.StepTime;
      if (!step || step === last) return;
      last = step;
      arrivals.push([step, window.frameArrival]);
    };
    await new Promise((resolve) => { socket.onopen = resolve; });
    await new Promise((resolve) => setTimeout(resolve, ms));
    socket.close();
    return arrivals.slice(1);
  }, [token, seconds * 1000]);
  await page.close();
  return latencies(result);
}

// More clients in one page that only holds their sockets: the gateway serves that many more
// browsers while a single renderer more shares the cores, as when each browser is a machine
// of its own.
async function otherClients(count) {
  const { page, token } = await barePage();
  await page.evaluate(async ([token, n]) => {
    window.others = await Promise.all(Array.from({ length: n }, () => new Promise((resolve) => {
      const socket = new WebSocket(`ws://${location.host}/ws?token=${token}`);
      socket.onopen = () => resolve(socket);
    })));
  }, [token, count]);
  return page;
}

// The renderers' CPU time in s, all pages' together (Chromium's own count).
const browserSession = await browser.newBrowserCDPSession();
async function rendererCpuSeconds() {
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
}
async function rendererCpu(seconds) {
  const before = await rendererCpuSeconds();
  await sleep(seconds * 1000);
  return `${(((await rendererCpuSeconds()) - before) / seconds * 100).toFixed(1)} % of one core`;
}

const pages = [await openPage()];
const clock = await publicationClock(ddeDir);
await command(pages[0], 10010);
await pages[0].locator('#run-state[data-state="Running"]').waitFor({ timeout: 30000 });
// Speed 1: two simulated seconds back to back, then the pacing wait of about 1980 ms.
for (let i = 0; i < 5; i++) await command(pages[0], 10031);
await sleep(3000);
console.log('speed', await pages[0].locator('#speed').textContent());
console.log('latency, 1 browser at speed 1', await latency(pages, 20));
for (let i = 0; i < 9; i++) await command(pages[0], 10030);
await sleep(3000);
console.log('speed', await pages[0].locator('#speed').textContent());
console.log('latency, 1 browser', await latency(pages, 20));
console.log('latency, a bare page beside it', await barePageLatency(20));
const others = await otherClients(9);
console.log('latency, 1 browser beside 9 other clients', await latency(pages, 20));
await others.close();
while (pages.length < 10) pages.push(await openPage());
console.log('latency, 10 browsers', await latency(pages, 20));
const stats = await pages[0].evaluate(() => window.vormelStats);
console.log('panel script per state frame', { frames: stats.frames, meanMs: stats.totalMs / stats.frames, maxMs: stats.maxMs });

await command(pages[0], 10011);
await sleep(2000);
const before = cpuSeconds(gateway.pid);
await sleep(20000);
console.log('gateway CPU, server paused, 10 browsers', `${((cpuSeconds(gateway.pid) - before) / 20 * 100).toFixed(1)} % of one core`);

for (const page of pages.slice(1)) await page.close();
// One page with unacknowledged alarms, the run paused: the renderer's CPU while they flash and
// once they are acknowledged. A main coolant pump trip brings limitation messages.
await command(pages[0], 10010);
await command(pages[0], 1021);
await pages[0].locator('#alarm-strip .flash').first().waitFor({ timeout: 60000 });
await command(pages[0], 10011);
await sleep(2000);
console.log('renderer CPU, paused, alarms flashing', await rendererCpu(20));
await pages[0].evaluate(() => document.querySelector('#page-alarms .alarm-tools button').click());
console.log('renderer CPU, paused, alarms acknowledged', await rendererCpu(20));

await command(pages[0], 10010);
const cdp = await context.newCDPSession(pages[0]);
const heap = async () => {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  return (metrics.find((m) => m.name === 'JSHeapUsedSize').value / 2 ** 20).toFixed(1);
};
await cdp.send('Performance.enable');
const minutes = Number(longMinutes);
for (let minute = 0; minute <= minutes; minute++) {
  if (minute % Math.max(1, Math.floor(minutes / 5)) === 0 || minute === minutes) {
    console.log(`page JS heap after ${minute} min at speed 10: ${await heap()} MiB, sim time ${await pages[0].locator('#sim-time').textContent()}`);
  }
  if (minute < minutes) await sleep(60000);
}
const final = await pages[0].evaluate(() => window.vormelStats);
console.log('panel script per state frame over the whole run', { frames: final.frames, meanMs: final.totalMs / final.frames, maxMs: final.maxMs });

clock.close();
await browser.close();
gateway.kill('SIGTERM');
await new Promise((r) => gateway.on('exit', r));
rmSync(ddeDir, { recursive: true, force: true });
