// When the server publishes each calculation step, as a client of its DDE service sees it: a
// client advised on ItemBlockControl without an interval notes the arrival of every new
// StepTime. StepTime is stamped when the step begins, and the pacing wait that ends a simulated
// second can fall between it and the publication (at speed 1 up to about 2 s, at speed 10 about
// 0.2 s): latencies measured from the publication leave that wait out, and the step's time to
// its publication is reported apart.
import { createConnection } from 'node:net';
import { join } from 'node:path';

// Connects to the service in ddeDir; resolves once the advise is taken. published maps each
// StepTime ("hh:nn:ss.zzz") to the ms since the epoch when it arrived.
export async function publicationClock(ddeDir, service = 'VormelDDEServer') {
  const published = new Map();
  const socket = createConnection(join(ddeDir, `${service}.sock`));
  let input = '';
  let advised;
  const ready = new Promise((resolve, reject) => {
    advised = resolve;
    socket.on('error', reject);
  });
  socket.setEncoding('utf8');
  socket.on('data', (chunk) => {
    const arrival = Date.now();
    input += chunk;
    let end;
    while ((end = input.indexOf('\n')) >= 0) {
      const message = JSON.parse(input.slice(0, end));
      input = input.slice(end + 1);
      if (message.op === 'ack' && message.item === 'ItemBlockControl') advised();
      if (message.op !== 'update') continue;
      const step = message.data.split('\r\n')[0];
      if (!published.has(step)) published.set(step, arrival);
    }
  });
  const send = (message) => socket.write(`${JSON.stringify(message)}\n`);
  send({ op: 'connect', topic: 'VormelDdeServerConv' });
  send({ op: 'advise', item: 'ItemBlockControl', interval_ms: 0 });
  await ready;
  return { published, close: () => socket.destroy() };
}
