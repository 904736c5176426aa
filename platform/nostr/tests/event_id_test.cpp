/*
 * Checks how an event is serialised and hashed into its id, and which texts are read as an event
 * id. The serialisation cases fix both the exact text and the hash, so a failure shows which of
 * the two steps differs. The parsing tests share one sample id, written as hex, `note` and
 * `nevent`. Refusals are compared by the whole message, including the bech32 reason where there is
 * one.
 */
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/nostr/bech32.hpp"
#include "fenwold/platform/nostr/event_id.hpp"
#include "fenwold/platform/nostr/event_serialization.hpp"

namespace fenwold::platform::nostr {
namespace {

using namespace std::string_literals;

// BIP-340 test vector 0: the x-only key of secret key 3.
constexpr std::string_view author_hex =
    "f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9";

// The parse result is dereferenced unchecked, so author_hex must stay a valid key.
PublicKey author() { return *PublicKey::parse(author_hex); }

// `serialized` is the exact text that is hashed, and `id` is its SHA-256 digest in hex.
struct IdCase {
  const char* name;
  Timestamp created_at;
  Kind kind;
  std::vector<Tag> tags;
  std::string content;
  std::string serialized;
  std::string id;
};

// Ids computed independently with Python's json.dumps(ensure_ascii=False,
// separators=(',', ':')) and hashlib.sha256.
const std::vector<IdCase>& id_cases() {
  static const std::vector<IdCase> cases{
      {"plain", 1700000000, 1, {}, "hello",
       R"([0,"f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9",1700000000,1,[],"hello"])",
       "a9d53fee641fe563de947fa330a3b4902e52e249894660aaa521cd039e896128"},
      {"unicode stays raw", 1700000001, 30402,
       {{"d", "Grüße"}, {"t", "日本語"}, {"x"}},
       "Grüße 🌍 日本語 — naïve",
       R"([0,"f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9",1700000001,30402,[["d","Grüße"],["t","日本語"],["x"]],"Grüße 🌍 日本語 — naïve"])",
       "b0508c842696fcec8b749466421a934028da60e34f81de09e83d10a897bdd630"},
      {"controls, quotes and backslashes", 4294967296, 7000,
       {{"status", "error", "a\"b\\c"}, {"e", ""}},
       "l1\nl2\tt\r\b\f\0\x01\x1f\x7f\"q\\ / \u2028"s,
       "[0,\"f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9\","
       "4294967296,7000,[[\"status\",\"error\",\"a\\\"b\\\\c\"],[\"e\",\"\"]],"
       "\"l1\\nl2\\tt\\r\\b\\f\\u0000\\u0001\\u001f\x7f\\\"q\\\\ / \u2028\"]",
       "ce5528d85afba47caa0ddb8625b68da6d50dd001eb74e13e1d3df87cac2e4f3d"},
      {"empty tags and empty content", 0, 0, {{}, {"p"}, {}}, "",
       R"([0,"f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9",0,0,[[],["p"],[]],""])",
       "56363b7e5052644213d930ae381457a4b121850b3713595a1c5c525343800bd9"},
  };
  return cases;
}

TEST(EventId, SerialisationAndIdFollowNip01) {
  for (const IdCase& c : id_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(serialize_for_id(author(), c.created_at, c.kind, c.tags, c.content),
              c.serialized);
    EXPECT_EQ(compute_event_id(author(), c.created_at, c.kind, c.tags, c.content)
                  .to_hex(),
              c.id);
  }
}

// The bytes run from 0xa0 to 0xbf and all differ, so a shifted or reordered id cannot pass as
// equal. Each has a letter in its hex form, so the upper-case text differs from the lower-case one
// in every byte.
std::array<std::uint8_t, 32> sample_id_bytes() {
  std::array<std::uint8_t, 32> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  }
  return bytes;
}

// A NIP-19 `nevent` TLV: a relay entry first, then the id, then an author.
std::vector<std::uint8_t> nevent_data(std::span<const std::uint8_t> id) {
  // Each entry is a type byte, a length byte and that many value bytes. Here type 1 has three
  // bytes, so a parser must skip by length to reach the id under type 0.
  std::vector<std::uint8_t> data{1, 3, 'w', 's', ':'};
  data.push_back(0);
  data.push_back(32);
  data.insert(data.end(), id.begin(), id.end());
  data.push_back(2);
  data.push_back(32);
  data.insert(data.end(), 32, 0x11);
  return data;
}

TEST(EventId, ParsesHexNoteNeventAndNostrUris) {
  const auto bytes = sample_id_bytes();
  const EventId expected(bytes);
  const std::string hex = expected.to_hex();
  std::string upper_hex = hex;
  for (char& c : upper_hex) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const std::string note = encode_bech32("note", bytes);
  const std::string nevent = encode_bech32("nevent", nevent_data(bytes));
  for (const std::string& text :
       {hex, upper_hex, note, nevent, "nostr:" + note, "nostr:" + nevent}) {
    SCOPED_TRACE(text);
    const auto parsed = EventId::parse(text);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().message();
    EXPECT_EQ(*parsed, expected);
  }
  // Compares to_hex() with a fixed text, since the texts parsed above were all derived from the
  // same id object.
  EXPECT_EQ(hex, "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf");
}

TEST(EventId, RefusesOtherTextWithTheReason) {
  const auto bytes = sample_id_bytes();
  const std::string general =
      "invalid event id: expected 64 hexadecimal digits or `note` or `nevent` "
      "bech32 text";
  // Text that is not 64 hex digits is tried as bech32, so 63 digits are refused for having no
  // separator. The `npub` text and the 31-byte `note` are sound bech32 with the wrong prefix or
  // size, so no bech32 reason follows. The `nevent` entry announces 32 bytes and holds none.
  // `NOSTR:` is not stripped as a prefix, so its capitals count as mixed case.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {std::string(63, 'a'), general + ": bech32 text has no separator"},
      {" " + EventId(bytes).to_hex(),
       general + ": bech32 text holds an invalid character"},
      {encode_bech32("npub", bytes), general},
      {encode_bech32("note", std::span(bytes).first(31)), general},
      {encode_bech32("nevent", std::vector<std::uint8_t>{2, 32}), general},
      {"NOSTR:" + encode_bech32("note", bytes),
       general + ": bech32 text mixes upper and lower case"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = EventId::parse(c.text);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().kind(), EventError::Kind::InvalidId);
    EXPECT_EQ(parsed.error().message(), c.message);
  }
}

}  // namespace
}  // namespace fenwold::platform::nostr
