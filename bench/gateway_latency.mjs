// Measures the gateway alone, without a browser: the real server and gateway on loopback and
// plain WebSocket clients (one unless CLIENTS says otherwise) at speed 10. Latency is the
// arrival of a state frame carrying a new StepTime (the server's wall-clock time of the
// calculation step it publishes) minus the arrival of that step's publication at a client of
// the server's own, as in panel_bench.mjs, so the two together tell the gateway's share from
// the page's; the step's time to its publication (the pacing wait) is reported apart.
//
//   node --experimental-websocket bench/gateway_latency.mjs build/bin/vormel-web build/bin/VormelDDEServer [SECONDS] [CLIENTS]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { publicationClock } from './publication_clock.mjs';
import { stepLatency } from './step_latency.mjs';
const ddeDir = mkdtempSync(join(tmpdir(), "vormel-bench-dde-"));
const [gatewayPath, serverPath, seconds = '15', clients = '1'] = process.argv.slice(2);
const g = spawn(gatewayPath, ['--listen', '127.0.0.1:0', '--server', serverPath], { env: { ...process.env, DDE_DIR: ddeDir, QT_QPA_PLATFORM: 'offscreen' }, stdio: ['ignore', 'pipe', 'ignore'] });
process.on('exit', () => { g.kill('SIGTERM'); rmSync(ddeDir, { recursive: true, force: true }); });
const url = await new Promise((r) => { let o = ''; g.stdout.on('data', (d) => { o += d; const m = o.match(/^operator: (\S+)$/m); if (m) r(m[1]); }); });
const u = new URL(url);
const lat = []; let id = 0; let collecting = false;
const open = async () => {
  const socket = new WebSocket(`ws://${u.host}/ws?token=${u.searchParams.get('token')}`, { headers: { Origin: `http://${u.host}` } });
  let last = '';
  socket.onmessage = (e) => {
    const f = JSON.parse(e.data);
    if (f.type !== 'state' || !collecting) return;
    const step = f.values.StepTime; if (!step || step === last) return; last = step;
    lat.push([step, Date.now()]);
  };
  await new Promise((r) => { socket.onopen = r; });
  return socket;
};
const sockets = [];
for (let i = 0; i < Number(clients); i++) sockets.push(await open());
const ws = sockets[0];
const cmd = (c) => ws.send(JSON.stringify({ type: 'command', code: c, id: ++id }));
await new Promise((r) => setTimeout(r, 2000));
const clock = await publicationClock(ddeDir);  // the gateway has the server by now
cmd(10010); await new Promise((r) => setTimeout(r, 1000));
for (let i = 0; i < 5; i++) cmd(10030);
await new Promise((r) => setTimeout(r, 3000));
collecting = true; await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
const spread = (values) => {
  values.sort((a, b) => a - b);
  return { median: values[values.length >> 1], p90: values[Math.floor(values.length * 0.9)], p99: values[Math.floor(values.length * 0.99)] };
};
const seen = lat.filter(([step]) => clock.published.has(step));
console.log(`latency, ${clients} WebSocket client(s)`, {
  samples: seen.length,
  fromPublication: spread(seen.map(([step, arrival]) => arrival - clock.published.get(step))),
  stepToPublication: spread(seen.map(([step]) => stepLatency(step, clock.published.get(step)))),
});
clock.close();
cmd(10013); // closes the server
await new Promise((r) => setTimeout(r, 500));
process.exit(0);
