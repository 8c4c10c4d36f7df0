// The trends: the run's record (record.js) of the quantities of the description's recorders,
// drawn with uPlot over a window of simulated time (10 minutes unless chosen otherwise; drag
// to zoom, double-click to follow again) on fixed scales, as a recorder has them: each chart's
// value axis spans the display ranges of its quantities. Titles, units and the series' names
// come from the description; the record is exported as CSV with vormel-sim's column names.
import uPlot from './uPlot.esm.js';
import { axisNumbers, axisTime } from './format.js';
import { language, pick, t } from './i18n.js';
import { TrendRecord } from './record.js';

// The time axis's tick steps, in s: whole minutes and hours as soon as the window is wide.
const timeSteps = [1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400];
const strokes = ['#1f3f66', '#7a4b12', '#3d6b3d'];
const dashes = [[], [6, 3], [2, 2]];
const samples = ['——', '– –', '···']; // the line styles above, in the chart's title

// The value scale of a chart: from the lowest to the highest end of its quantities' ranges.
export function chartScale(quantities) {
  return {
    min: Math.min(...quantities.map((q) => q.range.min)),
    max: Math.max(...quantities.map((q) => q.range.max)),
  };
}

export class Trends {
  constructor(store, description) {
    this.store = store;
    this.description = description;
    const names = [...new Set(description.trends.flatMap((trend) => trend.series))];
    this.record = new TrendRecord(names);
    // Exported: the recorded quantities that vormel-sim writes (derived ones are the panel's).
    this.exported = names.filter((name) => !description.quantity(name).derived);
    this.timeLine = description.equipment('simulator').state.time;
    this.stateLine = description.equipment('simulator').state.state;
    this.plots = new Set();
    this.windowMinutes = 10;
    this.dirty = false;
    setInterval(() => this.redraw(), 500);
  }

  // Takes one sample whenever the simulated time of a running run moves on.
  sample() {
    const ms = this.store.get(this.timeLine);
    if (typeof ms !== 'number' || this.store.get(this.stateLine) !== 'Running') return;
    if (this.record.sample(ms / 1000, (name) => this.store.get(name))) this.dirty = true;
  }

  // The run of the gateway's message history: another run starts an empty record.
  startRun(run) { this.record.startRun(run); this.dirty = true; }

  // The gateway's page of the run's recorded history.
  takeHistory(page) { this.record.takeHistory(page); this.dirty = true; this.redraw(); }

  // A chart of one recorder of the description into container; width and height in pixels.
  chart(container, id, width, height) {
    const trend = this.description.trend(id);
    const quantities = trend.series.map((name) => this.description.quantity(name));
    const scale = chartScale(quantities);
    const title = document.createElement('div');
    title.className = 'trend-title';
    container.append(title);
    const opts = {
      width, height,
      legend: { show: false },
      cursor: { drag: { x: true, y: false } },
      scales: { x: { time: false }, y: { auto: false, range: [scale.min, scale.max] } },
      axes: [
        { stroke: '#333', grid: { stroke: '#b8b8b8' }, size: 28, incrs: timeSteps, values: (u, ticks) => ticks.map(axisTime) },
        { stroke: '#333', grid: { stroke: '#b8b8b8' }, size: 52, space: 18, values: (u, ticks, axis, space, step) => axisNumbers(ticks, step) },
      ],
      series: [{ label: 's' }, ...quantities.map((quantity, i) => ({
        label: pick(quantity.caption), stroke: strokes[i], dash: dashes[i], width: 1.5, points: { show: false },
      }))],
      hooks: { setSelect: [(u) => { plot.zoomed = true; u.setSelect({ width: 0, height: 0 }, false); }] },
    };
    const plot = { trend, quantities, scale, zoomed: false, title, uplot: new uPlot(opts, this.data(trend), container) };
    plot.uplot.root.dataset.trend = id;
    plot.uplot.over.addEventListener('dblclick', () => { plot.zoomed = false; this.dirty = true; this.redraw(); });
    plot.uplot.over.setAttribute('role', 'img');
    this.plots.add(plot);
    this.retitle(plot);
    return plot;
  }

  retitle(plot) {
    const unit = this.description.unitSymbol(plot.trend.unit, language());
    plot.title.textContent = unit ? `${pick(plot.trend.title)} (${unit})` : pick(plot.trend.title);
    plot.quantities.forEach((quantity, i) => {
      const series = document.createElement('span');
      series.className = 'series';
      series.style.color = strokes[i];
      series.textContent = `${samples[i]} ${pick(quantity.caption)}`;
      plot.title.append(series);
    });
    plot.uplot.over.setAttribute('aria-label', plot.title.textContent);
  }

  data(trend) { return [this.record.time, ...trend.series.map((name) => this.record.columns.get(name))]; }

  setWindow(minutes) { this.windowMinutes = minutes; for (const p of this.plots) p.zoomed = false; this.dirty = true; this.redraw(); }

  redraw() {
    if (!this.dirty) return;
    this.dirty = false;
    const { time } = this.record;
    const first = time[0] ?? 0;
    const last = time[time.length - 1] ?? 0;
    for (const plot of this.plots) {
      if (!plot.uplot.root.isConnected || plot.uplot.root.closest('[hidden]')) { this.dirty = true; continue; }
      plot.uplot.setData(this.data(plot.trend), false);
      if (!plot.zoomed) {
        const span = this.windowMinutes ? this.windowMinutes * 60 : Math.max(60, last - first);
        plot.uplot.setScale('x', { min: Math.max(first, last - span), max: Math.max(last, first + 1) });
      } else {
        plot.uplot.redraw(false, true);
      }
    }
  }

  download() {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([this.record.csv(this.timeLine, this.exported)], { type: 'text/csv' }));
    link.download = 'vormel-trends.csv';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // The window selector and the export button.
  tools(container) {
    const select = document.createElement('select');
    select.setAttribute('aria-label', t('window'));
    for (const minutes of [2, 10, 30, 60, 0]) {
      const option = document.createElement('option');
      option.value = minutes;
      option.textContent = minutes ? `${minutes} ${t('minutes')}` : t('wholeRun');
      option.selected = minutes === this.windowMinutes;
      select.append(option);
    }
    select.addEventListener('change', () => this.setWindow(Number(select.value)));
    const label = document.createElement('label');
    label.textContent = t('window');
    const exportButton = document.createElement('button');
    exportButton.textContent = t('exportCsv');
    exportButton.addEventListener('click', () => this.download());
    container.append(label, select, exportButton);
  }
}
