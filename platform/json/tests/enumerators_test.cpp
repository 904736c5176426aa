#include "fenwold/platform/json/enumerators.hpp"

#include <gtest/gtest.h>

namespace fenwold::platform::json {
namespace {

// The probe reads the compiler's spelling of a value, so each case is a
// way an enumeration's or an enumerator's name could be spelt; all sit in
// an unnamed namespace, which clang spells in parentheses, as it does a cast.
enum class Plain { ready, unconfigured };
enum class NamesEndInDigits { v1, v22, v333 };
enum class Small : unsigned char { only };
enum class Numbered { one = 1, three = 3, sixty_three = 63 };
struct Holder {
  enum class Nested { first, second };
};

TEST(EnumeratorsTest, CountsTheEnumeratorsHoweverTheirNamesAreSpelt) {
  EXPECT_EQ(enumerator_count<Plain>, 2u);
  EXPECT_EQ(enumerator_count<NamesEndInDigits>, 3u);
  EXPECT_EQ(enumerator_count<Small>, 1u);
  EXPECT_EQ(enumerator_count<Numbered>, 3u);
  EXPECT_EQ(enumerator_count<Holder::Nested>, 2u);
}

TEST(EnumeratorsTest, TellsEnumeratorsFromOtherValues) {
  EXPECT_TRUE(is_enumerator(NamesEndInDigits::v333));
  EXPECT_FALSE(is_enumerator(static_cast<NamesEndInDigits>(3)));
  EXPECT_TRUE(is_enumerator(Numbered::sixty_three));
  EXPECT_FALSE(is_enumerator(static_cast<Numbered>(2)));
  // Outside the probed values, nothing counts as an enumerator.
  EXPECT_FALSE(is_enumerator(static_cast<Plain>(-1)));
  EXPECT_FALSE(is_enumerator(static_cast<Plain>(enumerator_probe_limit)));
}

}  // namespace
}  // namespace fenwold::platform::json
