// The panel's labels in Czech, English and German, and the operator messages in the chosen
// language from the server's message table (the schema).
const labels = {
  runState: ['Stav', 'State', 'Zustand'],
  simTime: ['Sim. čas', 'Sim. time', 'Sim.-Zeit'],
  realTime: ['Reálný', 'Real', 'Echt'],
  speed: ['Rychlost', 'Speed', 'Tempo'],
  speedUp: ['Rychlost o stupeň výš', 'Speed one step up', 'Tempo eine Stufe höher'],
  speedDown: ['Rychlost o stupeň níž', 'Speed one step down', 'Tempo eine Stufe niedriger'],
  sounds: ['Hlášení', 'Sounds', 'Ansagen'],
  run: ['Start', 'Run', 'Start'],
  pause: ['Pauza', 'Pause', 'Pause'],
  stop: ['Stop', 'Stop', 'Stopp'],
  closeServer: ['Ukončit server', 'Close server', 'Server beenden'],
  language: ['Jazyk', 'Language', 'Sprache'],
  alarms: ['Alarmy', 'Alarms', 'Alarme'],
  startServer: ['Spustit server', 'Start server', 'Server starten'],
  Created: ['Vytvořeno', 'Created', 'Erstellt'], Stopped: ['Zastaveno', 'Stopped', 'Gestoppt'],
  Paused: ['Pozastaveno', 'Paused', 'Pausiert'], Running: ['Běží', 'Running', 'Läuft'],
  Manual: ['Ruční', 'Manual', 'Hand'], Power: ['Výkon', 'Power', 'Leistung'],
  Pressure: ['Tlak', 'Pressure', 'Druck'], Temperature: ['Teplota', 'Temperature', 'Temperatur'],
  live: ['spojeno', 'live', 'verbunden'], stale: ['zastaralá data', 'stale', 'veraltet'],
  connecting: ['připojování', 'connecting', 'verbinde'],
  reconnecting: ['znovu připojování', 'reconnecting', 'verbinde neu'],
  refused: ['přístup odmítnut', 'access refused', 'Zugang verweigert'],
  serverClosed: ['Server je ukončen', 'Server closed', 'Server beendet'],
  serverSilent: ['Server neodpovídá', 'Server not answering', 'Server antwortet nicht'],
  tabOverview: ['Přehled', 'Overview', 'Übersicht'], tabPrimary: ['Primární okruh', 'Primary', 'Primärkreis'],
  tabSecondary: ['Sekundární okruh', 'Secondary', 'Sekundärkreis'],
  tabTurbine: ['Turbína a elektro', 'Turbine & electrical', 'Turbine & Elektro'],
  tabCooling: ['Chladicí voda', 'Cooling water', 'Kühlwasser'], tabTrends: ['Trendy', 'Trends', 'Trends'],
  tabAlarms: ['Hlášení', 'Alarms', 'Meldungen'], tabEngineer: ['Tabulka', 'Engineer', 'Tabelle'],
  keyQuantities: ['Hlavní veličiny', 'Key quantities', 'Hauptgrößen'],
  newestAlarms: ['Nejnovější hlášení', 'Newest messages', 'Neueste Meldungen'],
  ackAll: ['Potvrdit vše', 'Acknowledge all', 'Alle quittieren'], ack: ['Potvrdit', 'Acknowledge', 'Quittieren'],
  colSim: ['Sim. čas', 'Sim. time', 'Sim.-Zeit'], colWall: ['Čas', 'Wall time', 'Uhrzeit'],
  colNumber: ['Číslo', 'No.', 'Nr.'], colText: ['Text', 'Text', 'Text'], colPriority: ['Priorita', 'Priority', 'Priorität'],
  colState: ['Potvrzeno', 'Acknowledged', 'Quittiert'], yes: ['ano', 'yes', 'ja'], no: ['ne', 'no', 'nein'],
  prio1: ['1 ochrana / LS-D', '1 protection / LS D', '1 Schutz / LS D'], prio2: ['2 LS-A', '2 LS A', '2 LS A'],
  prio3: ['3 LS-B', '3 LS B', '3 LS B'], prio4: ['4 LS-C', '4 LS C', '4 LS C'],
  prio5: ['5 automatika', '5 automatic', '5 Automatik'], prio6: ['6 informace', '6 information', '6 Information'],
  exportCsv: ['Export CSV', 'Export CSV', 'CSV exportieren'], window: ['Okno', 'Window', 'Fenster'],
  minutes: ['min', 'min', 'min'], wholeRun: ['celý běh', 'whole run', 'ganzer Lauf'],
  resetZoom: ['Zrušit zvětšení', 'Reset zoom', 'Zoom zurücksetzen'],
  colItem: ['Položka', 'Item', 'Element'], colLine: ['Řádek', 'Line', 'Zeile'], colName: ['Název', 'Name', 'Name'],
  colValue: ['Hodnota', 'Value', 'Wert'], colUnit: ['Jednotka', 'Unit', 'Einheit'], colDescription: ['Popis', 'Description', 'Beschreibung'],
  auto: ['Automat', 'Auto', 'Auto'], manual: ['Ruční', 'Manual', 'Hand'], open: ['Otevřít ▲', 'Open ▲', 'Auf ▲'],
  close: ['Zavřít ▼', 'Close ▼', 'Zu ▼'], up: ['Více ▲', 'Up ▲', 'Mehr ▲'], down: ['Méně ▼', 'Down ▼', 'Weniger ▼'],
  start: ['Zapnout', 'Start', 'Ein'], stopPump: ['Vypnout', 'Stop', 'Aus'],
  rodsOut: ['Tyče ven ▲', 'Rods out ▲', 'Stäbe raus ▲'], rodsIn: ['Tyče dovnitř ▼', 'Rods in ▼', 'Stäbe rein ▼'],
  trip: ['Ochrana TG (vypnutí)', 'Turbine trip', 'Turbinenschnellschluss'],
  breakerClose: ['Zapnout vypínač', 'Close breaker', 'Schalter ein'], breakerOpen: ['Vypnout vypínač', 'Open breaker', 'Schalter aus'],
  stopValvesOpen: ['Otevřít RZV', 'Open stop valves', 'SSV öffnen'], stopValvesClose: ['Zavřít RZV', 'Close stop valves', 'SSV schließen'],
  buttonA: ['Tlačítko LS A', 'LS button A', 'LS-Taste A'], buttonC: ['Tlačítko LS C', 'LS button C', 'LS-Taste C'],
  buttonD: ['Tlačítko LS D', 'LS button D', 'LS-Taste D'],
  warmer: ['Tepleji ▲', 'Warmer ▲', 'Wärmer ▲'], colder: ['Chladněji ▼', 'Colder ▼', 'Kälter ▼'],
  position: ['Poloha', 'Position', 'Stellung'], mode: ['Režim', 'Mode', 'Betriebsart'], running: ['V chodu', 'Running', 'In Betrieb'],
  step: ['Stupeň', 'Step', 'Stufe'], state: ['Stav', 'State', 'Zustand'], openState: ['otevřeno', 'open', 'offen'],
  closedState: ['zavřeno', 'closed', 'zu'], onState: ['zapnut', 'closed (on)', 'ein'], offState: ['vypnut', 'open (off)', 'aus'],
  confirmYes: ['Provést', 'Carry out', 'Ausführen'], confirmNo: ['Zpět', 'Cancel', 'Abbrechen'],
  confirmQuestion: ['Opravdu provést: %s?', 'Really carry out: %s?', 'Wirklich ausführen: %s?'],
  ackd: ['Přijato', 'Accepted', 'Angenommen'], noReply: ['brána neodpověděla', 'no reply from the gateway', 'keine Antwort vom Gateway'],
  currentGroup: ['aktuální skupina', 'current group', 'aktuelle Gruppe'], group: ['skupina', 'group', 'Gruppe'],
  viewer: ['jen sledování', 'watch only', 'nur Ansicht'],
};

const languages = ['cs', 'en', 'de'];
let current = localStorage.getItem('vormel.language') || 'cs';
if (!languages.includes(current)) current = 'cs';

export function language() { return current; }
export function setLanguage(code) {
  current = languages.includes(code) ? code : 'cs';
  localStorage.setItem('vormel.language', current);
  document.documentElement.lang = current;
}

// The label in the chosen language; an unknown key shows as itself.
export function t(key) {
  const texts = labels[key];
  return texts ? texts[languages.indexOf(current)] : key;
}

// A {cs, en, de} object in the chosen language.
export function pick(texts) { return texts[current] ?? texts.en ?? texts.cs; }

// Sets the text and the screen-reader label of every element marked with data-i18n.
export function translatePage(root = document) {
  for (const el of root.querySelectorAll('[data-i18n]')) el.textContent = t(el.dataset.i18n);
  for (const el of root.querySelectorAll('[data-i18n-label]')) el.setAttribute('aria-label', t(el.dataset.i18nLabel));
}

// Operator messages: numbered ones from the table; free texts that the server put together
// from table texts (e.g. "Působení limitačního systému A: <cause>") have those parts replaced.
export class MessageTexts {
  constructor(messages) {
    this.byId = new Map(messages.map((m) => [m.id, m]));
    // Longest Czech texts first, so that a text is never replaced by a part of it.
    this.patterns = messages
      .filter((m) => m.cs && m.cs.length > 3)
      .sort((a, b) => b.cs.length - a.cs.length)
      .map((m) => ({ message: m, regex: templateRegex(m.cs) }));
  }

  find(id) { return this.byId.get(id); }

  text(record, lang = current) {
    if (record.id !== 999999) {
      const message = this.byId.get(record.id);
      return message ? message[lang] : record.text;
    }
    if (lang === 'cs') return record.text;
    let text = record.text;
    for (const { message, regex } of this.patterns) {
      text = text.replace(regex, (...match) => fillTemplate(message[lang], match.slice(1, -2)));
    }
    return text;
  }

  // The message table entry behind a record: its number, or for a free text its sound.
  entry(record) {
    return this.byId.get(record.id !== 999999 ? record.id : record.sound);
  }
}

const placeholder = /%-?\d*(?:\.\d+)?[sdf]/g;

function templateRegex(template) {
  const parts = template.split(placeholder).map((p) => p.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
  // A value between fixed texts is matched lazily; a value at the very end takes the rest.
  const last = parts.length - 1;
  const source = parts
    .map((part, i) => (i === 0 ? part : i === last && part === '' ? '(.+)' : `(.+?)${part}`))
    .join('');
  return new RegExp(source, 'g');
}

function fillTemplate(template, values) {
  let i = 0;
  return template.replace(placeholder, () => values[i++] ?? '');
}
