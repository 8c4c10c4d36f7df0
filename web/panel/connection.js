// The panel's WebSocket to the gateway: opens it with the token of the page's address, sends
// commands and matches their replies, tells when data goes stale (3 s without an update) and
// opens it again with a growing delay when it is lost.
const staleAfterMs = 3000;
const replyTimeoutMs = 8000;

export class Connection extends EventTarget {
  constructor() {
    super();
    this.token = new URLSearchParams(location.search).get('token') ?? '';
    this.nextId = 1;
    this.waiting = new Map();
    this.delayMs = 500;
    this.lastData = 0;
    this.state = 'connecting';
    setInterval(() => this.checkStale(), 500);
  }

  open() {
    const url = `${location.protocol === 'https:' ? 'wss' : 'ws'}://${location.host}/ws?token=${encodeURIComponent(this.token)}`;
    const socket = new WebSocket(url);
    this.socket = socket;
    let opened = false;
    socket.onopen = () => { opened = true; this.delayMs = 500; this.lastData = performance.now(); this.setState('live'); };
    socket.onmessage = (event) => this.receive(JSON.parse(event.data));
    socket.onclose = (event) => {
      for (const [, reply] of this.waiting) reply({ type: 'nack', reason: event.reason || 'connection lost' });
      this.waiting.clear();
      this.closeReason = event.reason;
      this.setState(opened ? 'reconnecting' : (this.state === 'connecting' ? 'connecting' : 'reconnecting'));
      setTimeout(() => this.open(), this.delayMs);
      this.delayMs = Math.min(this.delayMs * 2, 10000);
    };
  }

  receive(frame) {
    this.lastData = performance.now();
    if (this.state !== 'live') this.setState('live');
    if ((frame.type === 'ack' || frame.type === 'nack') && this.waiting.has(frame.id)) {
      this.waiting.get(frame.id)(frame);
      this.waiting.delete(frame.id);
      return;
    }
    this.dispatchEvent(new CustomEvent(frame.type, { detail: frame }));
  }

  // Resolves to null when the command was taken, else to the reason it was refused.
  send(frame) {
    return new Promise((resolve) => {
      if (this.socket?.readyState !== WebSocket.OPEN) { resolve('not connected'); return; }
      const id = this.nextId++;
      const timer = setTimeout(() => { this.waiting.delete(id); resolve('no reply'); }, replyTimeoutMs);
      this.waiting.set(id, (reply) => { clearTimeout(timer); resolve(reply.type === 'ack' ? null : reply.reason); });
      this.socket.send(JSON.stringify({ ...frame, id }));
    });
  }

  command(code) { return this.send({ type: 'command', code }); }

  checkStale() {
    if (this.state === 'live' && performance.now() - this.lastData > staleAfterMs) this.setState('stale');
  }

  setState(state) {
    if (state === this.state) return;
    this.state = state;
    this.dispatchEvent(new CustomEvent('connection', { detail: state }));
  }
}
