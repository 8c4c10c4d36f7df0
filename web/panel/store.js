// The latest published values by name, and who shows which name: a state frame calls only the
// views of the names it carries.
export class Store {
  constructor() {
    this.values = new Map();
    this.views = new Map();
    this.listeners = new Set();
  }

  get(name) { return this.values.get(name); }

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
