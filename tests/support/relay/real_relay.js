'use strict';
// Runs the third-party relay (@nostr-relay/*) on 127.0.0.1 for the tests.
//
//   node real_relay.js --modules DIR [--port N]
//
// DIR is the node_modules folder scripts/setup installed. Port 0 (the
// default) lets the system choose. The first line written to standard output
// is "port N". Standard input takes JSON lines that reach the relay's store
// or its subscribers without the relay's own checks, so tests can plant
// forged events:
//   ["store", event]      stored as given, answered "stored ID"
//   ["broadcast", event]  sent to matching subscriptions, answered "broadcast ID"
//   ["subscriptions"]     answered "subscriptions N": the long-lived
//                         subscriptions clients hold open (REQ not yet CLOSEd)
// The relay stops when standard input closes, so it never outlives its test.

const path = require('node:path');
const { createRequire } = require('node:module');
const readline = require('node:readline');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const modules = option('--modules');
if (!modules) {
  process.stderr.write('real_relay: --modules DIR is required\n');
  process.exit(2);
}
const load = createRequire(path.join(path.resolve(modules), 'loader.js'));
const { NostrRelay } = load('@nostr-relay/core');
const { Validator } = load('@nostr-relay/validator');
const { EventRepositorySqlite } = load('@nostr-relay/event-repository-sqlite');
const { LogLevel } = load('@nostr-relay/common');
const { WebSocketServer } = load('ws');

const quietLogger = {
  setLogLevel() {},
  debug() {},
  info() {},
  warn() {},
  error(message) { process.stderr.write(`real_relay: ${message}\n`); },
};

async function main() {
  const repository = new EventRepositorySqlite(':memory:');
  await repository.init();
  // No result caches: a test reads back what it has just written.
  const relay = new NostrRelay(repository, {
    logger: quietLogger,
    logLevel: LogLevel.ERROR,
    filterResultCacheTtl: 0,
    eventHandlingResultCacheTtl: 0,
  });
  const validator = new Validator();

  // Open subscriptions per connection, as the clients' REQ and CLOSE say.
  const openSubscriptions = new Map();
  const track = (socket, data) => {
    let message;
    try { message = JSON.parse(data); } catch { return; }
    if (!Array.isArray(message) || typeof message[1] !== 'string') return;
    const open = openSubscriptions.get(socket);
    if (message[0] === 'REQ') open.add(message[1]);
    if (message[0] === 'CLOSE') open.delete(message[1]);
  };

  const server = new WebSocketServer({ host: '127.0.0.1', port: Number(option('--port', '0')) });
  server.on('connection', (socket, request) => {
    relay.handleConnection(socket, request.socket.remoteAddress);
    openSubscriptions.set(socket, new Set());
    socket.on('message', async data => {
      track(socket, data);
      try {
        const message = await validator.validateIncomingMessage(data);
        await relay.handleMessage(socket, message);
      } catch (error) {
        socket.send(JSON.stringify(['NOTICE', error.message]));
      }
    });
    socket.on('close', () => {
      openSubscriptions.delete(socket);
      relay.handleDisconnect(socket);
    });
  });
  await new Promise(resolve => server.once('listening', resolve));
  process.stdout.write(`port ${server.address().port}\n`);

  const control = readline.createInterface({ input: process.stdin });
  control.on('line', async line => {
    if (line.trim() === '') return;
    const [command, event] = JSON.parse(line);
    if (command === 'subscriptions') {
      let count = 0;
      for (const open of openSubscriptions.values()) count += open.size;
      process.stdout.write(`subscriptions ${count}\n`);
    } else if (command === 'store') {
      await repository.upsert(event);
      process.stdout.write(`stored ${event.id}\n`);
    } else if (command === 'broadcast') {
      await relay.broadcast(event);
      process.stdout.write(`broadcast ${event.id}\n`);
    } else {
      process.stderr.write(`real_relay: unknown command ${command}\n`);
    }
  });
  control.on('close', async () => {
    for (const client of server.clients) client.terminate();
    server.close();
    await relay.destroy();
    process.exit(0);
  });
}

main().catch(error => {
  process.stderr.write(`real_relay: ${error.stack || error}\n`);
  process.exit(1);
});
