/*
 * Checks the lower-case mapping on ASCII, accented, Greek and Cyrillic text.
 */
#include "fenwold/platform/text/lower_case.hpp"

#include <gtest/gtest.h>

namespace fenwold::platform::text {
namespace {

TEST(LowerCaseTest, UnicodeMappingIndependentOfTheLocale) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"FREE-Range Eggs", "free-range eggs"},
      {"ÄPFEL ÉTÉ", "äpfel été"},
      {"ΟΔΟΣ Σ", "οδος σ"},
      {"İstanbul", "i\u0307stanbul"},
      {"ДОМ", "дом"},
      {"50%_A", "50%_a"},
      {"\xff" "A", "\xff" "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_lower_case(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace fenwold::platform::text
