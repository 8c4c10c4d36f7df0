// The trends' record of the run: one sample of each recorded quantity per simulated second,
// as time (s) and one column per quantity. It starts with the gateway's page of the run's
// history ({run, start, series}: element i of a series is the value at second start + i, null
// where there is none), so that a page opened late or while paused has the run so far; then
// it goes on with the live values of each new simulated second. Another run starts it afresh.
export class TrendRecord {
  constructor(names, maxSamples = 200000) {
    this.names = names;
    this.maxSamples = maxSamples;
    this.run = undefined;
    this.time = [];
    this.columns = new Map(names.map((name) => [name, []]));
  }

  clear() {
    this.time.length = 0;
    for (const column of this.columns.values()) column.length = 0;
  }

  // The run the record belongs to; another run empties it.
  startRun(run) {
    if (run === this.run) return;
    this.run = run;
    this.clear();
  }

  last() { return this.time[this.time.length - 1]; }

  // One live sample at simulated second seconds with the values valueOf(name) gives; a time
  // before the last is a run started afresh. True when the record took it.
  sample(seconds, valueOf) {
    const last = this.last();
    if (seconds === last) return false;
    if (last !== undefined && seconds < last) this.clear();
    this.time.push(seconds);
    for (const [name, column] of this.columns) column.push(valueOf(name) ?? null);
    this.trim();
    return true;
  }

  // The gateway's page of the run's history in place of what the record has for its seconds;
  // live samples before it and after its last second stay. A page of another run replaces all.
  takeHistory({ run, start, series }) {
    this.startRun(run);
    const length = Math.max(0, ...Object.values(series).map((values) => values.length));
    const end = start + length - 1;
    const before = this.time.findIndex((t) => t >= start);
    const keepBefore = before === -1 ? this.time.length : before;
    const after = this.time.findIndex((t) => t > end);
    const keepAfter = Math.max(keepBefore, after === -1 ? this.time.length : after);
    const seconds = Array.from({ length }, (_, i) => start + i);
    const splice = (array, page) => array.slice(0, keepBefore).concat(page, array.slice(keepAfter));
    this.time = splice(this.time, seconds);
    for (const [name, column] of this.columns) {
      const values = series[name] ?? [];
      this.columns.set(name, splice(column, seconds.map((_, i) => values[i] ?? null)));
    }
    this.trim();
  }

  trim() {
    const excess = this.time.length - this.maxSamples;
    if (excess <= 0) return;
    this.time.splice(0, excess);
    for (const column of this.columns.values()) column.splice(0, excess);
  }

  // The record as CSV: the simulated time in ms (under the heading timeName) and the named
  // columns.
  csv(timeName, names) {
    const rows = [[timeName, ...names].join(',')];
    for (let i = 0; i < this.time.length; i++) {
      rows.push([Math.round(this.time[i] * 1000), ...names.map((name) => this.columns.get(name)[i] ?? '')].join(','));
    }
    return `${rows.join('\n')}\n`;
  }
}
