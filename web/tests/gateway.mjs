// The real gateway for the browser tests: vormel-web (VORMEL_WEB) on loopback, starting the
// real server (VORMEL_SERVER) in a DDE directory of the test's own, and the arguments the
// tests start Debian's Chromium with.
import { spawn } from 'node:child_process';
import { join } from 'node:path';

export const chromiumArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Starts vormel-web (which starts the server); url resolves to its operator URL, viewerUrl to
// the viewer's (with '--viewer' among args).
export function startGateway(ddeDir, args = []) {
  const gateway = spawn(process.env.VORMEL_WEB, ['--listen', '127.0.0.1:0', '--server', process.env.VORMEL_SERVER, ...args], {
    // The server logs in the test's own folder, never beside the program.
    env: {
      ...process.env, DDE_DIR: ddeDir, QT_QPA_PLATFORM: 'offscreen', VORMEL_LOG_DIR: join(ddeDir, 'logs'),
    },
    cwd: ddeDir,
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  let output = '';
  gateway.stdout.on('data', (chunk) => { output += chunk; });
  const printed = (role) => new Promise((resolve, reject) => {
    const find = () => {
      const match = output.match(new RegExp(`^${role}: (\\S+)$`, 'm'));
      if (match) resolve(match[1]);
    };
    gateway.stdout.on('data', find);
    gateway.on('exit', (code) => reject(new Error(`vormel-web ended with ${code}`)));
  });
  return { gateway, url: printed('operator'), viewerUrl: args.includes('--viewer') ? printed('viewer') : undefined };
}

// Ends the gateway as Ctrl-C does; it closes the server it started.
export async function stopGateway(gateway) {
  if (gateway.exitCode !== null) return;
  const ended = new Promise((resolve) => gateway.on('exit', resolve));
  gateway.kill('SIGTERM');
  await ended;
}
