/*
 * Builds signed Nostr events from fixed keys, drives an io_context by hand and reads back the
 * state file a worker writes. The event makers all sign through one helper; the two chain builders
 * add the links between messages and leave encoding to trade_event. Both runners work on the
 * calling thread, so nothing on the executor advances between their calls. The file readers treat
 * an absent or unreadable file as empty, which lets a test poll them from the moment a worker
 * starts.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <fenwold/platform/fs/read.hpp>
#include <fenwold/platform/json/reader.hpp>
#include <fenwold/platform/nostr/event_builder.hpp>
#include <fenwold/platform/nostr/keys.hpp>
#include <fenwold_events/trade/payload.hpp>
#include <fenwold_events_codec/trade/encode.hpp>
#include <fenwold_nostr/client.hpp>

// Keys, events and runners shared by the worker's tests.
namespace ulvo::testing {

namespace nostr = fenwold::platform::nostr;
namespace trade = fenwold_events::trade;
using Type = trade::FenwoldTradeMessageType;

// `secret_hex` has to be a valid secret key, since the parse result is dereferenced unchecked.
inline nostr::Keys keys_of(std::string_view secret_hex) {
  return nostr::Keys(*nostr::SecretKey::parse(secret_hex));
}

// Made on the first call and kept until the program ends, so a TradeMessage may hold a pointer to
// the returned keys.
inline const nostr::Keys& buyer_keys() {
  static const nostr::Keys keys =
      keys_of("b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfef");
  return keys;
}
inline const nostr::Keys& seller_keys() {
  static const nostr::Keys keys =
      keys_of("0000000000000000000000000000000000000000000000000000000000000003");
  return keys;
}
// Being fixed, these are the same in a worker started as a separate process, so tests can address
// it and filter for its answers by public key.
inline const nostr::Keys& worker_keys() {
  static const nostr::Keys keys =
      keys_of("c90fdaa22168c234c4c6628b80dc1cd129024e088a67cc74020bbea63b14e5c9");
  return keys;
}

inline std::string buyer() { return buyer_keys().public_key().to_hex(); }
inline std::string seller() { return seller_keys().public_key().to_hex(); }

inline const std::string listing_d_tag = "AAAAAAAAAAAAAAAAAAAAAA";
inline const std::string farm_d_tag = "Zm9vYmFyYmF6cXV4MTIzNA";
// Kind, author and d tag, matching what listing_event signs when its defaults are used.
inline std::string listing_addr() { return "30402:" + seller() + ":" + listing_d_tag; }

// The caller gives the time, which is part of what the event id is computed from: the same content
// at another time is another event.
inline nostr::Event sign(const nostr::Keys& keys, nostr::EventBuilder builder,
                         nostr::Timestamp created_at) {
  return *builder.sign(keys, created_at);
}

// A listing by `keys` of their farm that passes the listing rules.
inline nostr::Event listing_event(nostr::Timestamp created_at,
                                  const std::string& d_tag = listing_d_tag,
                                  const nostr::Keys& keys = seller_keys()) {
  // The `p` and `a` tags follow the signer, so a listing signed with the buyer's keys refers to a
  // farm of the buyer's, not to the seller's.
  const std::string author = keys.public_key().to_hex();
  return sign(keys,
              {30402, "",
               {{"d", d_tag},
                {"p", author},
                {"a", "30340:" + author + ":" + farm_d_tag},
                {"title", "Eggs"},
                {"category", "eggs"},
                {"summary", "Fresh eggs"},
                {"fenwold:primary_bin", "A"},
                {"fenwold:bin", "A", "500", "g"},
                {"fenwold:price", "A", "0.01", "USD", "1", "g"},
                {"inventory", "10"},
                {"status", "active"},
                {"delivery", "pickup"},
                {"location", "Farm gate"}}},
              created_at);
}

inline nostr::Event farm_profile_event(nostr::Timestamp created_at) {
  return sign(seller_keys(), {0, R"({"name":"Hill Farm"})", {{"t", "fenwold:type:farm"}}},
              created_at);
}

// Its d tag is the one the `a` tag of the seller's listings names; with another tag the listing
// would refer to a different record.
inline nostr::Event farm_record_event(nostr::Timestamp created_at) {
  return sign(seller_keys(), {30340, R"({"name":"Hill Farm"})", {{"d", farm_d_tag}}}, created_at);
}

// One trade message as a signed event.
struct TradeMessage {
  // Not owned: the keys must outlive the message until trade_event has signed it.
  const nostr::Keys* author;
  std::string recipient;
  trade::FenwoldTradeMessagePayload payload;
  std::optional<std::string> order_id = std::nullopt;
  std::optional<std::string> listing_event_id = std::nullopt;
  // The id of the chain's first message, with `prev` the id of the one directly before; an opening
  // request has neither.
  std::optional<std::string> root = std::nullopt;
  std::optional<std::string> prev = std::nullopt;
  std::string address = listing_addr();
};

inline nostr::Event trade_event(const TradeMessage& message, nostr::Timestamp created_at) {
  std::optional<fenwold_events::FenwoldNostrEventPtr> pointer;
  if (message.listing_event_id) {
    pointer = fenwold_events::FenwoldNostrEventPtr{*message.listing_event_id, std::nullopt};
  }
  // The message type is taken from the payload itself, so the two cannot disagree.
  auto parts = fenwold_events_codec::trade::encode::trade_envelope_event_build(
      message.recipient, message.payload.message_type(), message.address, message.order_id,
      pointer, message.root, message.prev, message.payload);
  // Throwing ends the test at the message that failed to encode, instead of sending something else
  // in its place.
  if (!parts) {
    throw std::runtime_error("trade message does not encode: " + parts.error().message());
  }
  return sign(*message.author,
              {static_cast<nostr::Kind>(parts->kind), std::move(parts->content), parts->tags},
              created_at);
}

// An order from request to completion: request, question, answer,
// acceptance, delivery, acknowledged receipt; each message chained to the
// one before, one second apart from `start`.
struct OrderChain {
  // Parallel to `statuses`: both grow by one in each `add`, so an index means the same step in
  // either.
  std::vector<nostr::Event> events;
  std::vector<std::string> statuses;  // the order's status after each event
};

inline OrderChain order_chain(const std::string& order_id, const std::string& listing_event_id,
                              nostr::Timestamp start, const std::string& address = listing_addr()) {
  OrderChain chain;
  const auto add = [&](TradeMessage message, std::string status) {
    // The first message stays unlinked. Each later one gets the first event as root and the latest
    // as prev, so the third has root 0 and prev 1, counting from zero.
    if (!chain.events.empty()) {
      message.root = chain.events.front().id.to_hex();
      message.prev = chain.events.back().id.to_hex();
    }
    // Set here for every message, which is why the calls below leave both out.
    message.order_id = order_id;
    message.address = address;
    // The size is read before the push, so the six events are dated `start` to `start` + 5.
    chain.events.push_back(trade_event(message, start + chain.events.size()));
    chain.statuses.push_back(std::move(status));
  };
  // Bin "A" is the one listing_event offers.
  trade::FenwoldTradeOrder order{order_id, address, buyer(), seller(), {{"A", 2}}, {}};
  add({&buyer_keys(), seller(), trade::make_payload<Type::OrderRequest>(order), {},
       listing_event_id},
      "requested");
  add({&buyer_keys(), seller(), trade::make_payload<Type::Question>({"q1"})}, "questioned");
  // The answer takes the order back to "requested", so that status occurs twice in the chain and
  // alone does not tell which step was reached.
  add({&seller_keys(), buyer(), trade::make_payload<Type::Answer>({"q1"})}, "requested");
  add({&seller_keys(), buyer(), trade::make_payload<Type::OrderResponse>({true, std::nullopt})},
      "accepted");
  add({&seller_keys(), buyer(),
       trade::make_payload<Type::FulfillmentUpdate>(
           {trade::FenwoldTradeFulfillmentStatus::Delivered})},
      "fulfilled");
  add({&buyer_keys(), seller(), trade::make_payload<Type::Receipt>({true, 1})}, "completed");
  return chain;
}

// The seller's acceptance of the order `request` opens, a second after it,
// the delivery at `fulfilled_at` and the buyer's acknowledging receipt at
// `received_at`, each chained to the message before. Messages of one
// second sort by id, so with `receipt_id_first` the receipt's `at` is
// chosen to make its id sort before (true) or after (false) the
// fulfilment's.
inline std::vector<nostr::Event> delivery_of(const nostr::Event& request,
                                             const std::string& order_id,
                                             nostr::Timestamp fulfilled_at,
                                             nostr::Timestamp received_at,
                                             std::optional<bool> receipt_id_first = std::nullopt) {
  // Holds the three messages after the request; the request itself is not returned.
  std::vector<nostr::Event> answers;
  const auto chained = [&](TradeMessage message, nostr::Timestamp created_at) {
    message.order_id = order_id;
    message.root = request.id.to_hex();
    // The root stays the request throughout, while prev moves on: the acceptance follows the
    // request, the delivery the acceptance, the receipt the delivery.
    message.prev = (answers.empty() ? request : answers.back()).id.to_hex();
    return trade_event(message, created_at);
  };
  answers.push_back(chained(
      {&seller_keys(), buyer(), trade::make_payload<Type::OrderResponse>({true, std::nullopt})},
      request.created_at + 1));
  answers.push_back(chained({&seller_keys(), buyer(),
                             trade::make_payload<Type::FulfillmentUpdate>(
                                 {trade::FenwoldTradeFulfillmentStatus::Delivered})},
                            fulfilled_at));
  // A new `at` changes the content and with it the id, so each round draws another id until one
  // falls on the wanted side. Without a wish the receipt with `at` 1 is taken.
  for (std::uint64_t at = 1;; ++at) {
    nostr::Event receipt = chained(
        {&buyer_keys(), seller(), trade::make_payload<Type::Receipt>({true, at})}, received_at);
    // `answers.back()` is still the fulfilment here, as the receipt is added only once it fits.
    if (!receipt_id_first || (receipt.id < answers.back().id) == *receipt_id_first) {
      answers.push_back(std::move(receipt));
      return answers;
    }
  }
}

// Runs `task` on `io` until it finishes; throws after `limit`.
template <class T>
T run_task(boost::asio::io_context& io, boost::asio::awaitable<T> task,
           std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  // Empty until the task has returned, so it doubles as the finished flag. T cannot be void;
  // callers wrap such a task in one that returns a bool.
  std::optional<T> result;
  // `detached` discards an exception from the task, which then leaves `result` empty and shows up
  // as the time-out below.
  boost::asio::co_spawn(
      io,
      [&result, task = std::move(task)]() mutable -> boost::asio::awaitable<void> {
        result.emplace(co_await std::move(task));
      },
      boost::asio::detached);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!result && std::chrono::steady_clock::now() < deadline) {
    // An io_context that ran out of work stays stopped, and later runs return at once, until it is
    // restarted.
    io.restart();
    // One handler at a time, so the loop ends right after the one that sets `result` and leaves
    // other work for the next run.
    io.run_one_for(deadline - std::chrono::steady_clock::now());
  }
  if (!result) {
    throw std::runtime_error("the task did not finish in time");
  }
  return std::move(*result);
}

// Runs `io` until `done` holds; false when it still does not after `limit`.
inline bool run_until(boost::asio::io_context& io, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // `done` is asked before the clock, so a condition that already holds succeeds without running
  // `io`. A `done` that is always false just runs the executor for `limit`.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    io.restart();
    // Short slices, because `done` may depend on something no handler here reports, such as a file
    // written by another process.
    io.run_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The state file read as generic JSON, as the order watch reads it; null
// while there is no file.
inline fenwold::platform::json::Value state_file_json(const std::filesystem::path& path) {
  auto text = fenwold::platform::fs::read_file(path);
  if (!text) {
    return {};
  }
  auto value = fenwold::platform::json::parse(*text);
  // Text that does not parse gives the same null as a missing file, so a polling caller simply
  // looks again.
  return value ? std::move(*value) : fenwold::platform::json::Value();
}

// "state" → "orders" → the order → "status", or "" while there is none.
inline std::string order_status_in_file(const std::filesystem::path& path,
                                        const std::string& order_id) {
  // Kept in a local because the lookups below point into it. The first missing level gives a null
  // that carries down to the "" at the end.
  const auto file = state_file_json(path);
  const auto* state = file.find("state");
  const auto* orders = state ? state->find("orders") : nullptr;
  const auto* order = orders ? orders->find(order_id) : nullptr;
  const auto* status = order ? order->find("status") : nullptr;
  // A status that is not a string also counts as none.
  return status && status->if_string() ? *status->if_string() : "";
}

}  // namespace ulvo::testing
