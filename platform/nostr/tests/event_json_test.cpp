/*
 * Checks the JSON form of an event in both directions. A signed sample is written, compared with
 * the exact compact text and read back. Most refusal cases are made from that sample, by cutting
 * or extending its text or by swapping one field's value. Each case must still be valid JSON,
 * because the result of json::parse is dereferenced before event_from_json sees it.
 */
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/event_builder.hpp"
#include "fenwold/platform/nostr/event_json.hpp"

namespace fenwold::platform::nostr {
namespace {

Event sample_event() {
  const Keys keys(*SecretKey::parse(
      "0000000000000000000000000000000000000000000000000000000000000003"));
  // The second tag is empty, so the round trip also covers a tag without any elements.
  return *EventBuilder{.kind = 1, .content = "hi", .tags = {{"p", "x"}, {}}}
              .sign(keys, 5);
}

TEST(EventJson, WritesNip01FieldsAndReadsThemBack) {
  const Event event = sample_event();
  const std::string text = json::write_compact(event_to_json(event));
  EXPECT_EQ(text, R"({"id":")" + event.id.to_hex() + R"(","pubkey":")" +
                      event.pubkey.to_hex() +
                      R"(","created_at":5,"kind":1,"tags":[["p","x"],[]],)"
                      R"("content":"hi","sig":")" + event.sig.to_hex() + R"("})");
  const auto read = event_from_json(*json::parse(text));
  ASSERT_TRUE(read.has_value()) << read.error().message();
  EXPECT_EQ(*read, event);
}

// The sample event's JSON with one field's text replaced.
std::string with_field(const std::string& key, const std::string& value_text) {
  // The edit is made on the parsed value, not on the text. `value_text` is JSON itself, so a
  // string brings its own quotes, and a key that the event lacks changes nothing.
  json::Value value = event_to_json(sample_event());
  for (json::Member& member : *value.if_object()) {
    if (member.key == key) {
      member.value = *json::parse(value_text);
    }
  }
  return json::write_compact(value);
}

TEST(EventJson, RefusesEventsThatAreNotNip01) {
  const std::string valid = json::write_compact(event_to_json(sample_event()));
  // This relies on `sig` being written last: the cut drops everything from its comma on, and the
  // added brace closes the object again.
  const std::string no_sig = valid.substr(0, valid.find(",\"sig\"")) + "}";
  // Dropping the final brace makes room for one more member. The parsed value has to keep both
  // `kind` members for the duplicate to be noticed.
  const std::string twice_kind = valid.substr(0, valid.size() - 1) + R"(,"kind":2})";
  const std::string extra_key = valid.substr(0, valid.size() - 1) + R"(,"x":1})";
  // Unknown keys are accepted. This also shows that appending a member does no harm by itself, so
  // the text with two kinds is refused for its duplicate.
  ASSERT_TRUE(event_from_json(*json::parse(extra_key)).has_value());

  // 65536 is the first number past the range of `kind`. -1 and 1.5 are valid JSON numbers but not
  // unsigned integers. `tags` is tried at three depths: the list, a tag in it and a value in a
  // tag.
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"[1]", "malformed event: not a JSON object"},
      {no_sig, "malformed event: missing field `sig`"},
      {twice_kind, "malformed event: duplicate field `kind`"},
      {with_field("id", R"("abc")"),
       "malformed event: `id` is not 64 hexadecimal digits"},
      {with_field("pubkey", "1"),
       "malformed event: `pubkey` is not 64 hexadecimal digits"},
      {with_field("created_at", "-1"),
       "malformed event: `created_at` is not an unsigned integer"},
      {with_field("created_at", "1.5"),
       "malformed event: `created_at` is not an unsigned integer"},
      {with_field("kind", "65536"),
       "malformed event: `kind` is not an integer from 0 to 65535"},
      {with_field("tags", R"({"a":1})"), "malformed event: `tags` is not an array"},
      {with_field("tags", R"(["p"])"), "malformed event: a tag is not an array"},
      {with_field("tags", R"([["p",1]])"),
       "malformed event: a tag holds a value that is not a string"},
      {with_field("content", "null"), "malformed event: `content` is not a string"},
      {with_field("sig", R"("00")"),
       "malformed event: `sig` is not 128 hexadecimal digits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = event_from_json(*json::parse(c.text));
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().message(), c.message);
  }
}

}  // namespace
}  // namespace fenwold::platform::nostr
