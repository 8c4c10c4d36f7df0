// The latency of a state frame that carries a step: now minus the step's StepTime ("hh:nn:ss.zzz",
// the server's local wall-clock time of the calculation step), in ms. The benchmarks use it in
// Node and, installed by stepLatencyScript, inside the pages they measure.
// now: when the frame arrived, in ms since the epoch.
export function stepLatency(step, now = Date.now()) {
  const [h, m, s] = step.split(':');
  const at = new Date(now);
  at.setHours(Number(h), Number(m), 0, 0);
  return now - (at.getTime() + Number(s) * 1000);
}

// A page's init script that defines window.stepLatency and stamps every WebSocket message
// with its arrival (window.frameArrival) before the page's own handlers run: a page's latency
// ends when the frame arrives, and the panel's work on it is measured apart.
export const stepLatencyScript = `window.stepLatency = ${stepLatency.toString()};
window.WebSocket = class extends WebSocket {
  constructor(...args) {
    super(...args);
    this.addEventListener('message', () => { window.frameArrival = Date.now(); });
  }
};`;
