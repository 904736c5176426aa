/*
 * Checks that rewrite_order_actions replaces old order commands in a list of suggested actions,
 * changing the strings in place and keeping their order.
 */
#include <gtest/gtest.h>

#include "commands/order/order_actions.hpp"

namespace fenwold::commands::order {
namespace {

TEST(OrderActionsRewrite, RenamesTheOldSpellingsInPlace) {
  std::vector<std::string> actions{"fenwold order ls",
                                   "fenwold order get ord_x y",
                                   "fenwold order get",
                                   "fenwold order ls --all",
                                   "fenwold order new draft",
                                   "edit fenwold order get x and fill the remaining draft fields",
                                   "fenwold order new",
                                   "fenwold order get fenwold order get z"};
  // Bare "ls" and "new" change only as the whole action, so "ls --all" stays. "get" changes only
  // at the start and with an argument after it; in the last entry the second "get" is left alone.
  rewrite_order_actions(actions);
  EXPECT_EQ(actions, (std::vector<std::string>{
                         "fenwold order list",
                         "fenwold order view ord_x y",
                         "fenwold order get",
                         "fenwold order ls --all",
                         "fenwold order new draft",
                         "edit fenwold order get x and fill the remaining draft fields",
                         "fenwold order create",
                         "fenwold order view fenwold order get z",
                     }));
}

}  // namespace
}  // namespace fenwold::commands::order
