/*
 * Pins how an event pointer becomes a tag of name, id and optional relay, and how the pointer is
 * read back from a tag list. Building and parsing both refuse blank parts, but a build error names
 * the field while a parse error names the tag.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_events_codec/trade/tags.hpp"

namespace fenwold_events_codec {
namespace {

using fenwold_events::FenwoldNostrEventPtr;
using trade::tags::build_event_ptr_tag;
using trade::tags::parse_event_ptr_tag;

TEST(EventPtrTag, BuildsTwoOrThreeElementsUnchanged) {
  EXPECT_EQ(*build_event_ptr_tag("listing_event", {"e1", std::nullopt}, "listing_event.id"),
            (wire::Tag{"listing_event", "e1"}));
  EXPECT_EQ(*build_event_ptr_tag("listing_event", {" e1", "r1 "}, "listing_event.id"),
            (wire::Tag{"listing_event", " e1", "r1 "}));
}

TEST(EventPtrTag, BuildRefusesBlankIdThenBlankRelay) {
  // Id and relay are both blank here; the id error shows that the id is checked first. Its field
  // name comes from the third argument.
  const auto blank_id = build_event_ptr_tag("x", {" ", ""}, "some.id");
  ASSERT_FALSE(blank_id);
  EXPECT_EQ(blank_id.error().message(), "empty required field: some.id");
  // An empty relay is refused, whereas an absent one is accepted. The error names
  // listing_event.relays even though the caller passed "x" and "some.id".
  const auto blank_relay = build_event_ptr_tag("x", {"e1", ""}, "some.id");
  ASSERT_FALSE(blank_relay);
  EXPECT_EQ(blank_relay.error().message(), "empty required field: listing_event.relays");
}

TEST(EventPtrTag, ParsesTheFirstTagOfTheName) {
  // Elements after the relay are ignored, and empty tags or tags of other names are skipped.
  const std::vector<std::pair<wire::TagList, std::optional<FenwoldNostrEventPtr>>> read{
      {{{"listing_event", "e1", "r1", "extra"}}, FenwoldNostrEventPtr{"e1", "r1"}},
      {{{}, {"other", "x"}, {"listing_event", "e1"}}, FenwoldNostrEventPtr{"e1", std::nullopt}},
      {{{"e", "e1"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& [tags, expected] : read) {
    const auto pointer = parse_event_ptr_tag(tags, "listing_event");
    // A missing tag is a success that holds no pointer, so the result is checked before the
    // optional inside it.
    ASSERT_TRUE(pointer) << pointer.error().message();
    EXPECT_EQ(*pointer, expected);
  }
}

TEST(EventPtrTag, ParseRefusesAMalformedFirstTag) {
  // In the last row a valid second tag does not rescue the blank first one.
  const std::vector<wire::TagList> refused{
      {{"listing_event"}},
      {{"listing_event", "e1", " "}},
      {{"listing_event", "  "}, {"listing_event", "e2"}},
  };
  for (const wire::TagList& tags : refused) {
    const auto pointer = parse_event_ptr_tag(tags, "listing_event");
    ASSERT_FALSE(pointer);
    EXPECT_EQ(pointer.error().message(), "invalid tag structure for 'listing_event'");
  }
}

}  // namespace
}  // namespace fenwold_events_codec
