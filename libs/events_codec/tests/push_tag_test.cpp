/*
 * Checks that push_tag appends a name and value to the end of the list, keeping spaces, empty
 * values and repeated names as they are.
 */
#include <gtest/gtest.h>

#include "fenwold_events_codec/farm/encode.hpp"
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec {
namespace {

TEST(PushTag, AppendsNameAndValueUnchangedInOrder) {
  wire::TagList tags;
  farm::encode::push_tag(tags, "d", "Zm9vYmFyYmF6cXV4MTIzNA");
  farm::encode::push_tag(tags, "t", "  eggs ");
  farm::encode::push_tag(tags, "t", "");
  farm::encode::push_tag(tags, "title", "caf\xC3\xA9");
  // Both "t" entries must remain separate, in call order.
  const wire::TagList expected{
      {"d", "Zm9vYmFyYmF6cXV4MTIzNA"},
      {"t", "  eggs "},
      {"t", ""},
      {"title", "caf\xC3\xA9"},
  };
  EXPECT_EQ(tags, expected);
}

}  // namespace
}  // namespace fenwold_events_codec
