// The trends: every published second of the recorded quantities, kept for the whole run
// (up to maxSamples), drawn with uPlot over a window of simulated time (10 minutes unless
// chosen otherwise; drag to zoom, double-click to follow again), and exported as CSV with
// vormel-sim's column names.
import uPlot from './uPlot.esm.js';
import { axisNumbers, axisTime } from './format.js';
import { pick, t } from './i18n.js';

const n = (cs, en, de) => ({ cs, en, de });

// Recorded columns, in export order; MeanPrimaryTemp is the panel's own (cold + hot) / 2 and
// is drawn but not exported.
export const recorded = ['ReactorPower', 'CoreThermalPower', 'PowerElNet', 'PressurePO', 'PressureHPK',
  'LevelKO', 'LevelPG', 'ColdLegTemp', 'HotLegTemp', 'TempCWIn', 'TempCWOut', 'AmbientTemp'];
const derived = ['MeanPrimaryTemp'];
const maxSamples = 200000;
// The time axis's tick steps, in s: whole minutes and hours as soon as the window is wide.
const timeSteps = [1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400];

export const charts = {
  power: { title: n('Výkon', 'Power', 'Leistung'), unit: 'MW', series: ['ReactorPower', 'CoreThermalPower', 'PowerElNet'] },
  pressure: { title: n('Tlak', 'Pressure', 'Druck'), unit: 'MPa', series: ['PressurePO', 'PressureHPK'] },
  primary: { title: n('Tlak PO', 'Primary pressure', 'Primärdruck'), unit: 'MPa', series: ['PressurePO'] },
  secondary: { title: n('Tlak páry', 'Steam pressure', 'Dampfdruck'), unit: 'MPa', series: ['PressureHPK'] },
  levels: { title: n('Hladiny', 'Levels', 'Füllstände'), unit: 'm', series: ['LevelKO', 'LevelPG'] },
  temperature: { title: n('Teploty PO', 'Primary temperatures', 'Primärtemperaturen'), unit: '°C', series: ['MeanPrimaryTemp', 'HotLegTemp', 'ColdLegTemp'] },
  cooling: { title: n('Chladicí voda', 'Cooling water', 'Kühlwasser'), unit: '°C', series: ['TempCWIn', 'TempCWOut', 'AmbientTemp'] },
};
const seriesLabels = {
  ReactorPower: n('reaktor N', 'reactor N', 'Reaktor N'), CoreThermalPower: n('tepelný Q', 'thermal Q', 'thermisch Q'),
  PowerElNet: n('elektr. netto', 'net electric', 'elektr. netto'), PressurePO: n('PO', 'primary', 'primär'),
  PressureHPK: n('pára HPK', 'main steam', 'Frischdampf'), LevelKO: n('KO', 'pressuriser', 'DH'),
  LevelPG: n('PG', 'steam gen.', 'DE'), MeanPrimaryTemp: n('střední', 'mean', 'mittel'),
  HotLegTemp: n('horká', 'hot leg', 'heiß'), ColdLegTemp: n('studená', 'cold leg', 'kalt'),
  TempCWIn: n('vstup', 'in', 'ein'), TempCWOut: n('výstup', 'out', 'aus'), AmbientTemp: n('venku', 'outdoor', 'außen'),
};
const strokes = ['#1f3f66', '#7a4b12', '#3d6b3d'];
const dashes = [[], [6, 3], [2, 2]];
const samples = ['——', '– –', '···']; // the line styles above, in the chart's title

export class Trends {
  constructor(store) {
    this.store = store;
    this.time = [];
    this.columns = new Map([...recorded, ...derived].map((name) => [name, []]));
    this.plots = new Set();
    this.windowMinutes = 10;
    this.lastTime = undefined;
    this.dirty = false;
    setInterval(() => this.redraw(), 500);
  }

  // Takes one sample whenever the simulated time of a run moves on; a run started afresh
  // starts anew.
  sample() {
    const ms = this.store.get('CalcTimeMs');
    if (typeof ms !== 'number' || ms === this.lastTime || this.store.get('StateText') !== 'Running') return;
    if (this.lastTime !== undefined && ms < this.lastTime) this.clear();
    this.lastTime = ms;
    this.time.push(ms / 1000);
    for (const [name, column] of this.columns) column.push(this.store.get(name) ?? null);
    if (this.time.length > maxSamples) {
      this.time.shift();
      for (const column of this.columns.values()) column.shift();
    }
    this.dirty = true;
  }

  clear() {
    this.time.length = 0;
    for (const column of this.columns.values()) column.length = 0;
  }

  // A chart of one group into container; width and height in pixels.
  chart(container, id, width, height) {
    const spec = charts[id];
    const title = document.createElement('div');
    title.className = 'trend-title';
    container.append(title);
    const opts = {
      width, height,
      legend: { show: false },
      cursor: { drag: { x: true, y: false } },
      scales: { x: { time: false } },
      axes: [
        { stroke: '#333', grid: { stroke: '#b8b8b8' }, incrs: timeSteps, values: (u, ticks) => ticks.map(axisTime) },
        { stroke: '#333', grid: { stroke: '#b8b8b8' }, size: 52, values: (u, ticks, axis, space, step) => axisNumbers(ticks, step) },
      ],
      series: [{ label: 's' }, ...spec.series.map((name, i) => ({
        label: pick(seriesLabels[name]), stroke: strokes[i], dash: dashes[i], width: 1.5, points: { show: false },
      }))],
      hooks: { setSelect: [(u) => { plot.zoomed = true; u.setSelect({ width: 0, height: 0 }, false); }] },
    };
    const plot = { spec, zoomed: false, title, uplot: new uPlot(opts, this.data(spec), container) };
    plot.uplot.over.addEventListener('dblclick', () => { plot.zoomed = false; this.dirty = true; this.redraw(); });
    plot.uplot.over.setAttribute('role', 'img');
    this.plots.add(plot);
    this.retitle(plot);
    return plot;
  }

  retitle(plot) {
    plot.title.textContent = `${pick(plot.spec.title)} (${plot.spec.unit})`;
    plot.spec.series.forEach((name, i) => {
      const series = document.createElement('span');
      series.className = 'series';
      series.style.color = strokes[i];
      series.textContent = `${samples[i]} ${pick(seriesLabels[name])}`;
      plot.title.append(series);
    });
    plot.uplot.over.setAttribute('aria-label', plot.title.textContent);
  }

  data(spec) { return [this.time, ...spec.series.map((name) => this.columns.get(name))]; }

  setWindow(minutes) { this.windowMinutes = minutes; for (const p of this.plots) p.zoomed = false; this.dirty = true; this.redraw(); }

  redraw() {
    if (!this.dirty) return;
    this.dirty = false;
    const last = this.time[this.time.length - 1] ?? 0;
    for (const plot of this.plots) {
      if (!plot.uplot.root.isConnected || plot.uplot.root.closest('[hidden]')) { this.dirty = true; continue; }
      plot.uplot.setData(this.data(plot.spec), false);
      if (!plot.zoomed) {
        const span = this.windowMinutes ? this.windowMinutes * 60 : Math.max(60, last - (this.time[0] ?? 0));
        plot.uplot.setScale('x', { min: Math.max(this.time[0] ?? 0, last - span), max: Math.max(last, (this.time[0] ?? 0) + 1) });
      } else {
        plot.uplot.redraw(false, true);
      }
    }
  }

  csv() {
    const rows = [['CalcTimeMs', ...recorded].join(',')];
    for (let i = 0; i < this.time.length; i++) {
      rows.push([Math.round(this.time[i] * 1000), ...recorded.map((name) => this.columns.get(name)[i] ?? '')].join(','));
    }
    return `${rows.join('\n')}\n`;
  }

  download() {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([this.csv()], { type: 'text/csv' }));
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
