// The description of what the server publishes and accepts, as the gateway sends it first
// ("schema"): every quantity with its unit, decimals, display range, regulators' bands and
// limitation and protection limits, the equipment with its state lines and commands, the
// commands, the operator messages, the systems and the trends. Everything the panel shows of
// the plant is read here; a name the description does not have is an error, never a default.
const languages = ['cs', 'en', 'de'];

// The lists a description must have (and its table of units); one missing is an error.
const lists = ['items', 'derived', 'quantities', 'keyQuantities', 'trends', 'systems', 'equipment', 'commands', 'messages'];

export class Description {
  constructor(json) {
    for (const list of lists) if (!Array.isArray(json[list])) throw new Error(`the description has no ${list}`);
    if (typeof json.units !== 'object' || json.units === null) throw new Error('the description has no units');
    this.json = json;
    this.units = json.units;
    const ranges = new Map(json.quantities.map((q) => [q.name, q]));
    this.quantities = new Map();
    const add = (line, extra) => {
      const scale = ranges.get(line.name);
      this.quantities.set(line.name, Object.freeze({
        ...line,
        ...extra,
        unit: line.unit ?? '',
        range: scale?.range ?? null,
        bands: scale?.bands ?? [],
        limits: scale?.limits ?? [],
        unitText: this.unitTexts(line.unit ?? '', line.name),
      }));
    };
    for (const item of json.items) {
      for (const line of item.lines) if (!this.quantities.has(line.name)) add(line, { item: item.item, derived: false });
    }
    for (const line of json.derived) add(line, { derived: true });
    this.equipmentById = new Map(json.equipment.map((e) => [e.id, e]));
    this.commands = new Map(json.commands.map((c) => [c.code, c]));
    this.messages = new Map(json.messages.map((m) => [m.id, m]));
    this.trendsById = new Map(json.trends.map((t) => [t.id, t]));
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
  quantity(name) { return lookup(this.quantities, name, 'quantity'); }

  equipment(id) { return lookup(this.equipmentById, id, 'equipment'); }

  // The equipment of a system (primary, secondary, turbine, cooling), in the description's order.
  equipmentOf(systemId) { return this.json.equipment.filter((e) => e.system === systemId); }

  get allEquipment() { return this.json.equipment; }
  get items() { return this.json.items; }
  get systems() { return this.json.systems; }
  get trends() { return this.json.trends; }
  get keyQuantities() { return this.json.keyQuantities; }
  get messageTable() { return this.json.messages; }

  trend(id) { return lookup(this.trendsById, id, 'trend'); }

  command(code) { return lookup(this.commands, code, 'command'); }

  // The command of an equipment that does action ('run', 'stop', …); throws when it has none.
  commandOf(equipmentId, action) {
    const command = this.equipment(equipmentId).commands.find((c) => c.action === action);
    if (!command) throw new Error(`no command ${action} of ${equipmentId}`);
    return command.code;
  }

  message(id) { return lookup(this.messages, id, 'message'); }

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

function lookup(map, key, what) {
  const found = map.get(key);
  if (found === undefined) throw new Error(`unknown ${what}: ${key}`);
  return found;
}

function checked(lang) {
  if (!languages.includes(lang)) throw new Error(`unknown language: ${lang}`);
  return lang;
}
