/*
 * Tests the nostr layer's conversions, error texts and tag resolution on events signed in memory,
 * without any relay. Three fixed key pairs play the parts: author_keys signs and encrypts,
 * local_keys is the reader, other_keys a third party. signed_event makes the events and
 * encrypted_event builds on it, so a test only states the tags and content it cares about. Most
 * tests run a table of cases, with SCOPED_TRACE naming the case that failed.
 */
#include <limits>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/event_json.hpp"
#include "fenwold/platform/nostr/nip04.hpp"
#include "fenwold_nostr/client.hpp"
#include "fenwold_nostr/error.hpp"
#include "fenwold_nostr/event_convert.hpp"
#include "fenwold_nostr/events.hpp"
#include "fenwold_nostr/jobs.hpp"
#include "fenwold_nostr/parse.hpp"
#include "fenwold_nostr/tags.hpp"
#include "run_task.hpp"

namespace fenwold_nostr {
namespace {

namespace nostr = fenwold::platform::nostr;
using error::FenwoldNostrError;
using error::FenwoldNostrTagsResolveError;
using nostr::Tag;

// The parse result is dereferenced at once, so the text must be a valid secret key. It runs during
// static initialisation for the three keys below.
nostr::Keys keys_of(std::string_view secret_hex) {
  return nostr::Keys(*nostr::SecretKey::parse(secret_hex));
}

// The reader's side: the key that encrypted events must name to be resolved.
const nostr::Keys local_keys =
    keys_of("0000000000000000000000000000000000000000000000000000000000000003");
// The signer of each event made here. It must stay apart from local_keys, or a mix-up of sender
// and recipient in the decryption would go unnoticed.
const nostr::Keys author_keys =
    keys_of("b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfef");
// A valid key that is neither reader nor author, for a "p" tag that parses but names somebody
// else.
const nostr::Keys other_keys =
    keys_of("c90fdaa22168c234c4c6628b80dc1cd129024e088a67cc74020bbea63b14e5c9");

// The fixed default time keeps tests independent of the clock; only the time-clamping test passes
// its own.
nostr::Event signed_event(nostr::Kind kind, std::string content, std::vector<Tag> tags,
                          nostr::Timestamp created_at = 1700000000) {
  return *nostr::EventBuilder{kind, std::move(content), std::move(tags)}.sign(author_keys,
                                                                           created_at);
}

TEST(BuildEvent, SkipsEmptyTagListsAndKeepsTheRestInOrder) {
  // The sum is 100402, more than 16 bits can hold, so the expected kind is 100402 - 65536 = 34866.
  // The empty second list must vanish, while {"t"}, a name without values, must stay.
  const auto builder =
      events::fenwold_nostr_build_event(70000 + 30402, "content ü\n",
                                        {{"d", "x"}, {}, {"t"}, {"custom-name", "a", "b"}});
  EXPECT_EQ(builder.kind, static_cast<nostr::Kind>((70000 + 30402) & 0xFFFF));
  EXPECT_EQ(builder.content, "content ü\n");
  EXPECT_EQ(builder.tags, (std::vector<Tag>{{"d", "x"}, {"t"}, {"custom-name", "a", "b"}}));
  // A kind that fits in 16 bits passes unchanged, and an empty tag list is accepted.
  EXPECT_EQ(events::fenwold_nostr_build_event(3422, "", {}).kind, 3422);
}

TEST(JobFeedback, ReadsTheStatusExactlyAndAppendsExtraTags) {
  const nostr::Event request = signed_event(5321, "{}", {});
  // The first five texts are the known statuses. "Success" differs only in case and "done" is
  // unknown, so both must be written as "error".
  const struct {
    const char* status;
    const char* written;
  } cases[] = {
      {"success", "success"}, {"partial", "partial"},
      {"payment-required", "payment-required"}, {"processing", "processing"},
      {"error", "error"}, {"Success", "error"}, {"done", "error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    const auto builder = events::jobs::fenwold_nostr_build_event_job_feedback(
        request, c.status, "why", std::nullopt);
    EXPECT_EQ(builder.kind, 7000);
    // Only the first tag is compared here; the full list and its order are checked below.
    EXPECT_EQ(builder.tags.front(), (Tag{"status", c.written, "why"}));
  }

  // Without extra information the status tag still has three items, the last one empty. The extra
  // tags must follow the request's "e" and "p" tags, and {"y"} shows that a tag without values is
  // kept.
  const auto without_info = events::jobs::fenwold_nostr_build_event_job_feedback(
      request, "error", std::nullopt, std::vector<Tag>{{"x", "1"}, {"y"}});
  EXPECT_EQ(without_info.tags,
            (std::vector<Tag>{{"status", "error", ""},
                              {"e", request.id.to_hex()},
                              {"p", author_keys.public_key().to_hex()},
                              {"x", "1"},
                              {"y"}}));
}

// An event by `author_keys` whose content is `tags_json` encrypted for
// `recipient`.
nostr::Event encrypted_event(const std::vector<Tag>& plain_tags, std::string_view tags_json,
                             const nostr::PublicKey& recipient) {
  // NIP-04 derives the shared secret from one side's secret key and the other's public key, so the
  // reader can decrypt with its own secret key and the author's public key.
  const auto content = nostr::nip04_encrypt(author_keys.secret_key(), recipient, tags_json);
  return signed_event(3422, *content, plain_tags);
}

TEST(TagsResolve, PlainEventsKeepTheirOwnTags) {
  // The "p" value is no key and the content is no ciphertext. Both would be errors in an encrypted
  // event, so success shows that neither is looked at without the "encrypted" tag.
  const nostr::Event plain = signed_event(3422, "not encrypted at all", {{"p", "x"}, {"a", "b"}});
  const auto tags = tags::fenwold_nostr_tags_resolve(plain, local_keys);
  ASSERT_TRUE(tags.has_value());
  EXPECT_EQ(*tags, plain.tags);
}

TEST(TagsResolve, DecryptsTheTagsOfAnEventForTheLocalKey) {
  const std::string local_hex = local_keys.public_key().to_hex();
  // The first two "p" tags must be skipped, one for having no value and one for not being a key,
  // before the third names the reader. The plain "t" tag must be missing from the result.
  const nostr::Event event = encrypted_event(
      {{"encrypted"}, {"p"}, {"p", "not a key"}, {"p", local_hex}, {"t", "plain"}},
      R"([["d","order-1"],["a","30402:k:d"],[]])", local_keys.public_key());
  const auto tags = tags::fenwold_nostr_tags_resolve(event, local_keys);
  ASSERT_TRUE(tags.has_value()) << tags.error().message();
  // The empty inner array comes back as an empty tag: resolving does not drop it, unlike
  // fenwold_nostr_build_event.
  EXPECT_EQ(*tags, (std::vector<Tag>{{"d", "order-1"}, {"a", "30402:k:d"}, {}}));
}

TEST(TagsResolve, FailuresNameTheirCause) {
  const std::string local_hex = local_keys.public_key().to_hex();
  const std::string other_hex = other_keys.public_key().to_hex();
  // Encrypted for the reader, so only the missing usable "p" tag can be what stops it.
  const nostr::Event no_recipient =
      encrypted_event({{"encrypted"}, {"p"}, {"p", "zz"}}, "[]", local_keys.public_key());
  // The reader is named too, and the content is encrypted for it, but the first valid "p" tag
  // decides.
  const nostr::Event first_names_other = encrypted_event(
      {{"encrypted"}, {"p", other_hex}, {"p", local_hex}}, "[]", local_keys.public_key());
  // Decrypts well, but to an object. The text has 9 characters, which is why the expected message
  // points at column 9.
  const nostr::Event object_inside = encrypted_event(
      {{"encrypted"}, {"p", local_hex}}, R"({"d":"x"})", local_keys.public_key());
  // The outer shape is right, but an inner value is a number. In [["d",1]] the 1 is the 7th
  // character, hence column 7.
  const nostr::Event not_strings = encrypted_event(
      {{"encrypted"}, {"p", local_hex}}, R"([["d",1]])", local_keys.public_key());
  // Has the marker and the right recipient, so it gets as far as decryption and fails on the form
  // of its content.
  const nostr::Event garbage =
      signed_event(3422, "plain text", {{"encrypted"}, {"p", local_hex}});

  // The event is held by reference, so the events above must outlive the table.
  const struct {
    const char* name;
    const nostr::Event& event;
    FenwoldNostrTagsResolveError::Kind kind;
    std::string message;
  } cases[] = {
      {"no usable p tag", no_recipient, FenwoldNostrTagsResolveError::Kind::MissingRecipientTag,
       "Missing public key 'p' tag in encrypted event: " +
           fenwold::platform::json::write_compact(nostr::event_to_json(no_recipient))},
      {"first p tag names another key", first_names_other,
       FenwoldNostrTagsResolveError::Kind::RecipientMismatch,
       "Encrypted event recipient mismatch"},
      {"object instead of array", object_inside,
       FenwoldNostrTagsResolveError::Kind::TagListUnreadable,
       "Failed to parse decrypted tag JSON: invalid type: map, expected a sequence at line 1 "
       "column 9"},
      {"values that are not strings", not_strings,
       FenwoldNostrTagsResolveError::Kind::TagListUnreadable,
       "Failed to parse decrypted tag JSON: invalid type: integer `1`, expected a string at "
       "line 1 column 7"},
      {"content not NIP-04", garbage, FenwoldNostrTagsResolveError::Kind::Decryption,
       "Decryption error: payload is not `<base64>?iv=<base64>`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tags = tags::fenwold_nostr_tags_resolve(c.event, local_keys);
    ASSERT_FALSE(tags.has_value());
    EXPECT_EQ(tags.error().kind(), c.kind);
    EXPECT_EQ(tags.error().message(), c.message);
  }
  // The error hands back the event itself, so a caller can still use it after the failure.
  const auto missing = tags::fenwold_nostr_tags_resolve(no_recipient, local_keys);
  EXPECT_EQ(missing.error().event(), no_recipient);
}

TEST(EventConvert, RendersHexAndClampsTheTime) {
  // The cases surround the 32-bit limit: 4294967295 is the last time kept exactly, and 4294967296
  // the first one clamped. A plain cast would turn the latter into 0.
  const struct {
    nostr::Timestamp created_at;
    std::uint32_t converted;
  } cases[] = {
      {0, 0},
      {4294967294, 4294967294},
      {4294967295, 4294967295},
      {4294967296, 4294967295},
      {std::numeric_limits<nostr::Timestamp>::max(), 4294967295},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.created_at);
    // Signed with the unclamped time. The id is compared with the event's own below, so clamping
    // must not lead to a new id. The empty tag is there to show that conversion keeps it.
    const nostr::Event event = signed_event(30402, "c", {{"d", "x"}, {}}, c.created_at);
    const fenwold_events::FenwoldNostrEvent converted =
        event_convert::fenwold_event_from_nostr(event);
    EXPECT_EQ(converted.created_at, c.converted);
    EXPECT_EQ(converted.id, event.id.to_hex());
    EXPECT_EQ(converted.author, author_keys.public_key().to_hex());
    EXPECT_EQ(converted.kind, 30402u);
    EXPECT_EQ(converted.tags, event.tags);
    EXPECT_EQ(converted.content, "c");
    EXPECT_EQ(converted.sig, event.sig.to_hex());
    // A signature has 64 bytes, each written as two hexadecimal digits.
    EXPECT_EQ(converted.sig.size(), 128u);
  }
}

TEST(ParsePubkey, ReadsNpubOrHexAndKeepsTheTextOfAFailure) {
  const nostr::PublicKey key = author_keys.public_key();
  // Hexadecimal input is accepted in either case, although to_hex is used for the plain form.
  std::string upper_hex = key.to_hex();
  for (char& c : upper_hex) {
    // std::toupper is undefined for negative values, hence the cast to unsigned char.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  for (const std::string& text : {key.to_npub(), key.to_hex(), upper_hex}) {
    SCOPED_TRACE(text);
    const auto parsed = parse::fenwold_nostr_parse_pubkey(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, key);
  }
  // Each text is close to a valid one: a space in front or behind, a URI scheme before the key, a
  // prefix without data, and nothing at all. None may be repaired by trimming or stripping.
  for (const std::string& text :
       {" " + key.to_npub(), key.to_hex() + " ", "nostr:" + key.to_npub(),
        std::string("npub1"), std::string()}) {
    SCOPED_TRACE(text);
    const auto parsed = parse::fenwold_nostr_parse_pubkey(text);
    ASSERT_FALSE(parsed.has_value());
    // The text must come back exactly as given, spaces included.
    EXPECT_EQ(parsed.error().text(), text);
    EXPECT_EQ(parsed.error().message(), "invalid public key: " + text);
  }
}

TEST(NostrError, MessagesAndSources) {
  // A null source marks the kinds whose detail is not the message of a cause. Where there is a
  // source, it equals the message without its prefix.
  const struct {
    FenwoldNostrError error;
    const char* message;
    std::optional<std::string> source;
  } cases[] = {
      {FenwoldNostrError::client_error(nostr::ClientError::no_read_relay()),
       "Client error: no relay is open for reading", "no relay is open for reading"},
      {FenwoldNostrError::database_error("disk full"), "Database error: disk full",
       "disk full"},
      {FenwoldNostrError::client_config_error("bad"), "Client configuration error: bad",
       std::nullopt},
      {FenwoldNostrError::event_error(nostr::EventError::invalid_signature()),
       "Event error: invalid event signature", "invalid event signature"},
      {FenwoldNostrError::event_not_found("ab"), "Event not found: ab", std::nullopt},
      {FenwoldNostrError::event_build_error(fenwold::platform::secret::RandomUnavailable{}),
       "Event builder failure: secure random source is unavailable",
       "secure random source is unavailable"},
      {FenwoldNostrError::key_error(nostr::KeyError::invalid_length(3)),
       "Key error: key must be 32 bytes, got 3", "key must be 32 bytes, got 3"},
      {FenwoldNostrError::filter_tag_error("#dd"), "Filter tag error: #dd", std::nullopt},
      {FenwoldNostrError::profile_encode_error("invalid URL for website"),
       "Profile encode error: invalid URL for website", "invalid URL for website"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The left side is a std::string, so the texts are compared, not the pointers.
    EXPECT_EQ(c.error.message(), c.message);
    EXPECT_EQ(c.error.source(), c.source);
  }
}

TEST(FetchEventById, MalformedIdFailsBeforeAnyRelayIsAsked) {
  boost::asio::io_context io;
  // With no relay at all, asking one would fail with a client error instead.
  const fenwold::platform::clock::SystemClock clock;
  // The clock is passed by reference and declared first, so it is destroyed after the client.
  client::FenwoldNostrClient nostr_client(io.get_executor(), local_keys, clock);
  for (const std::string id : {"xyz", "note1qqqq", ""}) {
    SCOPED_TRACE(id);
    const auto fetched = testing::run_task(
        io, client::fenwold_nostr_fetch_event_by_id(nostr_client, id));
    ASSERT_FALSE(fetched.has_value());
    // The kind tells the two failures apart: an EventError comes from parsing the id, a
    // ClientError would come from the pool.
    EXPECT_EQ(fetched.error().kind(), FenwoldNostrError::Kind::EventError);
    EXPECT_THAT(fetched.error().message(), ::testing::StartsWith("Event error: invalid event id"));
  }
  // 64 hexadecimal digits form a valid id, so this call gets past the parsing and fails at the
  // pool. It shows that the loop above would have noticed a relay being asked.
  const auto no_relay = testing::run_task(
      io, client::fenwold_nostr_fetch_event_by_id(nostr_client, std::string(64, 'a')));
  EXPECT_EQ(no_relay.error().message(), "Client error: no relay is open for reading");
}

}  // namespace
}  // namespace fenwold_nostr
