// The latest published values by name, the schema's description of each name, and who shows
// which name: a state frame calls only the views of the names it carries.
export class Store {
  constructor() {
    this.values = new Map();
    this.lines = new Map();
    this.views = new Map();
    this.itemLines = new Map();
    this.listeners = new Set();
  }

  setSchema(schema) {
    this.schema = schema;
    for (const item of schema.items) {
      this.itemLines.set(item.item, item.lines);
      for (const line of item.lines) this.lines.set(line.name, { ...line, item: item.item });
    }
  }

  line(name) { return this.lines.get(name); }
  get(name) { return this.values.get(name); }
  // The name of a line of an item (for the single-line items, whose names the schema gives).
  nameOf(item, line) { return this.itemLines.get(item)?.[line - 1]?.name; }

  // view(value, name) runs now and at every change of the name; returns how to stop it.
  watch(name, view) {
    if (!this.views.has(name)) this.views.set(name, new Set());
    this.views.get(name).add(view);
    view(this.values.get(name), name);
    return () => this.views.get(name).delete(view);
  }

  // listener(values) runs after every update, once all its values are in; returns how to stop it.
  onUpdate(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  update(values) {
    for (const name in values) {
      const value = values[name];
      this.values.set(name, value);
      const views = this.views.get(name);
      if (views) for (const view of views) view(value, name);
    }
    for (const listener of this.listeners) listener(values);
  }
}
