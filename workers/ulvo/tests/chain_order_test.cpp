// The order of held events and the waits of live messages for the message
// their chain names.
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ulvo/features/trade_listing/subscriber/chain_order.hpp"
#include "ulvo/features/trade_listing/subscriber/chain_waits.hpp"
#include "worker_support.hpp"

namespace ulvo {
namespace {

using namespace testing;
using features::trade_listing::subscriber::ChainWaits;
using features::trade_listing::subscriber::in_chain_order;
using features::trade_listing::subscriber::previous_in_chain;
using Clock = std::chrono::steady_clock;

// A question of the buyer's order at `created_at`, following `prev`.
nostr::Event question(nostr::Timestamp created_at, const std::string& prev,
                      const std::string& text = "q") {
  TradeMessage message{&buyer_keys(), seller(), trade::make_payload<Type::Question>({text}),
                       "order-1"};
  message.root = std::string(64, 'a');
  message.prev = prev;
  return trade_event(message, created_at);
}

std::vector<std::string> ids_of(const std::vector<nostr::Event>& events) {
  std::vector<std::string> ids;
  for (const nostr::Event& event : events) {
    ids.push_back(event.id.to_hex());
  }
  return ids;
}

TEST(ChainOrderTest, TheChainNamesOnlyTheFirstPreviousTagOfATradeMessage) {
  const std::string prev(64, 'b');
  EXPECT_EQ(previous_in_chain(question(10, prev)), prev);
  nostr::Event twice = question(10, prev);
  twice.tags.push_back({"e_prev", std::string(64, 'c')});
  EXPECT_EQ(previous_in_chain(twice), prev);
  // A listing event is no trade message, whatever its tags say.
  nostr::Event listing = listing_event(10);
  listing.tags.push_back({"e_prev", prev});
  EXPECT_EQ(previous_in_chain(listing), std::nullopt);
  nostr::Event bare = question(10, prev);
  std::erase_if(bare.tags, [](const nostr::Tag& tag) { return tag[0] == "e_prev"; });
  bare.tags.push_back({"e_prev"});
  EXPECT_EQ(previous_in_chain(bare), std::nullopt);
}

TEST(ChainOrderTest, AMessageComesAfterTheHeldMessageItFollowsAndTimeOrdersTheRest) {
  // `first` at 100; a message following it dated 95 (a clock behind);
  // one following that at 95 again; an unrelated one at 97; another whose
  // previous message is not held, dated 90.
  const nostr::Event first = question(100, std::string(64, '0'), "first");
  const nostr::Event behind = question(95, first.id.to_hex(), "behind");
  const nostr::Event after_behind = question(95, behind.id.to_hex(), "after behind");
  const nostr::Event unrelated = listing_event(97);
  const nostr::Event orphan = question(90, std::string(64, 'f'), "orphan");
  EXPECT_THAT(ids_of(in_chain_order({after_behind, behind, unrelated, first, orphan})),
              ::testing::ElementsAre(orphan.id.to_hex(), unrelated.id.to_hex(),
                                     first.id.to_hex(), behind.id.to_hex(),
                                     after_behind.id.to_hex()));

  // Equal times: the chain decides, whichever id is the smaller.
  std::set<bool> reply_id_first;
  for (const std::string text : {"a", "b", "c", "d"}) {
    const nostr::Event request = question(50, std::string(64, '0'), text);
    const nostr::Event reply = question(50, request.id.to_hex(), text);
    reply_id_first.insert(reply.id < request.id);
    SCOPED_TRACE(reply.id < request.id ? "reply id first" : "request id first");
    EXPECT_THAT(ids_of(in_chain_order({reply, request})),
                ::testing::ElementsAre(request.id.to_hex(), reply.id.to_hex()));
  }
  EXPECT_EQ(reply_id_first.size(), 2u) << "the cases do not cover both orders of ids";
}

TEST(ChainOrderTest, WaitsEndByTheirPreviousMessageByTimeOrByCount) {
  const Clock::time_point start{};
  ChainWaits waits(std::chrono::seconds(5), 2);
  EXPECT_EQ(waits.next_expiry(), std::nullopt);
  const nostr::Event one = question(1, std::string(64, '1'), "one");
  const nostr::Event two = question(2, std::string(64, '2'), "two");
  const nostr::Event three = question(3, std::string(64, '1'), "three");
  EXPECT_EQ(waits.wait(one, std::string(64, '1'), start), std::nullopt);
  EXPECT_EQ(waits.wait(two, std::string(64, '2'), start + std::chrono::seconds(1)), std::nullopt);
  // A third is one too many: the one waiting longest comes back.
  EXPECT_EQ(waits.wait(three, std::string(64, '1'), start + std::chrono::seconds(2)), one);
  EXPECT_EQ(waits.next_expiry(), start + std::chrono::seconds(6));
  EXPECT_THAT(ids_of(waits.take_followers(std::string(64, '1'))),
              ::testing::ElementsAre(three.id.to_hex()));
  EXPECT_TRUE(waits.take_followers(std::string(64, '1')).empty());
  EXPECT_TRUE(waits.take_expired(start + std::chrono::seconds(5)).empty());
  EXPECT_THAT(ids_of(waits.take_expired(start + std::chrono::seconds(6))),
              ::testing::ElementsAre(two.id.to_hex()));
  EXPECT_EQ(waits.next_expiry(), std::nullopt);
}

}  // namespace
}  // namespace ulvo
