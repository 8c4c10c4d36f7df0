// Values as the server publishes them: the decimals of the published text and its unit.
const unitText = { degC: '°C' };

export function unitOf(line) { return line ? unitText[line.unit] ?? line.unit : ''; }

// The number with the line's decimals; a missing value shows as a dash.
export function formatValue(line, value) {
  if (value === undefined || value === null) return '—';
  if (typeof value === 'boolean') return value ? 'true' : 'false';
  if (typeof value !== 'number') return String(value);
  const decimals = line?.decimals ?? 0;
  return value.toLocaleString('en-US', {
    minimumFractionDigits: decimals, maximumFractionDigits: decimals, useGrouping: false,
  });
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

export function withUnit(line, value) {
  const unit = unitOf(line);
  return unit ? `${formatValue(line, value)} ${unit}` : formatValue(line, value);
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
