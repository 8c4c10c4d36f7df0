// The latency of a state frame that carries a step: now minus the step's StepTime ("hh:nn:ss.zzz",
// the server's local wall-clock time of the calculation step), in ms. The benchmarks use it in
// Node and, installed by stepLatencyScript, inside the pages they measure.
export function stepLatency(step) {
  const [h, m, s] = step.split(':');
  const at = new Date();
  at.setHours(Number(h), Number(m), 0, 0);
  return Date.now() - (at.getTime() + Number(s) * 1000);
}

// A page's init script that defines window.stepLatency.
export const stepLatencyScript = `window.stepLatency = ${stepLatency.toString()};`;
