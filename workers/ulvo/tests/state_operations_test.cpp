// The state operations the handlers build on.
#include <gtest/gtest.h>

#include "ulvo/features/trade_listing/state/state.hpp"
#include "ulvo/features/trade_listing/state/state_error.hpp"

namespace ulvo::features::trade_listing::state {
namespace {

using fenwold_events::trade::FenwoldTradeOrderStatus;

// `seen` becomes the root event id, the id after it and the sole member of the seen-id set, so one
// argument tells two versions of an order apart.
TradeOrderState order(std::string id, std::string seen) {
  return {std::move(id), "30402:aa:d", "b", "s", FenwoldTradeOrderStatus::Requested,
          std::nullopt, seen, seen, {seen}};
}

TEST(StateOperationsTest, OrdersAreReplacedWholeAndSeenIdsBelongToTheirOrder) {
  TradeListingState state;
  // Asking about an order the state does not hold yields false, not an error.
  EXPECT_FALSE(state.is_event_seen("o1", "e1"));
  state.insert_order(order("o1", "e1"));
  EXPECT_TRUE(state.order_exists("o1"));
  EXPECT_TRUE(state.is_event_seen("o1", "e1"));
  EXPECT_FALSE(state.is_event_seen("o2", "e1"));

  // The same order id again swaps the entire record, seen ids included: the new set holds just
  // "e2", so "e1" counts as unseen from here on.
  state.insert_order(order("o1", "e2"));
  EXPECT_FALSE(state.is_event_seen("o1", "e1"));
  // ASSERT rather than EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(state.get_order_mut("o1"), nullptr);
  EXPECT_EQ(state.get_order_mut("o1")->root_event_id, "e2");
  EXPECT_EQ(state.get_order_mut("o3"), nullptr);
}

TEST(StateOperationsTest, ListingRecordsAndValidationMarks) {
  TradeListingState state;
  EXPECT_FALSE(state.listing_event_id("a").has_value());
  state.upsert_listing_event("a", "e1", 30402);
  // The second upsert overwrites both id and kind, 30402 giving way to 30403.
  state.upsert_listing_event("a", "e2", 30403);
  EXPECT_EQ(state.listing_event_id("a"), "e2");
  EXPECT_EQ(state.listing_events.at("a").kind, 30403u);

  state.mark_listing_validated("a", "v1");
  state.mark_listing_validated("a", "v2");
  // The set keeps the address once, while the map beside it keeps the later mark, "v2".
  EXPECT_EQ(state.validated_listings, TextSet{"a"});
  EXPECT_EQ(state.validated_listing_events.at("a").event_id, "v2");
  state.clear_listing_validation("a");
  // Clearing an address without a mark must do nothing.
  state.clear_listing_validation("never-marked");
  EXPECT_TRUE(state.validated_listings.empty());
  EXPECT_TRUE(state.validated_listing_events.empty());
  // Clearing the marks leaves the listing's own record in place.
  EXPECT_EQ(state.listing_event_id("a"), "e2");
}

TEST(StateOperationsTest, SeenIdsAndTheLargestTime) {
  TradeListingState state;
  EXPECT_TRUE(state.mark_non_order_event_seen("e1"));
  // The result says whether the id was new, so a repeat gives false.
  EXPECT_FALSE(state.mark_non_order_event_seen("e1"));
  EXPECT_TRUE(state.is_non_order_event_seen("e1"));

  state.observe_event_created_at(0);
  EXPECT_EQ(state.last_event_created_at, 0u);
  state.observe_event_created_at(100);
  // An older time must not pull the maximum back: 100 stays after 50.
  state.observe_event_created_at(50);
  EXPECT_EQ(state.last_event_created_at, 100u);
}

TEST(StateOperationsTest, ErrorMessages) {
  EXPECT_EQ(TradeListingStateError(TradeListingStateError::InvalidTransition{
                                       FenwoldTradeOrderStatus::Accepted,
                                       FenwoldTradeOrderStatus::Requested})
                .message(),
            "invalid order transition: Accepted -> Requested");
  EXPECT_EQ(TradeListingStateError(TradeListingStateError::MissingOrderState{}).message(),
            "missing order state");
}

}  // namespace
}  // namespace ulvo::features::trade_listing::state
