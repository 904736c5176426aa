/*
 * Tests the texts and the equality of the encode and parse errors. Tables pair an error with the
 * exact message expected of it, so a change of wording shows up here. The equality tests then
 * confirm that both the alternative and its data count when errors are compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_events_codec/error/event_parse_error.hpp"

namespace fenwold_events_codec::error {
namespace {

// The error is stored as the common type, so differing alternatives fit in one table.
struct EncodeMessageCase {
  EventEncodeError error;
  std::string message;
};

// The kind is tried at 1 and at 4294967295, the largest 32-bit unsigned value, which would print
// as a negative number if it were handled as signed.
TEST(EventEncodeError, RendersEachAlternativeWithItsData) {
  const EncodeMessageCase cases[] = {
      {EventEncodeError::InvalidKind{1}, "invalid event kind: 1"},
      {EventEncodeError::InvalidKind{4294967295},
       "invalid event kind: 4294967295"},
      {EventEncodeError::EmptyRequiredField{"d_tag"},
       "empty required field: d_tag"},
      {EventEncodeError::EmptyRequiredField{"location.gcs.geohash"},
       "empty required field: location.gcs.geohash"},
      {EventEncodeError::InvalidField{"farm.d_tag"},
       "invalid field: farm.d_tag"},
      {EventEncodeError::Json{}, "failed to serialize JSON"},
  };
  for (const EncodeMessageCase& c : cases) {
    EXPECT_EQ(c.error.message(), c.message);
  }
}

// Both errors carry the same field name, so a comparison that looked at the data alone would call
// them equal. The checks cover a differing alternative, equal data and differing data in turn.
TEST(EventEncodeError, AlternativesWithTheSameFieldStayDistinct) {
  const EventEncodeError empty = EventEncodeError::EmptyRequiredField{"d_tag"};
  const EventEncodeError invalid = EventEncodeError::InvalidField{"d_tag"};
  EXPECT_NE(empty, invalid);
  EXPECT_EQ(empty,
            EventEncodeError(EventEncodeError::EmptyRequiredField{"d_tag"}));
  EXPECT_NE(empty,
            EventEncodeError(EventEncodeError::EmptyRequiredField{"name"}));
  // alternative() gives access to the stored variant, so a caller can branch on the kind of error
  // without reading its message.
  EXPECT_TRUE(std::holds_alternative<EventEncodeError::InvalidField>(
      invalid.alternative()));
}

// Same pairing as EncodeMessageCase, for the errors raised while reading events.
struct ParseMessageCase {
  EventParseError error;
  std::string message;
};

// InvalidNumber appears once per failure reason used here: empty text, a bad digit, too large and
// too small. The reason selects the wording after the colon, while the field name is quoted before
// it.
TEST(EventParseError, RendersEachAlternativeWithItsData) {
  const ParseMessageCase cases[] = {
      {EventParseError::MissingTag{"d"}, "missing tag: d"},
      {EventParseError::InvalidTagStructure{"listing_event"},
       "invalid tag structure for 'listing_event'"},
      {EventParseError::InvalidKind{1, "30402 or 30403"},
       "invalid kind 1 (expected 30402 or 30403)"},
      {EventParseError::InvalidNumber{"expires_at", IntegerParseFailure::Empty},
       "invalid number in 'expires_at': cannot parse integer from empty "
       "string"},
      {EventParseError::InvalidNumber{"expires_at",
                                      IntegerParseFailure::InvalidDigit},
       "invalid number in 'expires_at': invalid digit found in string"},
      {EventParseError::InvalidNumber{"w", IntegerParseFailure::PosOverflow},
       "invalid number in 'w': number too large to fit in target type"},
      {EventParseError::InvalidNumber{"h", IntegerParseFailure::NegOverflow},
       "invalid number in 'h': number too small to fit in target type"},
      {EventParseError::InvalidJson{"fenwold:discount"},
       "invalid JSON in 'fenwold:discount'"},
  };
  for (const ParseMessageCase& c : cases) {
    EXPECT_EQ(c.error.message(), c.message);
  }
}

TEST(EventParseError, ComparesByAlternativeAndData) {
  const EventParseError missing = EventParseError::MissingTag{"a"};
  EXPECT_NE(missing,
            EventParseError(EventParseError::InvalidTagStructure{"a"}));
  // Same alternative and field, so the failure reason alone has to make these two differ.
  EXPECT_NE(EventParseError(EventParseError::InvalidNumber{
                "x", IntegerParseFailure::Empty}),
            EventParseError(EventParseError::InvalidNumber{
                "x", IntegerParseFailure::InvalidDigit}));
}

}  // namespace
}  // namespace fenwold_events_codec::error
