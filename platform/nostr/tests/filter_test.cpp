/*
 * Checks the two uses of a filter: writing it as JSON and testing an event against it. For the
 * second, one filter meets the sample event on every condition, and each case spoils a single
 * condition on a fresh copy. A failure therefore names the condition that was not enforced.
 */
#include <gtest/gtest.h>

#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/event_builder.hpp"
#include "fenwold/platform/nostr/filter.hpp"
#include "fenwold/platform/nostr/keys.hpp"

namespace fenwold::platform::nostr {
namespace {

TEST(Filter, WritesOnlyTheConditionsThatAreSet) {
  EXPECT_EQ(json::write_compact(filter_to_json(Filter{})), "{}");

  std::array<std::uint8_t, 32> id_bytes{};
  id_bytes[31] = 0x01;
  const PublicKey author = *PublicKey::parse(
      "f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9");
  // The tags come out by letter, #d before #p, though they are given the other way round, while
  // kinds and tag values keep their order. The letter a has no values and is left out.
  const Filter filter{
      .ids = {EventId(id_bytes)},
      .authors = {author},
      .kinds = {30402, 0},
      .tags = {{'p', {"k"}}, {'d', {"farm", "ü\"x"}}, {'a', {}}},
      .since = 10,
      .until = 20,
      .limit = 5,
  };
  EXPECT_EQ(json::write_compact(filter_to_json(filter)),
            R"({"ids":["0000000000000000000000000000000000000000000000000000000000000001"],)"
            R"("authors":["f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9"],)"
            R"("kinds":[30402,0],"#d":["farm","ü\"x"],"#p":["k"],)"
            R"("since":10,"until":20,"limit":5})");
}

// Each case changes one condition of an otherwise matching filter.
TEST(Filter, AnEventMatchesOnlyWhenItMeetsEveryCondition) {
  const Keys author(*SecretKey::parse(
      "0000000000000000000000000000000000000000000000000000000000000003"));
  const Keys stranger(*SecretKey::parse(
      "0000000000000000000000000000000000000000000000000000000000000005"));
  // The tag x has a name but no value, which one of the cases below relies on.
  const Event event = *EventBuilder{30340, "", {{"d", "farm"}, {"t", "fenwold:type:farm"}, {"x"}}}
                           .sign(author, 100);
  // `since` and `until` both equal the event's time, 100, so this filter matches only if both
  // bounds are inclusive. The kinds and the d values list a miss first, as one hit in a list is
  // enough.
  const Filter matching{.ids = {event.id},
                        .authors = {author.public_key()},
                        .kinds = {0, 30340},
                        .tags = {{'d', {"other", "farm"}}, {'t', {"fenwold:type:farm"}}},
                        .since = 100,
                        .until = 100,
                        .limit = 1};
  // A filter without conditions excludes nothing.
  EXPECT_TRUE(filter_matches(Filter{}, event));
  EXPECT_TRUE(filter_matches(matching, event));

  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture; the stranger's keys come in as an
    // argument.
    void (*change)(Filter&, const Keys&);
  };
  // The bounds 101 and 99 miss the event's time by one. Asking for an empty value under x must not
  // match a tag that has no value at all. The value farm is in the event, but under d, so asking
  // for it under t or p must fail.
  const Case cases[] = {
      {"another id", [](Filter& f, const Keys&) { f.ids = {EventId(std::array<std::uint8_t, 32>{})}; }},
      {"another author", [](Filter& f, const Keys& other) { f.authors = {other.public_key()}; }},
      {"another kind", [](Filter& f, const Keys&) { f.kinds = {0}; }},
      {"another d tag", [](Filter& f, const Keys&) { f.tags['d'] = {"barn"}; }},
      {"a tag letter the event lacks", [](Filter& f, const Keys&) { f.tags['p'] = {"farm"}; }},
      {"a value only of a tag without values", [](Filter& f, const Keys&) { f.tags['x'] = {""}; }},
      {"a tag's value asked under another letter",
       [](Filter& f, const Keys&) { f.tags['t'] = {"farm"}; }},
      {"since after it", [](Filter& f, const Keys&) { f.since = 101; }},
      {"until before it", [](Filter& f, const Keys&) { f.until = 99; }},
  };
  for (const Case& c : cases) {
    Filter changed = matching;
    c.change(changed, stranger);
    EXPECT_FALSE(filter_matches(changed, event)) << c.name;
  }
}

}  // namespace
}  // namespace fenwold::platform::nostr
