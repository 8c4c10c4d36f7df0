// The description of what the server publishes and accepts, as the gateway sends it first
// ("schema"): every quantity with its unit, decimals, display range, regulators' bands and
// limitation and protection limits, the equipment with its state lines and commands, the
// commands, the operator messages, the systems and the trends. Everything the panel shows of
// the plant is read here; a name the description does not have is an error, never a default.
const languages = ['cs', 'en', 'de'];

export class Description {
  constructor(json) {
    this.json = json;
    this.units = json.units ?? {};
    const ranges = new Map((json.quantities ?? []).map((q) => [q.name, q]));
    this.quantities = new Map();
    const add = (line, extra) => {
      const scale = ranges.get(line.name);
      this.quantities.set(line.name, Object.freeze({
        ...line,
        ...extra,
        unit: line.unit ?? '',
        decimals: line.decimals ?? 0,
        range: scale?.range ?? null,
        bands: scale?.bands ?? [],
        limits: scale?.limits ?? [],
        unitText: this.unitTexts(line.unit ?? '', line.name),
      }));
    };
    for (const item of json.items ?? []) {
      for (const line of item.lines) if (!this.quantities.has(line.name)) add(line, { item: item.item, derived: false });
    }
    for (const line of json.derived ?? []) add(line, { derived: true });
    this.equipmentById = new Map((json.equipment ?? []).map((e) => [e.id, e]));
    this.commands = new Map((json.commands ?? []).map((c) => [c.code, c]));
    this.messages = new Map((json.messages ?? []).map((m) => [m.id, m]));
    this.trendsById = new Map((json.trends ?? []).map((t) => [t.id, t]));
  }

  // The unit's text in each language ('' for a quantity without a unit).
  unitTexts(unit, name) {
    if (!unit) return { cs: '', en: '', de: '' };
    const texts = this.units[unit];
    if (!texts) throw new Error(`unknown unit: ${unit} (of ${name})`);
    return texts;
  }

  has(name) { return this.quantities.has(name); }

  // A published or derived quantity: name, unit, decimals, range, bands, limits, label,
  // caption, symbol, description, values (the texts of a text or flag line), derived.
  quantity(name) {
    const quantity = this.quantities.get(name);
    if (!quantity) throw new Error(`unknown quantity: ${name}`);
    return quantity;
  }

  equipment(id) {
    const equipment = this.equipmentById.get(id);
    if (!equipment) throw new Error(`unknown equipment: ${id}`);
    return equipment;
  }

  // The equipment of a system (primary, secondary, turbine, cooling), in the description's order.
  equipmentOf(systemId) { return this.json.equipment.filter((e) => e.system === systemId); }

  get allEquipment() { return this.json.equipment ?? []; }
  get items() { return this.json.items ?? []; }
  get systems() { return this.json.systems ?? []; }
  get trends() { return this.json.trends ?? []; }
  get keyQuantities() { return this.json.keyQuantities ?? []; }
  get messageTable() { return this.json.messages ?? []; }

  trend(id) {
    const trend = this.trendsById.get(id);
    if (!trend) throw new Error(`unknown trend: ${id}`);
    return trend;
  }

  command(code) {
    const command = this.commands.get(code);
    if (!command) throw new Error(`unknown command: ${code}`);
    return command;
  }

  // The command of an equipment that does action ('run', 'stop', …); throws when it has none.
  commandOf(equipmentId, action) {
    const command = this.equipment(equipmentId).commands.find((c) => c.action === action);
    if (!command) throw new Error(`no command ${action} of ${equipmentId}`);
    return command.code;
  }

  message(id) {
    const message = this.messages.get(id);
    if (!message) throw new Error(`unknown message: ${id}`);
    return message;
  }

  unitSymbol(unitId, lang) { return unitId ? this.unitTexts(unitId, unitId)[checked(lang)] : ''; }

  label(name, lang) { return this.quantity(name).label[checked(lang)]; }

  // The text of a text or flag line's value in a language (the value itself where the
  // description gives it no text, as a version string).
  valueText(name, value, lang) {
    if (value === undefined || value === null) return '—';
    return this.quantity(name).values?.[String(value)]?.[checked(lang)] ?? String(value);
  }

  // The bands that equipment holds (bands[].heldBy), each with the name of its quantity.
  bandsHeldBy(equipmentId) {
    const held = [];
    for (const quantity of this.quantities.values()) {
      for (const band of quantity.bands) if (band.heldBy?.includes(equipmentId)) held.push({ ...band, name: quantity.name });
    }
    return held;
  }
}

function checked(lang) {
  if (!languages.includes(lang)) throw new Error(`unknown language: ${lang}`);
  return lang;
}
