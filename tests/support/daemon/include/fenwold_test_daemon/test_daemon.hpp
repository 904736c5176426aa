#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/filter.hpp"

namespace fenwold::test_support {

// A stand-in for the platform daemon: JSON-RPC 2.0 over HTTP POST on
// 127.0.0.1, at any path. It keeps bridge jobs (in a state file when one is
// given, so they outlive a restart), signs each publish with the key of the
// session named in the request and delivers the event to its relays (an
// order request as the trade envelope to the seller, pointing at the
// listing its relays hold, when they hold it), and
// lists its signer sessions. Bridge methods need "Authorization: Bearer
// {token}"; "nip46.session.list" needs nothing. A test can script faults
// per method and read back every request it received.
//
//   auto daemon = TestDaemon::start({.relays = {relay.url()}});
//   const SessionKeys seller = (*daemon)->add_session({.role = "seller"});
//   (*daemon)->fail("bridge.status", DaemonFault::http_status(503));
//   ... run the client against (*daemon)->url() ...
//   (*daemon)->received()  // what arrived, in order
class TestDaemon;

// A scripted answer that replaces the daemon's own for a method.
struct DaemonFault {
  enum class Kind {
    HttpStatus,     // `status` with `body`
    RpcError,       // HTTP 200 with {"error": {code, message}}
    RawBody,        // HTTP 200 with `body` as it is (malformed JSON, odd shapes)
    Stall,          // no answer for `stall`, then the normal one
    CloseMidReply,  // headers promising a body, part of it, then the connection closes
  };

  Kind kind = Kind::RawBody;
  int status = 200;
  std::int64_t code = 0;
  std::string message{};
  std::string body{};
  std::chrono::milliseconds stall{0};

  static DaemonFault http_status(int status, std::string body = "");
  static DaemonFault rpc_error(std::int64_t code, std::string message);
  static DaemonFault raw_body(std::string body);
  static DaemonFault stall_for(std::chrono::milliseconds stall);
  static DaemonFault close_mid_reply();
};

// One session the daemon holds; its key signs what is published under it.
struct DaemonSessionSpec {
  std::string session_id{};  // generated when empty
  std::string role = "signer";
  std::vector<std::string> permissions{"sign_event"};
  std::vector<std::string> relays{"ws://127.0.0.1:1"};
  bool auth_required = false;
  bool authorized = true;
  std::optional<std::uint64_t> expires_in_secs{};
  // {provider_runtime_id, account_identity_id, provider_signer_session_id}
  std::optional<platform::json::Value> signer_authority{};
  std::string secret_key_hex{};  // generated when empty
};

// What add_session made: the ids and keys a test checks against.
struct DaemonSession {
  std::string session_id;
  std::string signer_pubkey;  // 64 lower-case hex digits
  std::string secret_key_hex;
};

// One request as it arrived.
struct ReceivedRequest {
  std::string method;                        // "" when the body was no request
  std::optional<std::string> authorization;  // the header's whole value
  std::string content_type;
  std::string body;
};

struct TestDaemonOptions {
  std::optional<std::string> bearer_token = std::string("test-bridge-token");
  std::vector<std::string> relays{};  // where publishes are delivered
  std::optional<std::filesystem::path> state_file{};
  bool bridge_ready = true;
  bool session_surface = true;  // offers "nip46.session.list"
  std::uint16_t port = 0;       // 0: any free port
};

class TestDaemon {
 public:
  // Listens on 127.0.0.1 before it returns; stops when destroyed.
  static std::expected<std::unique_ptr<TestDaemon>, std::string> start(TestDaemonOptions options);
  ~TestDaemon();
  TestDaemon(const TestDaemon&) = delete;
  TestDaemon& operator=(const TestDaemon&) = delete;

  std::uint16_t port() const;
  std::string url() const;  // "http://127.0.0.1:{port}/jsonrpc"

  DaemonSession add_session(DaemonSessionSpec spec);
  // Every later call of `method` ("*": of any method) gets `fault`.
  void fail(std::string_view method, DaemonFault fault);
  void clear_faults();
  void set_bridge_ready(bool ready);

  std::vector<ReceivedRequest> received() const;
  // The jobs kept, oldest first, as the daemon reports them.
  std::vector<platform::json::Value> jobs() const;

  struct State;

 private:
  explicit TestDaemon(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Sends a signed event to every relay and returns how many accepted it.
std::size_t deliver_event(const platform::nostr::Event& event,
                          const std::vector<std::string>& relays);

// The stored events matching `filter` on the relays, newest first; empty
// when none answers within a few seconds.
std::vector<platform::nostr::Event> fetch_events(const std::vector<std::string>& relays,
                                                 platform::nostr::Filter filter);

// The event with this id as the relay at `relay_url` serves it (its id and
// signature checked on the way in), or none after a few seconds.
std::optional<platform::nostr::Event> fetch_delivered_event(std::string_view relay_url,
                                                            std::string_view event_id_hex);

}  // namespace fenwold::test_support
