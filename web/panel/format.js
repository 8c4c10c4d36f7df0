// Values as the panel shows them: with the decimals of the published text and the unit, both
// from the quantity's description (Description.quantity).

// The number with the quantity's decimals; a missing value shows as a dash. A number of a
// quantity without decimals is an error: the description gives every quantity its decimals.
export function formatValue(quantity, value) {
  if (value === undefined || value === null) return '—';
  if (typeof value === 'boolean') return value ? 'true' : 'false';
  if (typeof value !== 'number') return String(value);
  const decimals = quantity?.decimals;
  if (!Number.isInteger(decimals)) throw new Error(`no decimals for ${quantity?.name ?? 'a value'}`);
  return value.toLocaleString('en-US', {
    minimumFractionDigits: decimals, maximumFractionDigits: decimals, useGrouping: false,
  });
}

// The unit's text in a language ('' for a quantity without a unit).
export function unitText(quantity, lang) {
  const text = quantity.unitText?.[lang];
  if (text === undefined) throw new Error(`no unit text for ${quantity.name} in ${lang}`);
  return text;
}

// The number and its unit ("15.67 MPa"), or the number alone for a quantity without one.
export function formatWithUnit(quantity, value, lang) {
  const unit = unitText(quantity, lang);
  return unit ? `${formatValue(quantity, value)} ${unit}` : formatValue(quantity, value);
}

// A chart axis's numbers written as every value of the panel: a decimal point, no thousands
// separator, as many decimals as the step between the ticks has. (uPlot's own follows the
// browser's locale and writes 2000 as "2,000", which reads as 2 in Czech.)
export function axisNumbers(ticks, step) {
  const decimals = String(+(step ?? 1).toFixed(10)).split('.')[1]?.length ?? 0;
  return ticks.map((tick) => tick.toLocaleString('en-US', {
    minimumFractionDigits: decimals, maximumFractionDigits: decimals, useGrouping: false,
  }));
}

// "yyyymmdd hh:nn:ss.zzz" -> "hh:nn:ss"
export function wallClock(time) { return time?.slice(9, 17) ?? ''; }

const two = (n) => String(n).padStart(2, '0');

// Simulated milliseconds as hh:mm:ss.
export function simClock(ms) {
  if (typeof ms !== 'number') return '';
  const s = Math.floor(ms / 1000);
  return `${two(Math.floor(s / 3600))}:${two(Math.floor(s / 60) % 60)}:${two(s % 60)}`;
}

// Simulated seconds on a chart's time axis: m:ss within the first hour, h:mm:ss after it.
export function axisTime(seconds) {
  const s = Math.round(seconds);
  const hours = Math.floor(s / 3600);
  const minutes = Math.floor(s / 60) % 60;
  return hours ? `${hours}:${two(minutes)}:${two(s % 60)}` : `${minutes}:${two(s % 60)}`;
}
