'use strict';
// A scripted relay for fault tests, on 127.0.0.1.
//
//   node fault_relay.js --modules DIR --script JSON [--port N]
//
// DIR is the node_modules folder with `ws` that scripts/setup installed.
// The script is a JSON object; every key is optional:
//   events        events sent, in this order and unchecked, to every REQ
//   eose_delay_ms wait this long after the events before EOSE (default 0);
//                 null never sends EOSE
//   drop_after    drop the connection (no close frame) after this many
//                 events of a REQ
//   closed        answer every REQ with CLOSED and this message instead
//   ok            answer every EVENT with OK: {"accepted": bool, "message": text};
//                 null sends no answer
//   drop_on_event drop the connection when an EVENT arrives
//   events_file   a file of events, one JSON object a line, sent after
//                 `events` (for events too many or too long for the command
//                 line)
// With `upstream`, the relay stands in front of another one instead: each
// client gets a connection of its own to that relay, every message is
// passed on both ways, and the keys above are not used but these:
//   upstream          the relay's URL
//   notices_on_first_req  send this many NOTICEs after passing on the
//                     connection's first REQ
//   copies_per_event  send each EVENT of the relay this many times
//   withhold_eose     true: never pass on the relay's EOSE
//   strangers         [{"kinds": [...], "events": [...]}]: a REQ whose
//                     filter asks for one of the kinds is answered with
//                     the events first, unchecked
//   close_after_ms    this long after passing on a REQ, answer it with
//                     CLOSED (message `close_message`), send CLOSE for it
//                     to the relay and pass on nothing more of it
//   inject_on_first_req  texts sent as they are, each as one text frame,
//                     after passing on the connection's first REQ
//   oversized_notice_bytes  then a NOTICE of this many bytes
//   break_frame       after passing on the connection's first REQ, write
//                     one broken WebSocket frame: "rsv1" (a reserved bit
//                     set), "not_utf8" (a text frame that is not UTF-8),
//                     "fragmented_ping" or "huge_frame" (a header that
//                     announces 100 MB)
//   break_connections break only this many connections (default: all)
// The first line written to standard output is "port N"; each message
// received follows as "received JSON". The relay stops when standard input
// closes.

const path = require('node:path');
const { createRequire } = require('node:module');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const modules = option('--modules');
if (!modules) {
  process.stderr.write('fault_relay: --modules DIR is required\n');
  process.exit(2);
}
const { WebSocket, WebSocketServer } = createRequire(path.join(path.resolve(modules), 'loader.js'))('ws');
const script = JSON.parse(option('--script', '{}'));
const fs = require('node:fs');
const events = (script.events ?? []).concat(
  script.events_file === undefined
    ? []
    : fs.readFileSync(script.events_file, 'utf8').split('\n').filter(line => line !== '').map(line => JSON.parse(line)));
const eoseDelay = script.eose_delay_ms === undefined ? 0 : script.eose_delay_ms;
const okAnswer = script.ok === undefined ? { accepted: true, message: '' } : script.ok;

function answerReq(socket, subscriptionId) {
  if (script.closed !== undefined) {
    socket.send(JSON.stringify(['CLOSED', subscriptionId, script.closed]));
    return;
  }
  let sent = 0;
  for (const event of events) {
    if (script.drop_after !== undefined && sent === script.drop_after) {
      socket.terminate();
      return;
    }
    socket.send(JSON.stringify(['EVENT', subscriptionId, event]));
    sent += 1;
  }
  if (script.drop_after !== undefined && sent === script.drop_after) {
    socket.terminate();
    return;
  }
  if (eoseDelay !== null) {
    setTimeout(() => socket.send(JSON.stringify(['EOSE', subscriptionId])), eoseDelay);
  }
}

function answerEvent(socket, event) {
  if (script.drop_on_event) {
    socket.terminate();
    return;
  }
  if (okAnswer !== null) {
    socket.send(JSON.stringify(['OK', event.id, okAnswer.accepted, okAnswer.message]));
  }
}

// The strangers' events for a REQ whose filters ask for one of their kinds.
function strangersFor(filters) {
  const asked = new Set(filters.flatMap(filter => filter.kinds ?? []));
  return (script.strangers ?? [])
    .filter(entry => entry.kinds.some(kind => asked.has(kind)))
    .flatMap(entry => entry.events);
}

// Raw frames from the server, so unmasked, that a client must refuse.
const brokenFrames = {
  rsv1: [0xc1, 0x00],
  not_utf8: [0x81, 0x02, 0xc3, 0x28],
  fragmented_ping: [0x09, 0x00],
  huge_frame: [0x82, 127, 0x00, 0x00, 0x00, 0x00, 0x05, 0xf5, 0xe1, 0x00],
};
let brokenConnections = 0;

function breakFrame(socket) {
  if (script.break_frame === undefined) return;
  if (script.break_connections !== undefined && brokenConnections >= script.break_connections) return;
  brokenConnections += 1;
  socket._socket.write(Buffer.from(brokenFrames[script.break_frame]));
}

function fromUpstream(socket, text, closed) {
  let message;
  try {
    message = JSON.parse(text);
  } catch {
    return;
  }
  if (message[0] === 'EOSE' && script.withhold_eose) return;
  if ((message[0] === 'EVENT' || message[0] === 'EOSE') && closed.has(message[1])) return;
  const copies = message[0] === 'EVENT' ? script.copies_per_event ?? 1 : 1;
  for (let copy = 0; copy < copies; copy += 1) socket.send(text);
}

function closeLater(socket, upstream, subscriptionId, closed) {
  if (script.close_after_ms === undefined) return;
  closed.delete(subscriptionId);
  setTimeout(() => {
    if (closed.has(subscriptionId) || socket.readyState !== WebSocket.OPEN) return;
    closed.add(subscriptionId);
    socket.send(JSON.stringify(['CLOSED', subscriptionId, script.close_message ?? 'closed by the fault relay']));
    if (upstream.readyState === WebSocket.OPEN) upstream.send(JSON.stringify(['CLOSE', subscriptionId]));
  }, script.close_after_ms);
}

function toUpstream(socket, upstream, text, first, closed) {
  let message;
  try {
    message = JSON.parse(text);
  } catch {
    message = [];
  }
  if (message[0] === 'CLOSE') closed.add(message[1]);
  if (message[0] === 'REQ') {
    for (const event of strangersFor(message.slice(2))) {
      socket.send(JSON.stringify(['EVENT', message[1], event]));
    }
    closeLater(socket, upstream, message[1], closed);
  }
  upstream.send(text);
  if (message[0] === 'REQ' && first) {
    for (let notice = 0; notice < (script.notices_on_first_req ?? 0); notice += 1) {
      socket.send(JSON.stringify(['NOTICE', `notice ${notice}`]));
    }
    for (const injected of script.inject_on_first_req ?? []) socket.send(injected);
    if (script.oversized_notice_bytes !== undefined) {
      const frame = JSON.stringify(['NOTICE', '']);
      socket.send(frame.slice(0, -2) + 'x'.repeat(script.oversized_notice_bytes - frame.length) + '"]');
    }
    breakFrame(socket);
  }
}

function standInFront(socket) {
  const upstream = new WebSocket(script.upstream);
  const early = [];
  const closed = new Set();  // subscriptions closed on the client's side
  let requests = 0;
  const pass = text => {
    if (text.startsWith('["REQ"')) requests += 1;
    toUpstream(socket, upstream, text, requests === 1 && text.startsWith('["REQ"'), closed);
  };
  upstream.on('open', () => {
    for (const text of early.splice(0)) pass(text);
  });
  upstream.on('message', data => fromUpstream(socket, String(data), closed));
  upstream.on('close', () => socket.terminate());
  upstream.on('error', () => socket.terminate());
  socket.on('close', () => upstream.terminate());
  socket.on('message', data => {
    const text = String(data);
    process.stdout.write(`received ${text}\n`);
    if (upstream.readyState === WebSocket.OPEN) {
      pass(text);
    } else {
      early.push(text);
    }
  });
}

const server = new WebSocketServer({ host: '127.0.0.1', port: Number(option('--port', '0')) });
server.on('connection', socket => {
  if (script.upstream !== undefined) {
    standInFront(socket);
    return;
  }
  socket.on('message', data => {
    const text = String(data);
    process.stdout.write(`received ${text}\n`);
    let message;
    try {
      message = JSON.parse(text);
    } catch {
      socket.send(JSON.stringify(['NOTICE', 'invalid: not JSON']));
      return;
    }
    if (message[0] === 'REQ') answerReq(socket, message[1]);
    if (message[0] === 'EVENT') answerEvent(socket, message[1]);
  });
});
server.once('listening', () => process.stdout.write(`port ${server.address().port}\n`));

process.stdin.resume();
process.stdin.on('end', () => {
  for (const client of server.clients) client.terminate();
  server.close();
  process.exit(0);
});
