/*
 * Pins the set of kinds that is_list_set_kind accepts: the fifteen members are tried one by one,
 * then values beside and between them that must be refused.
 */
#include "fenwold_events_codec/kinds.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace fenwold_events_codec::kinds {
namespace {

TEST(Kinds, ListSetKindsAreExactlyTheFifteen) {
  for (const std::uint32_t kind :
       {30000u, 30001u, 30002u, 30003u, 30004u, 30005u, 30006u, 30007u, 30015u,
        30030u, 30063u, 30267u, 31924u, 39089u, 39092u}) {
    EXPECT_TRUE(is_list_set_kind(kind)) << kind;
  }
  // 30008, 30014 and 30016 border the members 30007 and 30015.
  for (const std::uint32_t kind :
       {0u, 29999u, 30008u, 30014u, 30016u, 30340u, 30350u, 30402u, 31923u,
        39090u, 39091u, 39093u}) {
    EXPECT_FALSE(is_list_set_kind(kind)) << kind;
  }
  EXPECT_TRUE(is_list_set_kind(replica_list_set));
}

}  // namespace
}  // namespace fenwold_events_codec::kinds
