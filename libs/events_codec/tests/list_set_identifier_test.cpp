/*
 * Checks which list set identifiers are accepted. One that starts with farm:, coop: or resource:
 * must go on with a valid d tag, a colon and a rest that is not blank. Identifiers without such a
 * prefix pass whatever they hold, even when empty.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "fenwold_events_codec/list_set/identifier.hpp"

namespace fenwold_events_codec::list_set {
namespace {

struct IdentifierCase {
  std::string identifier;
  bool valid;
};

const std::string d_tag = "Zm9vYmFyYmF6cXV4MTIzNA";

TEST(ListSetIdentifier, ScopedIdentifiersNeedADTagAndARest) {
  // A rest of nothing but blanks fails, and U+3000, written as three UTF-8 bytes, counts as a
  // blank.
  const IdentifierCase cases[] = {
      {"farm:" + d_tag + ":plots", true},
      {"coop:" + d_tag + ":members", true},
      {"resource:" + d_tag + ":areas", true},
      {"farm:" + d_tag + ":members.owners", true},
      // The rest keeps further colons as one part.
      {"farm:" + d_tag + ":a:b:c", true},
      {"farm:" + d_tag + ": x ", true},
      {"farm:" + d_tag + ":", false},
      {"resource:" + d_tag + ":", false},
      {"farm:" + d_tag + ":   ", false},
      {"farm:" + d_tag + ":\xE3\x80\x80", false},
      {"farm:" + d_tag, false},
      {"farm::plots", false},
      {"coop:  :plots", false},
      {"farm:", false},
      // The base is tested untrimmed.
      {"farm: " + d_tag + ":plots", false},
      {"farm:" + d_tag + " :plots", false},
      {"farm:not-a-d-tag:plots", false},
  };
  for (const IdentifierCase& c : cases) {
    EXPECT_EQ(list_set_base64_id_is_valid(c.identifier), c.valid)
        << testing::PrintToString(c.identifier);
  }
}

TEST(ListSetIdentifier, IdentifiersWithoutARecognisedPrefixAreValid) {
  // The prefix match needs the colon and lower case: "farm" and "FARM::" pass here, whereas
  // "farm:" fails in the table above.
  for (const std::string& identifier : std::initializer_list<std::string>{
           "member_of.farms", "farm", "resource", "coop", "Farm:x",
           "FARM::", "farmer:x", "", "   ", "market:" + d_tag}) {
    EXPECT_TRUE(list_set_base64_id_is_valid(identifier))
        << testing::PrintToString(identifier);
  }
}

}  // namespace
}  // namespace fenwold_events_codec::list_set
