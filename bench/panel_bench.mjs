// Measures the browser panel against the real server and gateway on loopback, in Debian's
// Chromium: publication-to-browser latency at speed 10 with 1 and 10 browsers (also in a bare
// page that only reads the frames, and in one browser beside 9 other clients), the panel's
// script time per state frame, the page's memory over a long run, and the gateway's CPU with
// the server paused and 10 browsers connected.
//
//   node bench/panel_bench.mjs build/bin/vormel-web build/bin/VormelDDEServer [LONG_RUN_MINUTES]
//
// Latency is the arrival of a state frame carrying a new StepTime (the server's wall-clock
// time of the calculation step it publishes) minus that time, so it includes the server's own
// step-to-publication time. A page's frame arrives when its WebSocket message event begins;
// the panel's work on the frame is the script time, measured apart.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { stepLatencyScript } from './step_latency.mjs';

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
await context.addInitScript(stepLatencyScript);

async function openPage() {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.vormelStats?.frames > 0, null, { timeout: 120000 });
  await page.evaluate(() => {
    window.latencies = [];
    let last = '';
    window.vormelConnection.addEventListener('state', ({ detail }) => {
      const step = detail.values.StepTime;
      if (!step || step === last) return;
      last = step;
      window.latencies.push(window.stepLatency(step, window.frameArrival));
    });
  });
  return page;
}

async function command(page, code) {
  await page.evaluate((c) => window.vormelConnection.command(c), code);
}

async function latency(pages, seconds) {
  for (const page of pages) await page.evaluate(() => { window.latencies = []; });
  await sleep(seconds * 1000);
  const all = [];
  for (const page of pages) all.push(...await page.evaluate(() => window.latencies));
  return { samples: all.length, median: quantile(all, 0.5), p99: quantile(all, 0.99) };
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
    const latencies = [];
    let last = '';
    socket.onmessage = ({ data }) => {
      const frame = JSON.parse(data);
      const step = frame.type === 'state' && frame.values.StepTime;
      if (!step || step === last) return;
      last = step;
      latencies.push(window.stepLatency(step));
    };
    await new Promise((resolve) => { socket.onopen = resolve; });
    await new Promise((resolve) => setTimeout(resolve, ms));
    socket.close();
    return latencies.slice(1);
  }, [token, seconds * 1000]);
  await page.close();
  return { samples: result.length, median: quantile(result, 0.5), p99: quantile(result, 0.99) };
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

const pages = [await openPage()];
await command(pages[0], 10010);
await pages[0].locator('#run-state[data-state="Running"]').waitFor({ timeout: 30000 });
for (let i = 0; i < 5; i++) await command(pages[0], 10030);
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

await browser.close();
gateway.kill('SIGTERM');
await new Promise((r) => gateway.on('exit', r));
rmSync(ddeDir, { recursive: true, force: true });
