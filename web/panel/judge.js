// How a value stands against its quantity's limits, as every view of the panel marks it:
// past a limit red ('alarm') with ▲ (high) or ▼ (low); near one amber ('near') with the same
// mark; else nothing. A value inside one of the quantity's normal bands is never near: that is
// normal operation. Where near begins is the limit's "warning" in the description (a value, or
// for a limit relative to another quantity a factor of it, like the threshold); for a limit
// the description gives none, a quarter of the way from the nearest band edge to the limit, or
// without a band within 1 % of the display range (2 % would mark the reactor's full power near:
// its limitation B stands 2 % above what four pumps allow). A limit that acts only while other
// quantities are beyond thresholds ("onlyWhile") is judged only while they are.
const none = Object.freeze({ level: '', mark: '' });
export const nearShareOfBand = 0.25;
export const nearShareOfRange = 0.01;

// A value in the limit's terms now: a value of its own, or for a limit relative to another
// quantity, that factor times the other's current value (undefined while that is not known).
function inTerms(limit, number, valueOf) {
  if (limit.relativeTo === undefined) return number;
  const base = valueOf(limit.relativeTo);
  return typeof base === 'number' ? number * base : undefined;
}

// The limit's threshold now.
export function thresholdOf(limit, valueOf) {
  return inTerms(limit, limit.relativeTo === undefined ? limit.threshold : limit.factor, valueOf);
}

// Where near begins now, for a limit at threshold.
export function warningOf(quantity, limit, threshold, valueOf) {
  if (limit.warning !== undefined) return inTerms(limit, limit.warning, valueOf);
  const high = limit.direction === 'high';
  const edges = quantity.bands.map((b) => (high ? b.high : b.low)).filter((e) => (high ? e <= threshold : e >= threshold));
  const range = quantity.range ? quantity.range.max - quantity.range.min : 0;
  const distance = edges.length
    ? Math.abs(threshold - (high ? Math.max(...edges) : Math.min(...edges))) * nearShareOfBand
    : range * nearShareOfRange;
  return high ? threshold - distance : threshold + distance;
}

// Whether every condition a limit acts under holds now.
function acts(limit, valueOf) {
  return (limit.onlyWhile ?? []).every(({ quantity, direction, threshold }) => {
    const v = valueOf(quantity);
    return typeof v === 'number' && (direction === 'high' ? v > threshold : v < threshold);
  });
}

// value: the quantity's current value; quantity: as Description.quantity gives it;
// valueOf(name): the current value of another quantity (for relative limits and conditions).
// A value of the other sign than a positive low threshold is not under it: a negative reactor
// period is falling power, not a short period.
export function judge(value, quantity, valueOf = () => undefined) {
  if (typeof value !== 'number') return none;
  const inBand = quantity.bands.some((b) => value >= b.low && value <= b.high);
  let near = none;
  for (const limit of quantity.limits) {
    const threshold = thresholdOf(limit, valueOf);
    if (threshold === undefined || !acts(limit, valueOf)) continue;
    const high = limit.direction === 'high';
    if (!high && threshold > 0 && value < 0) continue;
    const mark = high ? '▲' : '▼';
    if (high ? value >= threshold : value <= threshold) return { level: 'alarm', mark };
    const warning = warningOf(quantity, limit, threshold, valueOf);
    if (!inBand && near === none && warning !== undefined && (high ? value >= warning : value <= warning)) near = { level: 'near', mark };
  }
  return near;
}
