// Against the third-party relay: what this layer sends it must accept, and
// what it hands back must be checked before anything trusts it.
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fmt/format.h>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/bech32.hpp"
#include "fenwold/platform/nostr/event_json.hpp"
#include "fenwold_nostr/client.hpp"
#include "fenwold_nostr/events.hpp"
#include "fenwold_test_relay/test_relay.hpp"
#include "run_task.hpp"

namespace fenwold_nostr {
namespace {

namespace nostr = fenwold::platform::nostr;
using client::FenwoldNostrClient;
using fenwold::test_support::TestRelay;
using testing::run_task;

// Runs the client against a relay started afresh for each test, checking both what the relay
// accepts from it and what the client lets through on the way back. The fixture starts the relay,
// then connects a client signing as the seller; coroutines are driven to completion on one
// io_context by run_task, so nothing progresses between those calls. Genuine events travel through
// the client, while forged ones are planted over the relay's line commands. Live tests take a
// notification receiver, subscribe, wait for the end of stored events and then look at the next
// event.
constexpr std::chrono::seconds fetch_timeout{10};
const fenwold::platform::clock::SystemClock system_clock;

// The parse result is dereferenced unchecked, so `secret_hex` must be a valid secret key, as the
// literals of the fixture are.
nostr::Keys keys_of(std::string_view secret_hex) {
  return nostr::Keys(*nostr::SecretKey::parse(secret_hex));
}

// The event is already JSON and goes in unquoted; `command` is quoted but not escaped, so it must
// be a plain word. With "store" the line reads ["store",{...}].
std::string stored_line(const nostr::Event& event, std::string_view command) {
  return fmt::format(R"(["{}",{}])", command,
                     fenwold::platform::json::write_compact(nostr::event_to_json(event)));
}

class RealRelayTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running. The relay has to be in place before
  // connected_client, which reads its URL.
  void SetUp() override {
    auto started = TestRelay::start_real();
    ASSERT_TRUE(started.has_value()) << started.error();
    relay_.emplace(std::move(*started));
    client_ = connected_client(seller_);
  }

  FenwoldNostrClient connected_client(
      const nostr::Keys& keys, const fenwold::platform::clock::Clock& clock = system_clock) {
    FenwoldNostrClient nostr_client(io_.get_executor(), keys, clock);
    // EXPECT is used because ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_TRUE(nostr_client.pool().add_relay(relay_->url()).has_value());
    nostr_client.pool().connect();
    run_task(io_, wait_connected(nostr_client));
    return nostr_client;
  }

  // Returns a bool because run_task keeps the result in a std::optional, which cannot hold void.
  // The value is true even when the wait ran out, so it says nothing about the connection.
  static boost::asio::awaitable<bool> wait_connected(FenwoldNostrClient nostr_client) {
    co_await nostr_client.pool().wait_for_connection(std::chrono::seconds(10));
    co_return true;
  }

  // Signs as the seller through client_. The check covers the send as a whole; which relays took
  // the event is left to the caller, in `accepted` and `failed`.
  nostr::SendOutput publish(const nostr::EventBuilder& builder) {
    auto sent = run_task(io_, client_->send_event_builder(builder));
    EXPECT_TRUE(sent.has_value()) << sent.error().message();
    return *sent;
  }

  std::vector<nostr::Event> fetch(nostr::Filter filter) {
    auto events = run_task(io_, client_->fetch_events(std::move(filter), fetch_timeout));
    EXPECT_TRUE(events.has_value()) << events.error().message();
    // A failed fetch is recorded above and then yields an empty list, so the caller's own checks
    // still run.
    return events.value_or(std::vector<nostr::Event>{});
  }

  // Plants an event in the relay's store without the relay's own checks.
  void store(const nostr::Event& event) {
    ASSERT_TRUE(relay_->send_line(stored_line(event, "store")).has_value());
    // Waiting for the relay to confirm this very id ensures that a following fetch finds the event
    // stored. A failed ASSERT here leaves this helper, not the calling test.
    ASSERT_TRUE(relay_->wait_for_line("stored " + event.id.to_hex()).has_value());
  }

  // Keeps order and duplicates, so an ElementsAre check on the result also catches an event
  // delivered twice.
  static std::vector<std::string> ids_of(const std::vector<nostr::Event>& events) {
    std::vector<std::string> ids;
    for (const nostr::Event& event : events) {
      ids.push_back(event.id.to_hex());
    }
    return ids;
  }

  // Events whose id or signature a relay could not have checked.
  nostr::Event forged_signature(const nostr::Event& valid) {
    nostr::Event forged = valid;
    std::array<std::uint8_t, nostr::Signature::size> sig{};
    std::copy(valid.sig.bytes().begin(), valid.sig.bytes().end(), sig.begin());
    // One flipped bit spoils the signature while the id still matches the content, so checking the
    // id alone would not reject this event.
    sig[5] ^= 0x01;
    forged.sig = nostr::Signature(sig);
    return forged;
  }
  nostr::Event forged_content(const nostr::Event& valid) {
    nostr::Event forged = valid;
    // The id and signature stay as they were and still fit each other, so the change shows only
    // when the id is computed again from the content.
    forged.content += " (altered)";
    return forged;
  }

  // Declared first so that it is destroyed last, after the client and the relay that depend on it.
  boost::asio::io_context io_;
  std::optional<TestRelay> relay_;
  const nostr::Keys seller_ =
      keys_of("0000000000000000000000000000000000000000000000000000000000000003");
  const nostr::Keys buyer_ =
      keys_of("b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfef");
  // Optional because it can be built only in SetUp, once the relay's URL is known.
  std::optional<FenwoldNostrClient> client_;
};

TEST_F(RealRelayTest, WhatTheClientSignsIsDatedByItsClock) {
  const fenwold::platform::clock::SetClock clock(
      std::chrono::sys_seconds(std::chrono::seconds(1700000000)));
  FenwoldNostrClient dated = connected_client(buyer_, clock);
  const auto sent =
      run_task(io_, dated.send_event_builder(events::fenwold_nostr_build_event(1, "dated", {})));
  ASSERT_TRUE(sent.has_value()) << sent.error().message();
  ASSERT_EQ(sent->accepted.size(), 1u);
  // Read back through the seller's client rather than the one that sent it, so the date checked is
  // the one that reached the relay.
  nostr::Filter by_id;
  by_id.ids = {sent->id};
  const auto found = fetch(by_id);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front().created_at, 1700000000u);
}

TEST_F(RealRelayTest, PublishedEventsAreAcceptedAndFoundByFilter) {
  // The relay computes ids itself, so acceptance proves the serialisation.
  const nostr::SendOutput listing = publish(events::fenwold_nostr_build_event(
      30402, "Grüße 🌍 \"eggs\"\n\t\x01\\ /",
      {{"d", "listing-1"}, {"t", "eggs"}, {"p", buyer_.public_key().to_hex()}}));
  EXPECT_EQ(listing.failed.size(), 0u);
  ASSERT_EQ(listing.accepted.size(), 1u);
  // The accepted relay's text ends in a slash that the test relay's own URL lacks.
  EXPECT_EQ(listing.accepted.front().text(), relay_->url() + "/");
  const nostr::SendOutput other_listing = publish(
      events::fenwold_nostr_build_event(30402, "ducks", {{"d", "listing-2"}}));
  const nostr::SendOutput note = publish(events::fenwold_nostr_build_event(1, "hello", {}));

  // The two listings share kind and author, so the `d` tag is what singles out the first.
  nostr::Filter by_address;
  by_address.kinds = {30402};
  by_address.authors = {seller_.public_key()};
  by_address.tags = {{'d', {"listing-1"}}};
  const auto found = fetch(by_address);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front().id, listing.id);
  EXPECT_EQ(found.front().content, "Grüße 🌍 \"eggs\"\n\t\x01\\ /");
  EXPECT_EQ(found.front().tags.size(), 3u);

  nostr::Filter by_kind;
  by_kind.kinds = {30402};
  // Both listings may carry the same second, so their order is not settled.
  EXPECT_THAT(ids_of(fetch(by_kind)), ::testing::UnorderedElementsAre(
                                          listing.id.to_hex(), other_listing.id.to_hex()));

  nostr::Filter by_recipient;
  by_recipient.tags = {{'p', {buyer_.public_key().to_hex()}}};
  EXPECT_THAT(ids_of(fetch(by_recipient)), ::testing::ElementsAre(listing.id.to_hex()));

  // The note "hello" matches the kind, so an empty result shows that `since`, an hour ahead, is
  // applied.
  nostr::Filter nothing;
  nothing.kinds = {1};
  nothing.since = nostr::unix_time_now() + 3600;
  EXPECT_THAT(fetch(nothing), ::testing::IsEmpty());
  // Three events are stored by now and this filter has no other condition, so a single result
  // comes from the limit.
  nostr::Filter limited;
  limited.limit = 1;
  EXPECT_EQ(fetch(limited).size(), 1u);
  nostr::Filter notes;
  notes.ids = {note.id};
  notes.until = nostr::unix_time_now() + 3600;
  EXPECT_THAT(ids_of(fetch(notes)), ::testing::ElementsAre(note.id.to_hex()));
}

TEST_F(RealRelayTest, FetchByIdFindsTheEventInAnyIdFormAndReportsAMissingOne) {
  const nostr::SendOutput sent = publish(events::fenwold_nostr_build_event(1, "by id", {}));
  // The same id as plain hexadecimal, as a bech32 note and as that note behind the "nostr:"
  // prefix.
  for (const std::string& id :
       {sent.id.to_hex(), nostr::encode_bech32("note", sent.id.bytes()),
        "nostr:" + nostr::encode_bech32("note", sent.id.bytes())}) {
    SCOPED_TRACE(id);
    const auto found = run_task(io_, client::fenwold_nostr_fetch_event_by_id(*client_, id));
    ASSERT_TRUE(found.has_value()) << found.error().message();
    EXPECT_EQ(found->id, sent.id);
    EXPECT_EQ(found->content, "by id");
  }

  // 64 digits make a well-formed id that no event here has. It is passed as a note, yet the
  // expected message shows it in hexadecimal.
  const std::string missing(64, 'e');
  const auto not_found = run_task(
      io_, client::fenwold_nostr_fetch_event_by_id(
               *client_, nostr::encode_bech32("note", nostr::EventId::parse(missing)->bytes())));
  ASSERT_FALSE(not_found.has_value());
  EXPECT_EQ(not_found.error().kind(), error::FenwoldNostrError::Kind::EventNotFound);
  EXPECT_EQ(not_found.error().message(), "Event not found: " + missing);
}

// The next event notification of `receiver`, passing over relay messages.
boost::asio::awaitable<std::optional<nostr::EventNotification>> next_event(
    nostr::NotificationReceiver receiver) {
  for (;;) {
    auto notification = co_await receiver.receive();
    if (!notification) {
      // An empty receive means no more notifications will come, so the wait ends instead of
      // looping.
      co_return std::nullopt;
    }
    if (auto* event = std::get_if<nostr::EventNotification>(&*notification)) {
      co_return std::move(*event);
    }
  }
}

// The next EOSE of `receiver`.
boost::asio::awaitable<bool> next_eose(nostr::NotificationReceiver receiver) {
  for (;;) {
    auto notification = co_await receiver.receive();
    if (!notification) {
      co_return false;
    }
    // The subscription id is not compared, so the caller should have just one subscription
    // awaiting its EOSE.
    if (auto* message = std::get_if<nostr::MessageNotification>(&*notification);
        message && std::holds_alternative<nostr::EoseMessage>(message->message)) {
      co_return true;
    }
  }
}

TEST_F(RealRelayTest, LiveEventsArriveAfterTheEndOfStoredEvents) {
  const nostr::SendOutput stored = publish(events::fenwold_nostr_build_event(3422, "old", {}));
  // Taken before subscribing, so that the EOSE cannot pass before anyone listens.
  nostr::NotificationReceiver receiver = client_->pool().notifications();
  nostr::Filter trade;
  trade.kinds = {3422};
  trade.since = nostr::unix_time_now() + 1;  // nothing stored is that new
  const auto subscription = client_->subscribe(trade);
  ASSERT_TRUE(subscription.has_value()) << subscription.error().message();
  ASSERT_TRUE(run_task(io_, next_eose(receiver)));

  FenwoldNostrClient buyer = connected_client(buyer_);
  nostr::EventBuilder live = events::fenwold_nostr_build_event(3422, "new", {});
  // The date must not fall before the filter's `since`: with the filter made at second T, `since`
  // is T+1 and this event is dated T+5 or later. Signing here rather than in the client gives the
  // exact event to compare with.
  const nostr::Event signed_live = *live.sign(buyer_, nostr::unix_time_now() + 5);
  const auto sent = run_task(io_, buyer.pool().send_event(signed_live));
  ASSERT_TRUE(sent.has_value());
  ASSERT_EQ(sent->accepted.size(), 1u);

  const auto notified = run_task(io_, next_event(receiver));
  ASSERT_TRUE(notified.has_value());
  EXPECT_EQ(notified->event, signed_live);
  EXPECT_EQ(notified->subscription_id, *subscription);
  EXPECT_NE(notified->event.id, stored.id);
  client_->pool().unsubscribe(*subscription);
}

TEST_F(RealRelayTest, ForgedEventsFromTheRelayAreDropped) {
  // Kind 30402 is addressable: of events with the same author and `d` tag a relay keeps the
  // newest. Distinct `d` values keep these three from replacing one another.
  const nostr::Event valid =
      *events::fenwold_nostr_build_event(30402, "genuine", {{"d", "x"}}).sign(seller_, 100);
  const nostr::Event bad_signature = forged_signature(
      *events::fenwold_nostr_build_event(30402, "forged sig", {{"d", "y"}}).sign(seller_, 101));
  const nostr::Event bad_id = forged_content(
      *events::fenwold_nostr_build_event(30402, "forged id", {{"d", "z"}}).sign(seller_, 102));
  store(valid);
  store(bad_signature);
  store(bad_id);

  nostr::Filter listings;
  listings.kinds = {30402};
  EXPECT_THAT(ids_of(fetch(listings)), ::testing::ElementsAre(valid.id.to_hex()));
  // The relay does hold an event with this id, but the client drops it for its signature, and the
  // caller sees the same error as for a missing event.
  const auto by_id = run_task(
      io_, client::fenwold_nostr_fetch_event_by_id(*client_, bad_signature.id.to_hex()));
  ASSERT_FALSE(by_id.has_value());
  EXPECT_EQ(by_id.error().kind(), error::FenwoldNostrError::Kind::EventNotFound);

  nostr::NotificationReceiver receiver = client_->pool().notifications();
  nostr::Filter live;
  live.kinds = {30402};
  // Lies between the stored events, dated 100 to 102, and the live ones dated 2000, so the
  // subscription brings none of the stored ones.
  live.since = 1000;
  ASSERT_TRUE(client_->subscribe(live).has_value());
  ASSERT_TRUE(run_task(io_, next_eose(receiver)));
  const nostr::Event live_valid =
      *events::fenwold_nostr_build_event(30402, "live", {{"d", "w"}}).sign(seller_, 2000);
  // The genuine event goes last, so it can be the first one notified only if both forgeries were
  // dropped. All three share one id, so a client that marked an id as seen before verifying the
  // event would lose the genuine one too.
  for (const nostr::Event& event :
       {forged_signature(live_valid), forged_content(live_valid), live_valid}) {
    ASSERT_TRUE(relay_->send_line(stored_line(event, "broadcast")).has_value());
    // Waiting after each line keeps the broadcasts in the order of the loop.
    ASSERT_TRUE(relay_->wait_for_line("broadcast ").has_value());
  }
  const auto notified = run_task(io_, next_event(receiver));
  ASSERT_TRUE(notified.has_value());
  EXPECT_EQ(notified->event, live_valid);
}

}  // namespace
}  // namespace fenwold_nostr
