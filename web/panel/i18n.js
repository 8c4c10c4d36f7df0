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

// The faceplates' quantities in Czech and German; in English they read the schema's own
// description of the line.
const quantityNames = {
  ReactorPower: { cs: 'Výkon reaktoru (neutronový)', de: 'Reaktorleistung (Neutronenleistung)' },
  CoreThermalPower: { cs: 'Tepelný výkon aktivní zóny', de: 'Thermische Kernleistung' },
  Reaktivita: { cs: 'Celková reaktivita', de: 'Gesamtreaktivität' },
  ReactorPeriod: { cs: 'Perioda reaktoru (99999 při stálém výkonu)', de: 'Reaktorperiode (99999 bei konstanter Leistung)' },
  CurrentRodGroup: { cs: 'Pracovní skupina tyčí', de: 'Aktuelle Steuerstabgruppe' },
  CurrentRodGroupPosition: { cs: 'Poloha pracovní skupiny (0 zasunuta, 350 vysunuta)', de: 'Stellung der aktuellen Gruppe (0 eingefahren, 350 ausgefahren)' },
  PrutokPO: { cs: 'Průtok chladiva primárním okruhem', de: 'Kühlmitteldurchsatz des Primärkreises' },
  HeaterPowerKO: { cs: 'Výkon ohříváků kompenzátoru objemu', de: 'Heizleistung des Druckhalters' },
  SprayFlowKO: { cs: 'Vstřik do kompenzátoru objemu (kg/s krát 5)', de: 'Sprühmenge in den Druckhalter (kg/s mal 5)' },
  MakeupFlow: { cs: 'Doplňování primárního okruhu', de: 'Einspeisung in den Primärkreis' },
  LetdownFlow: { cs: 'Odpouštění z primárního okruhu', de: 'Abfluss aus dem Primärkreis' },
  BoricAcidConc: { cs: 'Koncentrace kyseliny borité v chladivu', de: 'Borsäurekonzentration im Kühlmittel' },
  BoricAcidConcMakeup: { cs: 'Koncentrace kyseliny borité v doplňování', de: 'Borsäurekonzentration der Einspeisung' },
  FlowNv: { cs: 'Průtok napájecí vody', de: 'Speisewasserdurchsatz' },
  LevelPG: { cs: 'Hladina v parogenerátoru', de: 'Füllstand im Dampferzeuger' },
  FlowKond: { cs: 'Průtok kondenzátu', de: 'Kondensatdurchsatz' },
  LevelNN: { cs: 'Hladina v napájecí nádrži', de: 'Füllstand im Speisewasserbehälter' },
  FlowKondDrain: { cs: 'Odpouštění kondenzátu', de: 'Kondensatablass' },
  LevelKond: { cs: 'Hladina v kondenzátoru', de: 'Füllstand im Kondensator' },
  FlowKondMakeup: { cs: 'Doplňování kondenzátoru', de: 'Einspeisung in den Kondensator' },
  FlowNTOSteam: { cs: 'Topná pára nízkotlakého ohříváku', de: 'Heizdampf des Niederdruckvorwärmers' },
  TempNTO: { cs: 'Teplota za nízkotlakým ohřívákem', de: 'Temperatur nach dem Niederdruckvorwärmer' },
  FlowVTOSteam: { cs: 'Topná pára vysokotlakého ohříváku', de: 'Heizdampf des Hochdruckvorwärmers' },
  TempVTO: { cs: 'Teplota za vysokotlakým ohřívákem', de: 'Temperatur nach dem Hochdruckvorwärmer' },
  FlowNNSteam: { cs: 'Topná pára napájecí nádrže', de: 'Heizdampf des Speisewasserbehälters' },
  TempNN: { cs: 'Teplota v napájecí nádrži', de: 'Temperatur im Speisewasserbehälter' },
  FlowPSK: { cs: 'Přepouštění páry do kondenzátoru', de: 'Dampfumleitung in den Kondensator' },
  PressureHPK: { cs: 'Tlak v hlavním parním kolektoru', de: 'Druck im Frischdampfsammler' },
  FlowPSA: { cs: 'Přepouštění páry do atmosféry', de: 'Dampfabblasen in die Atmosphäre' },
  SpeedTG: { cs: 'Otáčky turbogenerátoru', de: 'Drehzahl des Turbosatzes' },
  PowerTG: { cs: 'Výkon turbogenerátoru', de: 'Leistung des Turbosatzes' },
  FlowTurbine: { cs: 'Pára regulačním ventilem turbíny', de: 'Dampf durch das Turbinenregelventil' },
  PowerElNet: { cs: 'Elektrický výkon netto', de: 'Elektrische Nettoleistung' },
  HouseLoad: { cs: 'Vlastní spotřeba', de: 'Eigenbedarf' },
  FlowCoolingWater: { cs: 'Průtok chladicí vody', de: 'Kühlwasserdurchsatz' },
  TempCWIn: { cs: 'Teplota chladicí vody na vstupu', de: 'Kühlwassertemperatur am Eintritt' },
  TempCWOut: { cs: 'Teplota chladicí vody na výstupu', de: 'Kühlwassertemperatur am Austritt' },
  TempCWMean: { cs: 'Střední teplota chladicí vody', de: 'Mittlere Kühlwassertemperatur' },
};

// A published quantity's name in the chosen language: the schema's description (English) where
// the panel has no other.
export function quantityName(name, line) {
  return quantityNames[name]?.[current] ?? line?.description ?? name;
}
