// The panel's own captions in Czech, English and German (tabs, column heads, words of its own
// such as "sent" or "no change"), and the operator messages in the chosen language from the
// message table of the description. What the plant's quantities, equipment and commands are
// called comes from the description (description.js), not from here.
const labels = {
  language: ['Jazyk', 'Language', 'Sprache'],
  alarms: ['Alarmy', 'Alarms', 'Alarme'],
  startServer: ['Spustit server', 'Start server', 'Server starten'],
  live: ['spojeno', 'live', 'verbunden'], stale: ['zastaralá data', 'stale', 'veraltet'],
  connecting: ['připojování', 'connecting', 'verbinde'],
  reconnecting: ['znovu připojování', 'reconnecting', 'verbinde neu'],
  serverClosed: ['Server je ukončen', 'Server closed', 'Server beendet'],
  serverSilent: ['Server neodpovídá', 'Server not answering', 'Server antwortet nicht'],
  tabOverview: ['Přehled', 'Overview', 'Übersicht'], tabTrends: ['Trendy', 'Trends', 'Trends'],
  tabAlarms: ['Alarmy', 'Alarms', 'Meldungen'], tabEngineer: ['Tabulka', 'Engineer', 'Tabelle'],
  keyQuantities: ['Hlavní veličiny', 'Key quantities', 'Hauptgrößen'],
  newestAlarms: ['Nejnovější hlášení', 'Newest messages', 'Neueste Meldungen'],
  ackAll: ['Potvrdit vše', 'Acknowledge all', 'Alle quittieren'], ack: ['Potvrdit', 'Acknowledge', 'Quittieren'],
  colSim: ['Sim. čas', 'Sim. time', 'Sim.-Zeit'], colWall: ['Čas', 'Wall time', 'Uhrzeit'],
  colNumber: ['Číslo', 'No.', 'Nr.'], colText: ['Text', 'Text', 'Text'], colPriority: ['Priorita', 'Priority', 'Priorität'],
  colState: ['Potvrzeno', 'Acknowledged', 'Quittiert'], yes: ['ano', 'yes', 'ja'],
  prio1: ['1 ochrana / LS-D', '1 protection / LS D', '1 Schutz / LS D'], prio2: ['2 LS-A', '2 LS A', '2 LS A'],
  prio3: ['3 LS-B', '3 LS B', '3 LS B'], prio4: ['4 LS-C', '4 LS C', '4 LS C'],
  prio5: ['5 automatika', '5 automatic', '5 Automatik'], prio6: ['6 informace', '6 information', '6 Information'],
  exportCsv: ['Export CSV', 'Export CSV', 'CSV exportieren'], window: ['Okno', 'Window', 'Fenster'],
  minutes: ['min', 'min', 'min'], wholeRun: ['celý běh', 'whole run', 'ganzer Lauf'],
  colItem: ['Položka', 'Item', 'Element'], colLine: ['Řádek', 'Line', 'Zeile'], colName: ['Název', 'Name', 'Name'],
  colValue: ['Hodnota', 'Value', 'Wert'], colUnit: ['Jednotka', 'Unit', 'Einheit'], colDescription: ['Popis', 'Description', 'Beschreibung'],
  // A faceplate's rows, by the role of the state line they show.
  position: ['Poloha', 'Position', 'Stellung'], mode: ['Režim', 'Mode', 'Betriebsart'], count: ['V chodu', 'Running', 'In Betrieb'],
  step: ['Stupeň', 'Step', 'Stufe'], state: ['Stav', 'State', 'Zustand'],
  setpoint: ['Žádaná', 'Set-point', 'Sollwert'], band: ['pásmo', 'band', 'Band'],
  stopped: ['stojí', 'stopped', 'steht'],
  confirmYes: ['Provést', 'Carry out', 'Ausführen'], confirmNo: ['Zpět', 'Cancel', 'Abbrechen'],
  confirmQuestion: ['Opravdu provést: %s?', 'Really carry out: %s?', 'Wirklich ausführen: %s?'],
  sent: ['odesláno – server převzal', 'sent — the server took it', 'gesendet – vom Server übernommen'],
  noChange: ['beze změny', 'no change', 'keine Änderung'],
  refusedBecause: ['odmítnuto', 'refused', 'abgelehnt'],
  viewer: ['jen sledování', 'watch only', 'nur Ansicht'],
  viewerNote: ['Odkaz jen ke sledování: povely nelze dávat.', 'A watch-only link: it cannot send commands.', 'Ein Link nur zum Ansehen: er kann keine Befehle senden.'],
  // The limitation system's strip on the overview.
  limitation: ['Limitační systém', 'Limitation system', 'Begrenzungssystem'],
  limitationQuiet: ['nepůsobí', 'not acting', 'nicht aktiv'],
  limitationActing: ['působí', 'acting', 'aktiv'], limitationActed: ['působil', 'acted', 'war aktiv'],
  group: ['skupina', 'group', 'Gruppe'],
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

// The caption in the chosen language; a key the panel does not have is an error.
export function t(key) {
  const texts = labels[key];
  if (!texts) throw new Error(`no caption: ${key}`);
  return texts[languages.indexOf(current)];
}

// A {cs, en, de} object (of the description) in the chosen language.
export function pick(texts) {
  const text = texts[current];
  if (text === undefined) throw new Error(`no ${current} text in ${JSON.stringify(texts)}`);
  return text;
}

// Sets the text and the screen-reader label of every element marked with data-i18n.
export function translatePage(root = document) {
  for (const el of root.querySelectorAll('[data-i18n]')) el.textContent = t(el.dataset.i18n);
  for (const el of root.querySelectorAll('[data-i18n-label]')) el.setAttribute('aria-label', t(el.dataset.i18nLabel));
}

// Operator messages: numbered ones from the table; free texts that the server put together
// from table texts (e.g. "Působení limitačního systému A: <cause>") have those parts replaced.
// A free text's entry in the table is the one its sound number names, else the one whose text
// it is (the run's start and end).
export const freeText = 999999;

export class MessageTexts {
  constructor(messages) {
    this.byId = new Map(messages.map((m) => [m.id, m]));
    this.byText = new Map();
    for (const m of messages) for (const text of Object.values(m.text)) if (!this.byText.has(text)) this.byText.set(text, m);
    // Longest Czech texts first, so that a text is never replaced by a part of it.
    this.patterns = messages
      .filter((m) => m.text.cs.length > 3)
      .sort((a, b) => b.text.cs.length - a.text.cs.length)
      .map((m) => ({ message: m, regex: templateRegex(m.text.cs) }));
  }

  find(id) { return this.byId.get(id); }

  text(record, lang = current) {
    const entry = this.entry(record);
    if (record.id !== freeText || (entry && this.byText.get(record.text) === entry)) return entry ? entry.text[lang] : record.text;
    if (lang === 'cs') return record.text;
    let text = record.text;
    for (const { message, regex } of this.patterns) {
      text = text.replace(regex, (...match) => fillTemplate(message.text[lang], match.slice(1, -2)));
    }
    return text;
  }

  // The message table entry behind a record: its number, or for a free text its sound, else
  // its text; undefined for a message the table does not have.
  entry(record) {
    if (record.id !== freeText) return this.byId.get(record.id);
    return this.byId.get(record.sound) ?? this.byText.get(record.text);
  }

  // Whether the record is an alarm (the table's word; a message the table lacks is one, so
  // that nothing unknown goes unseen) and its priority (1 highest … 6 information).
  isAlarm(record) { return this.entry(record)?.alarm ?? true; }
  priority(record) { return this.entry(record)?.priority ?? 6; }

  // The limitation group of a limitation message ('A' for class limitation-A), else null.
  limitationGroup(record) { return /^limitation-(.)$/.exec(this.entry(record)?.class ?? '')?.[1] ?? null; }

  // The text shortened to what tells it from the others, for a narrow list: a limitation
  // message ("Působení limitačního systému A: <cause>") as "LS A: <cause>".
  brief(record, lang = current) {
    const group = record.id === freeText && this.limitationGroup(record);
    return group ? `LS ${group}: ${this.entry(record).text[lang]}` : this.text(record, lang);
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
