/*
 * Implements the daemon double and the relay helpers that tests use beside it. An HTTP server on
 * its own thread passes each POST to State::handle, which records it, applies a scripted fault if
 * there is one, and otherwise lets answer() dispatch the method. A publish checks the session,
 * looks for an earlier job with the same key, signs, delivers over a relay pool, and then stores
 * and saves a job. One mutex guards the state shared by the test and the server's threads;
 * publish() gives it up while relays are asked. Stored jobs are loaded before the server starts,
 * and stalled handlers are woken before it is joined.
 */
#include "fenwold_test_daemon/test_daemon.hpp"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <fmt/format.h>
#include <httplib.h>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/event_builder.hpp"
#include "fenwold/platform/nostr/filter.hpp"
#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold/platform/nostr/relay_pool.hpp"
#include "fenwold/platform/secret/hex.hpp"
#include "fenwold/platform/secret/secure_random.hpp"
#include "fenwold_events/listing.hpp"
#include "fenwold_events_codec/listing/encode.hpp"
#include "fenwold_events/trade/order.hpp"
#include "fenwold_events/trade/payload.hpp"
#include "fenwold_events_codec/trade/encode.hpp"
#include "fenwold_events_codec/trade/listing_address.hpp"

namespace fenwold::test_support {
namespace {

namespace json = platform::json;
namespace nostr = platform::nostr;
namespace trade = fenwold_events::trade;
namespace codec_decode = fenwold_events_codec::trade::decode;
namespace codec_encode = fenwold_events_codec::trade::encode;
using namespace std::chrono_literals;

// JSON-RPC defines -32601 itself and leaves -32000 to -32099 to servers, which is where the other
// two codes lie.
constexpr std::int64_t unauthorized = -32001;
constexpr std::int64_t method_not_found = -32601;
constexpr std::int64_t rejected = -32000;

// A method's refusal, carried out of a handler.
struct RpcRefusal {
  std::int64_t code;
  std::string message;
};

// The four publish methods: the kind each signs and the member holding the record.
struct PublishMethod {
  std::string_view method;
  nostr::Kind kind;
  // publish() looks this member up in the params and refuses the call unless it holds an object.
  std::string_view record_key;
};
// Kind 0 is replaceable and 30340 and 30402 are addressable, so relays keep the newest event of
// each; 3422 is a regular kind. event_of() compares with 30402 and publish() with 3422 as plain
// numbers, so a kind changed here must be changed there too.
constexpr PublishMethod publish_methods[] = {
    {"bridge.profile.publish", 0, "profile"},
    {"bridge.farm.publish", 30340, "farm"},
    {"bridge.listing.publish", 30402, "listing"},
    {"bridge.order.request", 3422, "order"},
};

// The result points into the constant table and stays valid. Null means that the method is not a
// publish, which answer() uses to tell unknown methods.
const PublishMethod* publish_method(std::string_view method) {
  for (const PublishMethod& entry : publish_methods) {
    if (entry.method == method) return &entry;
  }
  return nullptr;
}

}  // namespace

// Runs `body` with a pool of `relays` on an event loop of its own.
template <class Body>
void with_relays(const std::vector<std::string>& relays, Body body) {
  // The body never runs without relays, so callers return what they started with: no acceptances
  // or no events.
  if (relays.empty()) return;
  // The loop belongs to this call and is run below on the calling thread, so the function blocks
  // and its callers can use it as plain synchronous code.
  boost::asio::io_context io;
  nostr::RelayPool pool(io.get_executor());
  for (const std::string& relay : relays) (void)pool.add_relay(relay);
  pool.connect();
  // The coroutine refers to the pool and the body in this frame, which is valid because the loop
  // runs only inside run_for() below.
  boost::asio::co_spawn(
      io,
      [&]() -> boost::asio::awaitable<void> {
        // The outcome is not looked at: after five seconds the body runs anyway and its own
        // request reports the failure.
        co_await pool.wait_for_connection(5s);
        co_await body(pool);
        // With the pool shut down the loop can run out of work, so run_for() need not use its
        // whole time.
        pool.shutdown();
      },
      boost::asio::detached);
  // An upper bound for the whole exchange: up to 5s to connect and up to 5s for the caller's
  // request leave 5s to close.
  io.run_for(15s);
}

std::size_t deliver_event(const nostr::Event& event, const std::vector<std::string>& relays) {
  // Stays 0 when sending fails. The coroutine writes it by reference, which works because
  // with_relays() returns only after its loop has stopped.
  std::size_t accepted = 0;
  with_relays(relays, [&](nostr::RelayPool& pool) -> boost::asio::awaitable<void> {
    auto sent = co_await pool.send_event(event, 5s);
    if (sent) accepted = sent->accepted.size();
  });
  return accepted;
}

std::vector<nostr::Event> fetch_events(const std::vector<std::string>& relays,
                                       nostr::Filter filter) {
  std::vector<nostr::Event> found;
  with_relays(relays, [&](nostr::RelayPool& pool) -> boost::asio::awaitable<void> {
    // The filter is moved out, so the body can run once only. A failed fetch and a fetch without
    // matches both give an empty list.
    auto events = co_await pool.fetch_events(std::move(filter), 5s);
    if (events) found = std::move(*events);
  });
  return found;
}

namespace {

// Each byte gives two digits, so random_hex(8) is 16 characters long.
std::string random_hex(std::size_t bytes) {
  std::vector<std::uint8_t> random(bytes);
  (void)platform::secret::fill_secure_random(random);
  return platform::secret::to_hex(random);
}

// A missing member and one that is no string both become "", so the result of find() can be passed
// straight in. Callers treat "" as not given.
std::string text_of(const json::Value* value) {
  const std::string* text = value == nullptr ? nullptr : value->if_string();
  return text == nullptr ? std::string() : *text;
}

// The unsigned event of a record: a listing as the listing encoder lays it
// out, as the daemon does; any other record as its sorted JSON under its
// "d" tag.
std::expected<nostr::EventBuilder, RpcRefusal> event_of(const PublishMethod& method,
                                                        const json::Value& record) {
  // Decoding into the typed listing first means that a malformed record is refused before anything
  // is signed. The encoder then supplies both content and tags.
  if (method.kind == 30402) {
    auto listing = json::decode<fenwold_events::listing::FenwoldListing>(record);
    if (!listing) {
      return std::unexpected(RpcRefusal{rejected, "invalid listing: " + listing.error().message()});
    }
    auto parts =
        fenwold_events_codec::listing::encode::to_wire_parts_with_kind(*listing, method.kind);
    if (!parts) {
      return std::unexpected(RpcRefusal{rejected, "invalid listing: " + parts.error().message()});
    }
    return nostr::EventBuilder{.kind = method.kind, .content = std::move(parts->content),
                               .tags = std::move(parts->tags)};
  }
  // Sorted members make the content independent of the order in which the client wrote them.
  nostr::EventBuilder builder{.kind = method.kind, .content = json::write_compact_sorted(record),
                              .tags = {}};
  const std::string d_tag = text_of(record.find("d_tag"));
  if (!d_tag.empty()) builder.tags.push_back({"d", d_tag});
  return builder;
}

json::Value texts(const std::vector<std::string>& items) {
  json::Array array;
  for (const std::string& item : items) array.emplace_back(item);
  return json::Value(std::move(array));
}

// `object` must hold a JSON object. The first member with the key is changed in place and keeps
// its position; a new key goes to the end.
void set_member(json::Value& object, std::string_view key, json::Value value) {
  for (json::Member& member : *object.if_object()) {
    if (member.key == key) {
      member.value = std::move(value);
      return;
    }
  }
  object.if_object()->push_back({std::string(key), std::move(value)});
}

// The keys are the ones to sign with: when a key was generated, the spec's own secret_key_hex is
// still empty.
struct HeldSession {
  DaemonSessionSpec spec;
  nostr::Keys keys;
};

}  // namespace

// The makers fill in only the fields their kind uses; the rest keep the defaults of DaemonFault.
DaemonFault DaemonFault::http_status(int status, std::string body) {
  return {.kind = Kind::HttpStatus, .status = status, .body = std::move(body)};
}
DaemonFault DaemonFault::rpc_error(std::int64_t code, std::string message) {
  return {.kind = Kind::RpcError, .code = code, .message = std::move(message)};
}
DaemonFault DaemonFault::raw_body(std::string body) {
  return {.kind = Kind::RawBody, .body = std::move(body)};
}
DaemonFault DaemonFault::stall_for(std::chrono::milliseconds stall) {
  return {.kind = Kind::Stall, .stall = stall};
}
DaemonFault DaemonFault::close_mid_reply() { return {.kind = Kind::CloseMidReply}; }

// Lives on the heap at a fixed address, because the server's handler keeps a plain pointer to it.
struct TestDaemon::State {
  TestDaemonOptions options;
  httplib::Server server;
  std::thread thread;
  // The port really bound; options.port may still be 0.
  std::uint16_t port = 0;

  // Mutable so that const readers such as fault_for() can lock it. It is not recursive:
  // bridge_status(), session_list(), job_status() and save_jobs() expect the caller to hold it and
  // do not lock it themselves.
  mutable std::mutex mutex;
  std::condition_variable stopping_changed;
  bool stopping = false;
  std::vector<HeldSession> sessions;
  // The transparent comparison lets a string_view be looked up without building a string.
  std::map<std::string, DaemonFault, std::less<>> faults;
  std::vector<ReceivedRequest> received;
  std::vector<json::Value> jobs;
  // The method is part of the key, so one client key used for a farm and for a listing stands for
  // two jobs.
  std::vector<std::pair<std::string, std::string>> idempotency;  // (method:key, job id)
  // Of two replaceable events with one creation second a relay keeps the
  // lower id, so an edit published straight after the last one could be
  // dropped: every event this daemon signs is at least a second later than
  // the one before.
  nostr::Timestamp last_created_at = 0;

  std::optional<DaemonFault> fault_for(std::string_view method) const {
    std::lock_guard lock(mutex);
    // A fault for the exact method wins over "*". The result is a copy, so the lock is free again
    // while the fault is carried out. A body that was no request has the method "", which "*" also
    // covers.
    if (auto found = faults.find(method); found != faults.end()) return found->second;
    if (auto any = faults.find("*"); any != faults.end()) return any->second;
    return std::nullopt;
  }

  // Waits for `duration` or until the daemon stops, whichever is first.
  void pause(std::chrono::milliseconds duration) {
    // The lock is released during the wait, so other requests go on. The predicate is tested
    // first, so a daemon already stopping does not wait at all.
    std::unique_lock lock(mutex);
    stopping_changed.wait_for(lock, duration, [this] { return stopping; });
  }

  void load_jobs() {
    // A state file that does not exist yet is a normal first start with no jobs.
    if (!options.state_file || !std::filesystem::exists(*options.state_file)) return;
    std::ifstream file(*options.state_file);
    std::stringstream text;
    text << file.rdbuf();
    auto document = json::parse(text.str());
    // Text that is not a JSON object counts as no stored state, and the daemon starts empty.
    if (!document || document->if_object() == nullptr) return;
    if (const json::Value* stored = document->find("jobs"); stored && stored->if_array()) {
      // A copy of each job, since it is changed before it is kept. publish() writes the flag as
      // false; after a restart it reads true, and the next save writes it back that way.
      for (json::Value job : *stored->if_array()) {
        set_member(job, "recovered_after_restart", json::Value(true));
        jobs.push_back(std::move(job));
      }
    }
    // With the keys restored, a request repeated after a restart still finds its first job.
    if (const json::Value* keys = document->find("idempotency"); keys && keys->if_object()) {
      for (const json::Member& member : *keys->if_object()) {
        idempotency.emplace_back(member.key, text_of(&member.value));
      }
    }
  }

  // Whole-file rewrite through a temporary sibling, so a crash keeps the old jobs.
  void save_jobs() const {
    if (!options.state_file) return;
    json::Object keys;
    // Stored as an object from `method:key` to job id, the form load_jobs() reads back.
    for (const auto& [key, id] : idempotency) keys.push_back({key, json::Value(id)});
    const json::Value document(json::Object{
        {"jobs", json::Value(json::Array(jobs.begin(), jobs.end()))},
        {"idempotency", json::Value(std::move(keys))},
    });
    const std::filesystem::path temporary = options.state_file->string() + ".tmp";
    {
      // The inner block closes the stream, so the text is written out before the rename puts the
      // file in place.
      std::ofstream file(temporary, std::ios::trunc);
      file << json::write_pretty(document);
    }
    // The temporary file is in the same directory, so the rename stays within one file system and
    // replaces the old file in one step.
    std::filesystem::rename(temporary, *options.state_file);
  }

  // bridge.status reports this list, so it has to agree with what answer() accepts, including the
  // optional session method.
  std::vector<std::string> methods() const {
    std::vector<std::string> names{"bridge.status", "bridge.job.status", "bridge.job.list"};
    for (const PublishMethod& entry : publish_methods) names.emplace_back(entry.method);
    if (options.session_surface) names.emplace_back("nip46.session.list");
    return names;
  }

  json::Value bridge_status() const {
    std::uint64_t published = 0, failed = 0;
    for (const json::Value& job : jobs) {
      const std::string status = text_of(job.find("status"));
      // Each comparison adds 0 or 1: a job with status "failed" raises only the second count.
      published += status == "published";
      failed += status == "failed";
    }
    // Retained and accepted jobs are the same number because no job is ever removed; the retention
    // of 1000 is only reported.
    return json::Value(json::Object{
        {"enabled", json::Value(true)},
        {"ready", json::Value(options.bridge_ready)},
        {"auth_mode", json::Value("bearer")},
        {"signer_mode", json::Value("nip46")},
        {"default_signer_mode", json::Value("nip46")},
        {"supported_signer_modes", texts({"nip46"})},
        {"available_nip46_signer_sessions", json::Value(sessions.size())},
        {"relay_count", json::Value(options.relays.size())},
        {"job_status_retention", json::Value(1000)},
        {"retained_jobs", json::Value(jobs.size())},
        {"accepted_jobs", json::Value(jobs.size())},
        {"published_jobs", json::Value(published)},
        {"failed_jobs", json::Value(failed)},
        {"recovered_failed_jobs", json::Value(0)},
        {"methods", texts(methods())},
    });
  }

  json::Value session_list() const {
    json::Array list;
    for (const HeldSession& held : sessions) {
      json::Object session{
          {"session_id", json::Value(held.spec.session_id)},
          {"role", json::Value(held.spec.role)},
          {"client_pubkey", json::Value(std::string(64, 'c'))},
          {"signer_pubkey", json::Value(held.keys.public_key().to_hex())},
          {"relays", texts(held.spec.relays)},
          {"permissions", texts(held.spec.permissions)},
          {"auth_required", json::Value(held.spec.auth_required)},
          {"authorized", json::Value(held.spec.authorized)},
      };
      // Optional members are left out when unset, not sent as null.
      if (held.spec.expires_in_secs) {
        session.push_back({"expires_in_secs", json::Value(*held.spec.expires_in_secs)});
      }
      if (held.spec.signer_authority) {
        session.push_back({"signer_authority", *held.spec.signer_authority});
      }
      list.emplace_back(std::move(session));
    }
    return json::Value(std::move(list));
  }

  std::expected<json::Value, RpcRefusal> job_status(const json::Value* params) const {
    // Without params or a job_id the search is for "", and the refusal then shows an empty id.
    const std::string id = text_of(params == nullptr ? nullptr : params->find("job_id"));
    for (const json::Value& job : jobs) {
      if (text_of(job.find("job_id")) == id) return job;
    }
    return std::unexpected(RpcRefusal{rejected, "unknown bridge job: " + id});
  }

  // Signs the record under the named session and delivers it; the lock is
  // not held while the relays are asked.
  std::expected<json::Value, RpcRefusal> publish(const PublishMethod& method,
                                                 const json::Value* params,
                                                 std::unique_lock<std::mutex>& lock) {
    // The checks run from the params to the session, its rights and the record, all before the
    // search for an earlier job. A repeated key therefore does not get around a session that may
    // not sign.
    if (params == nullptr || params->if_object() == nullptr) {
      return std::unexpected(RpcRefusal{rejected, "params must be an object"});
    }
    const std::string session_id = text_of(params->find("signer_session_id"));
    const auto held = std::find_if(sessions.begin(), sessions.end(), [&](const HeldSession& s) {
      return s.spec.session_id == session_id;
    });
    if (held == sessions.end()) {
      return std::unexpected(
          RpcRefusal{rejected, fmt::format("unknown signer session `{}`", session_id)});
    }
    if (!held->spec.authorized) {
      return std::unexpected(
          RpcRefusal{rejected, fmt::format("signer session `{}` is not authorized", session_id)});
    }
    // Either the general "sign_event" or the form for one kind is enough: for a farm that is
    // "sign_event:30340".
    const std::string allowed_kind = fmt::format("sign_event:{}", method.kind);
    if (std::ranges::none_of(held->spec.permissions, [&](const std::string& permission) {
          return permission == "sign_event" || permission == allowed_kind;
        })) {
      return std::unexpected(RpcRefusal{
          rejected,
          fmt::format("signer session `{}` may not sign kind {}", session_id, method.kind)});
    }
    const json::Value* record = params->find(method.record_key);
    if (record == nullptr || record->if_object() == nullptr) {
      return std::unexpected(
          RpcRefusal{rejected, fmt::format("params need the `{}` record", method.record_key)});
    }
    const std::string key = text_of(params->find("idempotency_key"));
    // An empty or missing key means no deduplication, and each such call publishes again.
    if (!key.empty()) {
      const std::string scoped = std::string(method.method) + ":" + key;
      for (const auto& [known, id] : idempotency) {
        if (known != scoped) continue;
        for (const json::Value& job : jobs) {
          // The earlier job is returned as it is, whether it was published or failed, and the new
          // record is not compared with the old one. A key whose job is not held falls through to
          // a new publish.
          if (text_of(job.find("job_id")) == id) {
            return json::Value(json::Object{{"deduplicated", json::Value(true)}, {"job", job}});
          }
        }
      }
    }

    auto built = event_of(method, *record);
    if (!built) return std::unexpected(std::move(built).error());
    // Everything needed from the shared state is copied before the lock is released: add_session()
    // may then grow the vector, which would leave `held` dangling.
    const nostr::Keys keys = held->keys;
    const std::string signer_pubkey = keys.public_key().to_hex();
    const std::vector<std::string> relays = options.relays;
    const std::string d_tag = text_of(record->find("d_tag"));
    // Chosen under the lock, so overlapping publishes get different seconds. With the clock
    // standing at 100, three publishes get 100, 101 and 102; once the clock reads 110 the next one
    // gets 110.
    last_created_at = std::max(nostr::unix_time_now(), last_created_at + 1);
    const nostr::Timestamp created_at = last_created_at;

    // An order asks the relays twice, once for the listing and once to deliver, and each exchange
    // may take up to 15s. Status calls can be answered meanwhile.
    lock.unlock();
    nostr::EventBuilder builder = std::move(*built);
    if (method.kind == 3422) {
      // Without a result the builder made from the plain record stays in use.
      if (auto request = order_request_parts(*record, relays)) builder = std::move(*request);
    }
    auto event = builder.sign(keys, created_at);
    const std::size_t acknowledged = event ? deliver_event(*event, relays) : 0;
    // Taken again before the jobs are touched. A signing failure returns below and leaves no job
    // behind.
    lock.lock();
    if (!event) return std::unexpected(RpcRefusal{rejected, "signing failed"});

    // One relay is enough: 1 of 3 gives "published" and "1/3 relays acknowledged", while 0 of 3,
    // or no relays at all, gives "failed".
    const bool published = acknowledged > 0;
    json::Object job{
        {"job_id", json::Value("job-" + random_hex(8))},
        {"command", json::Value(method.method)},
        {"status", json::Value(published ? "published" : "failed")},
        {"terminal", json::Value(true)},
        {"recovered_after_restart", json::Value(false)},
        {"requested_at_unix", json::Value(event->created_at)},
        {"completed_at_unix", json::Value(nostr::unix_time_now())},
        {"signer_mode", json::Value("nip46")},
        {"signer_session_id", json::Value(session_id)},
        {"event_kind", json::Value(method.kind)},
        {"event_id", json::Value(event->id.to_hex())},
    };
    // The address has the form kind:pubkey:d, so a record without a d_tag gets none.
    if (!d_tag.empty()) {
      job.push_back(
          {"event_addr", json::Value(fmt::format("{}:{}:{}", method.kind, signer_pubkey, d_tag))});
    }
    job.insert(job.end(), {
        {"delivery_policy", json::Value("any")},
        {"relay_count", json::Value(relays.size())},
        {"acknowledged_relay_count", json::Value(acknowledged)},
        {"required_acknowledged_relay_count", json::Value(1)},
        {"attempt_count", json::Value(1)},
        {"relay_outcome_summary",
         json::Value(fmt::format("{}/{} relays acknowledged", acknowledged, relays.size()))},
    });
    json::Value stored(std::move(job));
    jobs.push_back(stored);
    // Noted only once the job is in the list, so that a known key leads to a job.
    if (!key.empty()) {
      idempotency.emplace_back(std::string(method.method) + ":" + key,
                               text_of(stored.find("job_id")));
    }
    // Saved after both lists have changed, so the file holds the job together with its key.
    save_jobs();
    return json::Value(json::Object{{"deduplicated", json::Value(false)}, {"job", stored}});
  }

  // An order request as the daemon publishes it: the trade envelope to the
  // seller, pointing at the newest event of the listing its relays hold.
  // None when the order does not decode or the listing is not found, and
  // the record is then published as it came.
  static std::optional<nostr::EventBuilder> order_request_parts(
      const json::Value& record, const std::vector<std::string>& relays) {
    // The function is static and uses only its arguments, which is why publish() can call it with
    // the lock released.
    auto order = json::decode<trade::FenwoldTradeOrder>(record, json::ReadPath::buffered);
    if (!order) return std::nullopt;
    auto address = codec_decode::FenwoldTradeListingAddress::parse(order->listing_addr);
    if (!address) return std::nullopt;
    auto seller = nostr::PublicKey::parse(address->seller_pubkey);
    if (!seller) return std::nullopt;
    nostr::Filter filter;
    // Kind, author and d tag together name one addressable listing.
    filter.kinds.push_back(static_cast<nostr::Kind>(address->kind));
    filter.authors.push_back(*seller);
    filter.tags['d'].push_back(address->d_tag);
    const std::vector<nostr::Event> listings = fetch_events(relays, std::move(filter));
    if (listings.empty()) return std::nullopt;
    // fetch_events() gives the newest event first, so the front is the current version of the
    // listing.
    const fenwold_events::FenwoldNostrEventPtr pointer{listings.front().id.to_hex(), std::nullopt};
    // Copied out because the order is moved into the payload within the same call, where the order
    // of evaluating arguments is not fixed.
    const std::string order_id = order->order_id;
    const std::string listing_addr = order->listing_addr;
    auto parts = codec_encode::trade_envelope_event_build(
        address->seller_pubkey, trade::FenwoldTradeMessageType::OrderRequest, listing_addr,
        order_id, pointer, std::nullopt, std::nullopt,
        trade::make_payload<trade::FenwoldTradeMessageType::OrderRequest>(std::move(*order)));
    if (!parts) return std::nullopt;
    return nostr::EventBuilder{static_cast<nostr::Kind>(parts->kind), std::move(parts->content),
                               std::move(parts->tags)};
  }
  // The answer to one request, faults aside.
  json::Value answer(const json::Value& request, const httplib::Request& http) {
    const json::Value* id = request.find("id");
    const std::string method = text_of(request.find("method"));
    const json::Value* params = request.find("params");
    // Wraps either outcome in a JSON-RPC envelope with the request's own id, or null when it had
    // none.
    auto reply = [&](std::expected<json::Value, RpcRefusal> outcome) {
      json::Object members{{"jsonrpc", json::Value("2.0")}, {"id", id ? *id : json::Value()}};
      if (outcome) {
        members.push_back({"result", std::move(*outcome)});
      } else {
        members.push_back({"error", json::Value(json::Object{
                                        {"code", json::Value(outcome.error().code)},
                                        {"message", json::Value(outcome.error().message)}})});
      }
      return json::Value(std::move(members));
    };

    // Held for the whole dispatch. publish() receives the lock itself so that it can release it
    // for a time and return with it held.
    std::unique_lock lock(mutex);
    // Handled before the token check, because this method needs no token. When it is switched off
    // it looks like an unknown method.
    if (method == "nip46.session.list") {
      if (!options.session_surface) {
        return reply(std::unexpected(RpcRefusal{method_not_found, "method not found"}));
      }
      return reply(session_list());
    }
    const bool known = method == "bridge.status" || method == "bridge.job.status" ||
                       method == "bridge.job.list" || publish_method(method) != nullptr;
    // Comes before the token check, so an unknown method gets -32601 even with a wrong token.
    if (!known) return reply(std::unexpected(RpcRefusal{method_not_found, "method not found"}));
    // A daemon set up without a token refuses all bridge methods; it does not open them.
    if (!options.bearer_token ||
        http.get_header_value("Authorization") != "Bearer " + *options.bearer_token) {
      return reply(std::unexpected(RpcRefusal{unauthorized, "bridge bearer token rejected"}));
    }
    if (method == "bridge.status") return reply(bridge_status());
    if (method == "bridge.job.status") return reply(job_status(params));
    if (method == "bridge.job.list") {
      return reply(json::Value(json::Array(jobs.begin(), jobs.end())));
    }
    // The pointer cannot be null here: the method is known and the three that are no publishes
    // have returned above.
    return reply(publish(*publish_method(method), params, lock));
  }

  void handle(const httplib::Request& http, httplib::Response& response) {
    auto request = json::parse(http.body);
    // The method stays "" unless the body is a JSON object with a string there; the test can see
    // such requests too.
    const std::string method =
        request && request->if_object() ? text_of(request->find("method")) : std::string();
    {
      // Recorded before faults are looked up, so requests that get a fault are listed as well. The
      // block ends the lock before fault_for() takes the same mutex.
      std::lock_guard lock(mutex);
      received.push_back({method,
                          http.has_header("Authorization")
                              ? std::optional(http.get_header_value("Authorization"))
                              : std::nullopt,
                          http.get_header_value("Content-Type"), http.body});
    }
    std::optional<DaemonFault> fault = fault_for(method);
    if (fault && fault->kind == DaemonFault::Kind::Stall) {
      pause(fault->stall);
      // With the fault cleared, the request goes on to its normal answer once the wait is over.
      fault.reset();
    }
    if (fault) {
      switch (fault->kind) {
        case DaemonFault::Kind::HttpStatus:
          response.status = fault->status;
          response.set_content(fault->body, "application/json");
          return;
        case DaemonFault::Kind::RpcError: {
          // The id is always 1 here, whatever the request carried.
          const json::Value body(json::Object{
              {"jsonrpc", json::Value("2.0")},
              {"id", json::Value(1)},
              {"error", json::Value(json::Object{{"code", json::Value(fault->code)},
                                                 {"message", json::Value(fault->message)}})}});
          response.set_content(json::write_compact(body), "application/json");
          return;
        }
        case DaemonFault::Kind::RawBody:
          response.set_content(fault->body, "application/json");
          return;
        case DaemonFault::Kind::CloseMidReply:
          // 64 bytes are promised, 17 are written, and returning false makes the server drop the
          // connection, so the client sees a body that ends early.
          response.set_content_provider(
              64, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
                sink.write("{\"jsonrpc\":\"2.0\",", 17);
                return false;
              });
          return;
        // Not reached, since a stall was cleared above; it keeps the switch complete for all
        // kinds.
        case DaemonFault::Kind::Stall:
          break;
      }
    }
    // Valid JSON that is no object, such as an array, gets the parse error too. Faults come first,
    // so they also apply to malformed bodies.
    if (!request || request->if_object() == nullptr) {
      response.set_content(
          R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})",
          "application/json");
      return;
    }
    response.set_content(json::write_compact(answer(*request, http)), "application/json");
  }
};

TestDaemon::TestDaemon(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::expected<std::unique_ptr<TestDaemon>, std::string> TestDaemon::start(
    TestDaemonOptions options) {
  auto state = std::make_unique<State>();
  state->options = std::move(options);
  // No other thread exists yet, so the jobs are read without the lock.
  state->load_jobs();
  // Stays valid when the unique_ptr is moved into the TestDaemon, as only the pointer's owner
  // changes.
  State* raw = state.get();
  state->server.Post(".*", [raw](const httplib::Request& request, httplib::Response& response) {
    raw->handle(request, response);
  });
  // The two bind calls report differently: one returns the port chosen, the other only success,
  // which is turned into the requested port or -1.
  const int port = state->options.port == 0
                       ? state->server.bind_to_any_port("127.0.0.1")
                       : (state->server.bind_to_port("127.0.0.1", state->options.port)
                              ? state->options.port
                              : -1);
  if (port <= 0) return std::unexpected(std::string("the test daemon could not bind 127.0.0.1"));
  state->port = static_cast<std::uint16_t>(port);
  // Listening blocks, so it has a thread of its own. The wait that follows makes sure the server
  // is running when the caller gets the daemon.
  state->thread = std::thread([raw] { raw->server.listen_after_bind(); });
  while (!state->server.is_running()) std::this_thread::sleep_for(1ms);
  // Plain `new`, because the constructor is private and make_unique could not reach it.
  return std::unique_ptr<TestDaemon>(new TestDaemon(std::move(state)));
}

TestDaemon::~TestDaemon() {
  {
    // Setting the flag under the mutex keeps a handler that is just about to wait from missing the
    // wake-up.
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->stopping_changed.notify_all();
  // Comes after the wake-up: a handler in a long stall would otherwise hold up the join until its
  // time was over. The join must finish before the state the handlers use is destroyed.
  state_->server.stop();
  state_->thread.join();
}

// Needs no lock, since the port does not change after start().
std::uint16_t TestDaemon::port() const { return state_->port; }

std::string TestDaemon::url() const {
  return fmt::format("http://127.0.0.1:{}/jsonrpc", state_->port);
}

DaemonSession TestDaemon::add_session(DaemonSessionSpec spec) {
  if (spec.session_id.empty()) spec.session_id = "session-" + random_hex(6);
  // A given key must parse; the tests use this to sign with a key they already know.
  auto secret = spec.secret_key_hex.empty() ? nostr::SecretKey::generate().value()
                                            : nostr::SecretKey::parse(spec.secret_key_hex).value();
  nostr::Keys keys(std::move(secret));
  // Filled before the spec and the keys are moved into the list. The secret is read from the keys,
  // so a generated one reaches the test too.
  DaemonSession made{spec.session_id, keys.public_key().to_hex(),
                     std::string(keys.secret_key().to_hex().view())};
  std::lock_guard lock(state_->mutex);
  state_->sessions.push_back({std::move(spec), std::move(keys)});
  return made;
}

void TestDaemon::fail(std::string_view method, DaemonFault fault) {
  std::lock_guard lock(state_->mutex);
  // A second fault for the same method replaces the first, and it stays in force until
  // clear_faults().
  state_->faults.insert_or_assign(std::string(method), std::move(fault));
}

void TestDaemon::clear_faults() {
  std::lock_guard lock(state_->mutex);
  state_->faults.clear();
}

void TestDaemon::set_bridge_ready(bool ready) {
  std::lock_guard lock(state_->mutex);
  // Only the `ready` member of bridge.status changes; publishes are handled the same either way.
  state_->options.bridge_ready = ready;
}

std::vector<ReceivedRequest> TestDaemon::received() const {
  // The copy is made under the lock, so the test can read it while more requests arrive.
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

std::vector<json::Value> TestDaemon::jobs() const {
  std::lock_guard lock(state_->mutex);
  return state_->jobs;
}

std::optional<nostr::Event> fetch_delivered_event(std::string_view relay_url,
                                                  std::string_view event_id_hex) {
  auto id = nostr::EventId::parse(event_id_hex);
  // A malformed id gives none at once, without asking the relay.
  if (!id) return std::nullopt;
  nostr::Filter filter;
  filter.ids = {*id};
  std::vector<nostr::Event> found = fetch_events({std::string(relay_url)}, std::move(filter));
  if (found.empty()) return std::nullopt;
  return found.front();
}

}  // namespace fenwold::test_support
