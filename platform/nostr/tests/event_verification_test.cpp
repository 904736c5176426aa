/*
 * Signs events with fixed keys and checks that verify_event accepts the untouched event and
 * refuses altered ones. The messages tell two checks apart: the id must match the event's fields,
 * and the signature must fit the id and the author. The unsigned path through the builder is
 * covered too; it needs just a public key and a time.
 */
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/nostr/event_builder.hpp"
#include "fenwold/platform/nostr/event_serialization.hpp"
#include "fenwold/platform/nostr/event_verification.hpp"

namespace fenwold::platform::nostr {
namespace {

Keys test_keys() {
  return Keys(*SecretKey::parse(
      "0000000000000000000000000000000000000000000000000000000000000003"));
}

Event signed_sample() {
  // The umlaut, newline and quotes make the id depend on correct JSON escaping.
  const EventBuilder builder{
      .kind = 30402,
      .content = "Grüße\n\"eggs\"",
      .tags = {{"d", "listing-1"}, {"t"}},
  };
  return *builder.sign(test_keys(), 1700000000);
}

TEST(EventVerification, SignedEventCarriesItsIdAndVerifies) {
  const Event event = signed_sample();
  EXPECT_EQ(event.pubkey, test_keys().public_key());
  EXPECT_EQ(event.created_at, 1700000000u);
  EXPECT_EQ(event.id, compute_event_id(event.pubkey, event.created_at,
                                       event.kind, event.tags, event.content));
  EXPECT_TRUE(verify_event(event).has_value());
}

TEST(EventVerification, AnyChangeToTheEventIsCaught) {
  // Signs a new sample for each call, so changes do not add up between cases. The id and signature
  // stay as signed unless the change touches them.
  const auto changed = [](auto change) {
    Event event = signed_sample();
    change(event);
    return verify_event(event);
  };
  const auto other_keys = Keys(*SecretKey::parse(
      "b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfef"));

  // Verification runs while this table is built; the loop below only reads the results. A changed
  // author is caught by the id, because the public key is part of what is hashed.
  const struct {
    const char* name;
    std::expected<void, EventError> result;
    const char* message;
  } cases[] = {
      {"content", changed([](Event& e) { e.content += "!"; }),
       "event id does not match the event"},
      {"tag", changed([](Event& e) { e.tags[1].push_back("x"); }),
       "event id does not match the event"},
      {"time", changed([](Event& e) { e.created_at += 1; }),
       "event id does not match the event"},
      {"author", changed([&](Event& e) { e.pubkey = other_keys.public_key(); }),
       "event id does not match the event"},
      {"signature", changed([](Event& e) {
         auto bytes = e.sig.bytes();
         std::array<std::uint8_t, Signature::size> copy{};
         std::copy(bytes.begin(), bytes.end(), copy.begin());
         // Flips one bit. The fields and the id still agree, so only the signature check can
         // notice.
         copy[10] ^= 0x40;
         e.sig = Signature(copy);
       }),
       "invalid event signature"},
      {"re-signed by another key", changed([&](Event& e) {
         // The other key's signature is genuine but covers an id computed with that key as author.
         // Only `sig` is copied, so the event's own id still matches.
         e.sig = EventBuilder{e.kind, e.content, e.tags}
                     .sign(other_keys, e.created_at)
                     ->sig;
       }),
       "invalid event signature"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error().message(), c.message);
  }
}

TEST(EventVerification, BuilderKeepsKindContentAndTagsInOrder) {
  // Tag b comes before tag a, so sorting the tags would fail the test.
  const EventBuilder builder{
      .kind = 1, .content = "x", .tags = {{"b", "2"}, {"a", "1"}}};
  const UnsignedEvent unsigned_event =
      builder.to_unsigned(test_keys().public_key(), 42);
  EXPECT_EQ(unsigned_event.kind, 1);
  EXPECT_EQ(unsigned_event.content, "x");
  EXPECT_EQ(unsigned_event.tags, builder.tags);
  EXPECT_EQ(unsigned_event.created_at, 42u);
}

}  // namespace
}  // namespace fenwold::platform::nostr
