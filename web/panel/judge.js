// How a value stands against its quantity's limits, as every view of the panel marks it:
// past a limit red ('alarm') with ▲ (high) or ▼ (low); approaching one amber ('near') with the
// same mark; else nothing. "Near" is outside every normal band of the quantity and within a
// quarter of the way from the band's edge to the limit; for a quantity without a band, within
// 1 % of its display range of the limit (2 % would mark the reactor's full power near: its
// limitation B stands 2 % above what four pumps allow). A value inside a band is never near:
// the regulator holds it there.
const none = Object.freeze({ level: '', mark: '' });
export const nearShareOfBand = 0.25;
export const nearShareOfRange = 0.01;

// The limit's threshold now: its own, or for a limit relative to another quantity, its factor
// times that quantity's current value (undefined while that value is not known).
export function thresholdOf(limit, valueOf) {
  if (limit.relativeTo === undefined) return limit.threshold;
  const base = valueOf(limit.relativeTo);
  return typeof base === 'number' ? limit.factor * base : undefined;
}

// How far before a threshold "near" begins: a quarter of the way from the nearest band edge on
// the normal side of the limit, else a share of the display range.
export function nearDistance(quantity, threshold, high) {
  const edges = quantity.bands.map((b) => (high ? b.high : b.low)).filter((e) => (high ? e <= threshold : e >= threshold));
  if (edges.length) {
    const edge = high ? Math.max(...edges) : Math.min(...edges);
    return Math.abs(threshold - edge) * nearShareOfBand;
  }
  const range = quantity.range ? quantity.range.max - quantity.range.min : 0;
  return range * nearShareOfRange;
}

// value: the quantity's current value; quantity: as Description.quantity gives it;
// valueOf(name): the current value of another quantity (for relative limits).
// A value of the other sign than a positive low threshold is not under it: a negative reactor
// period is falling power, not a short period.
export function judge(value, quantity, valueOf = () => undefined) {
  if (typeof value !== 'number') return none;
  const inBand = quantity.bands.some((b) => value >= b.low && value <= b.high);
  let near = none;
  for (const limit of quantity.limits) {
    const threshold = thresholdOf(limit, valueOf);
    if (threshold === undefined) continue;
    const high = limit.direction === 'high';
    if (!high && threshold > 0 && value < 0) continue;
    const mark = high ? '▲' : '▼';
    const beyond = high ? value - threshold : threshold - value;
    if (beyond >= 0) return { level: 'alarm', mark };
    if (!inBand && near === none && -beyond <= nearDistance(quantity, threshold, high)) near = { level: 'near', mark };
  }
  return near;
}
