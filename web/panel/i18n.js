// The panel's labels in Czech, English and German, and the operator messages in the chosen
// language from the server's message table (the schema).
const labels = {
  runState: ['Stav', 'State', 'Zustand'],
  simTime: ['Sim. čas', 'Sim. time', 'Sim.-Zeit'],
  realTime: ['Reálný', 'Real', 'Echt'],
  speed: ['Rychlost', 'Speed', 'Tempo'],
  speedUp: ['Rychlost o stupeň výš', 'Speed one step up', 'Tempo eine Stufe höher'],
  speedDown: ['Rychlost o stupeň níž', 'Speed one step down', 'Tempo eine Stufe niedriger'],
  sounds: ['Zvuk', 'Sounds', 'Ansagen'],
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
  tabAlarms: ['Alarmy', 'Alarms', 'Meldungen'], tabEngineer: ['Tabulka', 'Engineer', 'Tabelle'],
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
  sent: ['odesláno – server převzal', 'sent — the server took it', 'gesendet – vom Server übernommen'],
  noChange: ['beze změny', 'no change', 'keine Änderung'], noReply: ['brána neodpověděla', 'no reply from the gateway', 'keine Antwort vom Gateway'],
  currentGroup: ['aktuální skupina', 'current group', 'aktuelle Gruppe'], group: ['skupina', 'group', 'Gruppe'],
  viewer: ['jen sledování', 'watch only', 'nur Ansicht'],
  viewerNote: ['Odkaz jen ke sledování: povely nelze dávat.', 'A watch-only link: it cannot send commands.', 'Ein Link nur zum Ansehen: er kann keine Befehle senden.'],
};

const languages = ['cs', 'en', 'de'];
// Slovak readers read Czech.
const readAs = { cs: 'cs', sk: 'cs', en: 'en', de: 'de' };
const chosenKey = 'vormel.language';

// The panel's language: the one the user chose in the panel, else the first of the browser's
// preferred languages (navigator.languages, such as "de-AT") that the panel speaks, else English.
export function chooseLanguage(chosen, preferred) {
  if (languages.includes(chosen)) return chosen;
  for (const tag of preferred ?? []) {
    const language = readAs[String(tag).toLowerCase().split('-')[0]];
    if (language) return language;
  }
  return 'en';
}

const storage = globalThis.localStorage;
let current = chooseLanguage(storage?.getItem(chosenKey), globalThis.navigator?.languages);

export function language() { return current; }
// Shows the panel in a language; the user's own choice (chosen) is kept for the next visits.
export function setLanguage(code, chosen = false) {
  current = chooseLanguage(code, []);
  if (chosen) storage?.setItem(chosenKey, current);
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

  // The text shortened to what tells it from the others, for a narrow list: a limitation
  // message ("Působení limitačního systému A: <cause>") as "LS A: <cause>".
  brief(record, lang = current) {
    const group = record.id === 999999 && /^limitation-(.)$/.exec(this.entry(record)?.class ?? '')?.[1];
    return group ? `LS ${group}: ${this.entry(record)[lang]}` : this.text(record, lang);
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

// The faceplates' quantities: a short name for the label, and the full description for its
// tooltip (in English the schema's own description of the line).
const n = (cs, en, de) => ({ cs, en, de });
const quantities = {
  ReactorPower: { label: n('Výkon reaktoru', 'Reactor power', 'Reaktorleistung'),
    cs: 'Výkon reaktoru (neutronový)', de: 'Reaktorleistung (Neutronenleistung)' },
  CoreThermalPower: { label: n('Tepelný výkon AZ', 'Core thermal power', 'Thermische Kernleistung'),
    cs: 'Tepelný výkon aktivní zóny', de: 'Thermische Kernleistung' },
  Reaktivita: { label: n('Reaktivita', 'Reactivity', 'Reaktivität'),
    cs: 'Celková reaktivita', de: 'Gesamtreaktivität' },
  ReactorPeriod: { label: n('Perioda reaktoru', 'Reactor period', 'Reaktorperiode'),
    cs: 'Perioda reaktoru (99999 při stálém výkonu)', de: 'Reaktorperiode (99999 bei konstanter Leistung)' },
  CurrentRodGroup: { label: n('Pracovní skupina', 'Current rod group', 'Aktuelle Gruppe'),
    cs: 'Pracovní skupina tyčí', de: 'Aktuelle Steuerstabgruppe' },
  CurrentRodGroupPosition: { label: n('Poloha prac. skupiny', 'Current group position', 'Stellung akt. Gruppe'),
    cs: 'Poloha pracovní skupiny (0 zasunuta, 350 vysunuta)', de: 'Stellung der aktuellen Gruppe (0 eingefahren, 350 ausgefahren)' },
  PrutokPO: { label: n('Průtok PO', 'Primary flow', 'Primärdurchsatz'),
    cs: 'Průtok chladiva primárním okruhem', de: 'Kühlmitteldurchsatz des Primärkreises' },
  HeaterPowerKO: { label: n('Výkon ohříváků', 'Heater power', 'Heizleistung'),
    cs: 'Výkon ohříváků kompenzátoru objemu', de: 'Heizleistung des Druckhalters' },
  SprayFlowKO: { label: n('Vstřik (kg/s × 5)', 'Spray flow (kg/s × 5)', 'Sprühmenge (kg/s × 5)'),
    cs: 'Vstřik do kompenzátoru objemu (kg/s krát 5)', de: 'Sprühmenge in den Druckhalter (kg/s mal 5)' },
  MakeupFlow: { label: n('Doplňování', 'Make-up flow', 'Einspeisung'),
    cs: 'Doplňování primárního okruhu', de: 'Einspeisung in den Primärkreis' },
  LetdownFlow: { label: n('Odpouštění', 'Letdown flow', 'Abfluss'),
    cs: 'Odpouštění z primárního okruhu', de: 'Abfluss aus dem Primärkreis' },
  BoricAcidConc: { label: n('H3BO3 v chladivu', 'Boric acid, coolant', 'Borsäure, Kühlmittel'),
    cs: 'Koncentrace kyseliny borité v chladivu', de: 'Borsäurekonzentration im Kühlmittel' },
  BoricAcidConcMakeup: { label: n('H3BO3 v doplňování', 'Boric acid, make-up', 'Borsäure, Einspeisung'),
    cs: 'Koncentrace kyseliny borité v doplňování', de: 'Borsäurekonzentration der Einspeisung' },
  FlowNv: { label: n('Napájecí voda', 'Feedwater flow', 'Speisewasser'),
    cs: 'Průtok napájecí vody', de: 'Speisewasserdurchsatz' },
  LevelPG: { label: n('Hladina PG', 'Steam gen. level', 'DE-Füllstand'),
    cs: 'Hladina v parogenerátoru', de: 'Füllstand im Dampferzeuger' },
  FlowKond: { label: n('Kondenzát', 'Condensate flow', 'Kondensat'),
    cs: 'Průtok kondenzátu', de: 'Kondensatdurchsatz' },
  LevelNN: { label: n('Hladina NN', 'Feedwater tank level', 'SWB-Füllstand'),
    cs: 'Hladina v napájecí nádrži', de: 'Füllstand im Speisewasserbehälter' },
  FlowKondDrain: { label: n('Odpouštění kond.', 'Condensate discharge', 'Kondensatablass'),
    cs: 'Odpouštění kondenzátu', de: 'Kondensatablass' },
  LevelKond: { label: n('Hladina v kond.', 'Condenser level', 'Kondensator-Füllstand'),
    cs: 'Hladina v kondenzátoru', de: 'Füllstand im Kondensator' },
  FlowKondMakeup: { label: n('Doplňování kond.', 'Condenser make-up', 'Kondensator-Einspeisung'),
    cs: 'Doplňování kondenzátoru', de: 'Einspeisung in den Kondensator' },
  FlowNTOSteam: { label: n('Pára do NTO', 'LP heater steam', 'ND-Vorwärmerdampf'),
    cs: 'Topná pára nízkotlakého ohříváku', de: 'Heizdampf des Niederdruckvorwärmers' },
  TempNTO: { label: n('Teplota za NTO', 'LP heater outlet', 'Nach ND-Vorwärmer'),
    cs: 'Teplota za nízkotlakým ohřívákem', de: 'Temperatur nach dem Niederdruckvorwärmer' },
  FlowVTOSteam: { label: n('Pára do VTO', 'HP heater steam', 'HD-Vorwärmerdampf'),
    cs: 'Topná pára vysokotlakého ohříváku', de: 'Heizdampf des Hochdruckvorwärmers' },
  TempVTO: { label: n('Teplota za VTO', 'HP heater outlet', 'Nach HD-Vorwärmer'),
    cs: 'Teplota za vysokotlakým ohřívákem', de: 'Temperatur nach dem Hochdruckvorwärmer' },
  FlowNNSteam: { label: n('Pára do NN', 'Feedwater tank steam', 'SWB-Heizdampf'),
    cs: 'Topná pára napájecí nádrže', de: 'Heizdampf des Speisewasserbehälters' },
  TempNN: { label: n('Teplota v NN', 'Feedwater tank temp.', 'SWB-Temperatur'),
    cs: 'Teplota v napájecí nádrži', de: 'Temperatur im Speisewasserbehälter' },
  FlowPSK: { label: n('Přepouštění PSK', 'Dump to condenser', 'Umleitung Kondensator'),
    cs: 'Přepouštění páry do kondenzátoru', de: 'Dampfumleitung in den Kondensator' },
  PressureHPK: { label: n('Tlak HPK', 'Main steam pressure', 'Frischdampfdruck'),
    cs: 'Tlak v hlavním parním kolektoru', de: 'Druck im Frischdampfsammler' },
  FlowPSA: { label: n('Přepouštění PSA', 'Dump to atmosphere', 'Abblasen Atmosphäre'),
    cs: 'Přepouštění páry do atmosféry', de: 'Dampfabblasen in die Atmosphäre' },
  SpeedTG: { label: n('Otáčky TG', 'Turbine speed', 'Turbinendrehzahl'),
    cs: 'Otáčky turbogenerátoru', de: 'Drehzahl des Turbosatzes' },
  PowerTG: { label: n('Výkon TG', 'Turbogenerator power', 'Turbosatzleistung'),
    cs: 'Výkon turbogenerátoru', de: 'Leistung des Turbosatzes' },
  FlowTurbine: { label: n('Pára do turbíny', 'Turbine steam flow', 'Turbinendampf'),
    cs: 'Pára regulačním ventilem turbíny', de: 'Dampf durch das Turbinenregelventil' },
  PowerElNet: { label: n('El. výkon netto', 'Net electric power', 'Elektr. Nettoleistung'),
    cs: 'Elektrický výkon netto', de: 'Elektrische Nettoleistung' },
  HouseLoad: { label: n('Vlastní spotřeba', 'House load', 'Eigenbedarf'),
    cs: 'Vlastní spotřeba', de: 'Eigenbedarf' },
  FlowCoolingWater: { label: n('Chladicí voda', 'Cooling water flow', 'Kühlwasser'),
    cs: 'Průtok chladicí vody', de: 'Kühlwasserdurchsatz' },
  TempCWIn: { label: n('Teplota na vstupu', 'Inlet temperature', 'Eintrittstemperatur'),
    cs: 'Teplota chladicí vody na vstupu', de: 'Kühlwassertemperatur am Eintritt' },
  TempCWOut: { label: n('Teplota na výstupu', 'Outlet temperature', 'Austrittstemperatur'),
    cs: 'Teplota chladicí vody na výstupu', de: 'Kühlwassertemperatur am Austritt' },
  TempCWMean: { label: n('Střední teplota', 'Mean temperature', 'Mittlere Temperatur'),
    cs: 'Střední teplota chladicí vody', de: 'Mittlere Kühlwassertemperatur' },
};

// A published quantity's short name in the chosen language (the schema's name where the panel
// has none).
export function quantityName(name) {
  return quantities[name]?.label[current] ?? name;
}

// The quantity's full description in the chosen language (in English the schema's own), for
// the label's tooltip.
export function quantityDescription(name, line) {
  return (current === 'en' ? undefined : quantities[name]?.[current]) ?? line?.description ?? quantityName(name);
}
