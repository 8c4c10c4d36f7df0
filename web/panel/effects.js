// Whether the publications after a command show that it changed what it should (the line the
// description names as the command's "changes"): a command the server took may still change
// nothing (a pump started while all run, a breaker closed that is closed), and the panel says so.

// A command's effect is published within two simulated seconds of its acknowledgement: the
// server may take it during the pacing wait that ends a second, and carries it out at the end
// of the next one. A new second is seen with the first item of its publication, before the
// item that carries the watched line, so the verdict waits one second more.
export const effectSeconds = 3;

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
