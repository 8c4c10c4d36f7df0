// The limitation system's action as the panel can tell it. The server announces a cause
// (a message of class limitation-A … limitation-D in the message table) when it starts to act,
// once; it publishes nothing when the cause ends. So a cause counts as acting
//   - for actingMs of simulated time after its message, and
//   - while its quantity is past the limit that the description ties to the cause's message
//     (quantities[].limits[].message), judged as every value is (judge.js);
// after that it is shown as having acted until shownMs after its latest message. A new run
// forgets every cause.
import { judge } from './judge.js';

export const actingMs = 3000;
export const shownMs = 60000;

const groupOrder = ['D', 'A', 'B', 'C'];

export class LimitationWatch {
  // texts: the message table (MessageTexts); description: for the limits tied to causes.
  constructor(texts, description) {
    this.texts = texts;
    this.limits = new Map();
    for (const name of description.quantities.keys()) {
      const quantity = description.quantity(name);
      for (const limit of quantity.limits) {
        // The quantity judged against this one limit, without bands: past it or not.
        const alone = { ...quantity, bands: [], limits: [limit] };
        this.limits.set(limit.message, [...(this.limits.get(limit.message) ?? []), { name, quantity: alone }]);
      }
    }
    this.latest = new Map();
  }

  clear() { this.latest.clear(); }

  // Takes a message record ({id, sound, text, calcTimeMs}); true when it is a limitation message.
  note(record) {
    const group = this.texts.limitationGroup(record);
    if (!group || typeof record.calcTimeMs !== 'number') return false;
    const entry = this.texts.entry(record);
    const last = this.latest.get(entry.id);
    if (!last || record.calcTimeMs >= last.calcTimeMs) this.latest.set(entry.id, { entry, group, calcTimeMs: record.calcTimeMs });
    return true;
  }

  // Whether the cause's limit is past now (false for a cause that the description ties to none).
  past(id, valueOf) {
    return (this.limits.get(id) ?? []).some(({ name, quantity }) => judge(valueOf(name), quantity, valueOf).level === 'alarm');
  }

  // The causes to show at simulated time nowMs, each with acting true or false: the acting ones
  // first, group D before A, B, C, then by message number; then those that acted, newest first.
  causes(nowMs, valueOf) {
    if (typeof nowMs !== 'number') return [];
    const shown = [];
    for (const cause of this.latest.values()) {
      const age = nowMs - cause.calcTimeMs;
      const acting = age <= actingMs || this.past(cause.entry.id, valueOf);
      if (acting || age <= shownMs) shown.push({ ...cause, acting });
    }
    return shown.sort((a, b) => (b.acting - a.acting)
      || (a.acting ? groupOrder.indexOf(a.group) - groupOrder.indexOf(b.group) || a.entry.id - b.entry.id : b.calcTimeMs - a.calcTimeMs));
  }
}
