// The time from a step's StepTime ("hh:nn:ss.zzz", the server's local wall-clock time when the
// calculation step began) to a moment, in ms. The benchmarks use it for the step's time to its
// publication and, with that, for a frame's latency from the step.
// now: the moment, in ms since the epoch.
export function stepLatency(step, now = Date.now()) {
  const [h, m, s] = step.split(':');
  const at = new Date(now);
  at.setHours(Number(h), Number(m), 0, 0);
  return now - (at.getTime() + Number(s) * 1000);
}

// A page's init script that stamps every WebSocket message with its arrival (window.frameArrival,
// ms since the epoch) before the page's own handlers run: a page's latency ends when the frame
// arrives, and the panel's work on it is measured apart.
export const frameArrivalScript = `window.WebSocket = class extends WebSocket {
  constructor(...args) {
    super(...args);
    this.addEventListener('message', () => { window.frameArrival = Date.now(); });
  }
};`;
