// What a faceplate's command should change in the published state, and whether the
// publications after it show that it did: a command the server took may still change nothing
// (a pump started while all run, a breaker closed that is closed), and the panel says so.

// A command's effect is published within this many simulated seconds of its acknowledgement:
// the server may take it during the pacing wait that ends a second, and carries it out at the
// end of the next one.
export const effectSeconds = 2;

// The published name that shows what the command changes; null for a command that has no one
// state to show it (the limitation buttons, the turbine trip).
export function effectOf(eq, code) {
  switch (eq.kind) {
    case 'valve':
    case 'steps':
      return code - eq.base < 2 ? eq.mode : eq.position;
    case 'updown':
      return eq.position;
    case 'pumps':
      return eq.count;
    case 'reactor':
      return code === eq.rodsOut || code === eq.rodsIn ? eq.rods : eq.mode;
    case 'turbine':
      if (code === eq.trip) return null;
      return code === eq.up || code === eq.down ? eq.position : eq.mode;
    case 'stopvalves':
    case 'breaker':
      return eq.flag;
    default:
      return null;
  }
}

// Follows the state after a command from the value it had when the command was sent.
export class EffectWatch {
  constructor(before) {
    this.before = before;
    this.seconds = 0;
  }

  // The state published at a new simulated second: 'changed' as soon as it differs from before,
  // 'unchanged' once effectSeconds went by without a change, null while it is too early to tell.
  second(value) {
    if (value !== this.before) return 'changed';
    this.seconds += 1;
    return this.seconds >= effectSeconds ? 'unchanged' : null;
  }
}
