// The checks every event passes before a handler runs, with no relay: each
// refusal here happens before anything would be fetched.
#include <algorithm>
#include <cctype>

#include <fenwold/platform/clock/clock.hpp>
#include <fenwold/platform/fs/testing/temp_folder.hpp>
#include <gtest/gtest.h>

#include "ulvo/features/trade_listing/handlers/dvm/dispatch.hpp"
#include "worker_support.hpp"

namespace ulvo::features::trade_listing::handlers::dvm {
namespace {

using namespace ulvo::testing;
using fenwold::platform::fs::testing::TempFolder;

// Runs single events through handle_event against a real runtime whose state file lies in a
// temporary folder. The client is built from io_ and clock_, so both are declared before it, and
// runtime_ comes after temp_ so that it is destroyed before the folder.
class DispatchTest : public ::testing::Test {
 protected:
  // Flattens the result to one string, "ok" or the error message, so that a table can compare
  // accepted and refused events alike.
  std::string outcome(const nostr::Event& event) {
    auto handled = run_task(
        io_, handle_event(client_, *runtime_, event, event.tags, worker_keys(), expected_));
    return handled ? "ok" : handled.error().message();
  }

  std::string worker() const { return worker_keys().public_key().to_hex(); }

  const fenwold::platform::clock::SystemClock clock_;
  boost::asio::io_context io_;
  FenwoldNostrClient client_{io_.get_executor(), worker_keys(), clock_};  // no relay at all
  // Empty unless a test fills it, so the first test runs with no order tied to a known request.
  ExpectedOrderRequests expected_;
  TempFolder temp_;
  std::optional<state::TradeListingRuntime> runtime_ =
      *state::TradeListingRuntime::load(temp_.path() / "state.json", 0, 0);
};

// The error text shows which check stopped an event. Some cases break two rules at once, and the
// message expected is that of the check that must come first.
TEST_F(DispatchTest, RefusalsInTheirOrder) {
  const auto request = trade::make_payload<Type::ListingValidateRequest>({});
  const nostr::Event valid_request = trade_event({&seller_keys(), worker(), request}, 100);
  // Signing again after the change keeps id and signature in step with the new fields, so the
  // event is not refused merely for being altered. The signer is the seller even where the event
  // began as the buyer's; the time stays as it was.
  const auto with = [](nostr::Event event, auto change) {
    change(event);
    return sign(seller_keys(), {event.kind, event.content, event.tags}, event.created_at);
  };
  // The content with its payload's amount a number, which no payload is.
  const auto unreadable = [](std::string content) {
    // The 9 is the length of "amount": with its quotes and colon, so the cut falls just before the
    // value. A content ending in "amount":{"question_id":"q"}}} then ends in "amount":7}}, where
    // the two braces close the payload and the envelope. This needs the payload to be the
    // envelope's last field.
    const std::size_t amount = content.find(R"("amount":)") + 9;
    return content.substr(0, amount) + "7}}";
  };
  struct Case {
    std::string name;
    nostr::Event event;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {"a note", sign(seller_keys(), {1, "hello", {}}, 100), "event kind not supported"},
      {"content that is no envelope", sign(seller_keys(), {5321, "{", {}}, 100),
       "invalid envelope payload: "},
      {"a question sent as an order response",
       with(trade_event({&buyer_keys(), seller(), trade::make_payload<Type::Question>({"q"}),
                         "o1", std::nullopt, "r", "p"},
                        100),
            [](nostr::Event& e) { e.kind = 3423; }),
       "tag mismatch: kind"},
      {"recipient in upper case",
       with(valid_request,
            [&](nostr::Event& e) {
              std::string upper = worker();
              std::ranges::transform(upper, upper.begin(), [](char c) { return std::toupper(c); });
              // Overwriting index 0 relies on trade_event putting the recipient tag first. The hex
              // is the same key in capitals, yet it must not match, since keys are compared as
              // lower-case text.
              e.tags[0] = {"p", upper};
            }),
       "missing recipient tag"},
      {"recipient tag without value",
       with(valid_request, [](nostr::Event& e) { e.tags[0] = {"p"}; }), "missing recipient tag"},
      // A payload the decoder cannot read leaves the earlier refusals first.
      {"an unreadable payload under another kind",
       with(trade_event({&buyer_keys(), seller(), trade::make_payload<Type::Question>({"q"}),
                         "o1", std::nullopt, "r", "p"},
                        100),
            [&](nostr::Event& e) {
              // Both the kind and the payload are wrong. Reading the payload first would give
              // "invalid envelope payload" instead of the kind mismatch.
              e.kind = 3423;
              e.content = unreadable(e.content);
            }),
       "tag mismatch: kind"},
      {"an unreadable request not addressed to the worker",
       with(valid_request,
            [&](nostr::Event& e) {
              // Again two faults: the recipient must be checked before the payload is decoded.
              e.tags[0] = {"p", seller()};
              e.content = unreadable(e.content);
            }),
       "missing recipient tag"},
      {"an unreadable payload",
       with(trade_event({&buyer_keys(), seller(), trade::make_payload<Type::Question>({"q"}),
                         "o1", std::nullopt, "r", "p"},
                        100),
            [&](nostr::Event& e) { e.content = unreadable(e.content); }),
       "invalid envelope payload: invalid trade envelope json"},
      {"payload of another type",
       with(trade_event({&buyer_keys(), seller(), trade::make_payload<Type::Question>({"q"}), "o1",
                         std::nullopt, "r", "p"},
                        100),
            [](nostr::Event& e) {
              const std::string question = R"("kind":"question","amount":{"question_id":"q"})";
              // Only the payload's own kind changes; the envelope still says question, which makes
              // the two disagree. If the encoding ever changed, find would return npos and replace
              // would throw, so the case cannot pass by leaving the content untouched.
              e.content.replace(e.content.find(question), question.size(),
                                R"("kind":"answer","amount":{"question_id":"q"})");
            }),
       "invalid envelope payload: trade envelope payload does not match message type"},
      {"address of a farm record",
       trade_event({&seller_keys(), worker(), request, std::nullopt, std::nullopt, std::nullopt,
                    std::nullopt, "30340:" + seller() + ":" + farm_d_tag},
                   100),
       "invalid listing address"},
      {"order message without its chain tags",
       with(trade_event({&buyer_keys(), seller(), trade::make_payload<Type::Cancel>({}), "o1",
                         std::nullopt, "r", "p"},
                        100),
            [](nostr::Event& e) {
              // Both chain tags go, and the error names e_root, so that one is looked for first.
              std::erase_if(e.tags, [](const nostr::Tag& tag) { return tag[0].starts_with("e_"); });
            }),
       "missing required tag: e_root"},
      {"message for an order never seen",
       trade_event({&buyer_keys(), seller(), trade::make_payload<Type::Cancel>({}), "o1",
                    std::nullopt, "r", "p"},
                   100),
       "state error: missing order state"},
      {"a result addressed to the worker",
       trade_event(
           {&seller_keys(), worker(), trade::make_payload<Type::ListingValidateResult>({true, {}})},
           100),
       "ok"},
      {"the worker's own order message",
       trade_event({&worker_keys(), seller(), trade::make_payload<Type::Cancel>({}), "o1",
                    std::nullopt, "r", "p"},
                   100),
       "ok"},
  };
  for (const Case& c : cases) {
    const std::string got = outcome(c.event);
    // Only the start of the message is compared. A case can thus stop at "invalid envelope
    // payload: " and leave the parser's own wording open.
    EXPECT_EQ(got.substr(0, c.outcome.size()), c.outcome) << c.name << ": " << got;
  }
  // Neither the refusals nor the events answered with "ok" may leave an order behind.
  EXPECT_TRUE(runtime_->state->lock()->orders.empty());
}

// Where the worker knows which request opens an order, any other request
// for that id, from a stranger or re-signed, is refused before its listing
// is fetched; the expected one goes on to the fetch, which fails here.
TEST_F(DispatchTest, AnExpectedOrderIsOpenedOnlyByItsRequest) {
  // Buyer and time are the only things that vary; the order id stays o1, so all the requests
  // compete for the same order.
  const auto request_from = [](const nostr::Keys& buyer_keys, nostr::Timestamp at) {
    trade::FenwoldTradeOrder order{"o1", listing_addr(), buyer_keys.public_key().to_hex(),
                                   seller(), {{"A", 1}}, {}};
    return trade_event({&buyer_keys, seller(), trade::make_payload<Type::OrderRequest>(order),
                        "o1", std::string(64, 'a')},
                       at);
  };
  const nostr::Event own = request_from(buyer_keys(), 100);
  // The entry pairs the event id of the opening request with the buyer's public key. A Nostr event
  // id is a hash that covers author and time, so signing the same order at 101 instead of 100
  // gives another id.
  expected_["o1"] = {own.id.to_hex(), buyer()};
  const nostr::Keys stranger = *nostr::Keys::generate();
  struct Case {
    std::string name;
    nostr::Event event;
    std::string outcome;
  };
  // The stranger's request at 99 is older than the expected one at 100, which shows that coming
  // first does not win the order. "nostr error: " in the last case means the sender check was
  // passed and the fetch without relays failed.
  const std::vector<Case> cases = {
      {"a stranger's request dated earlier", request_from(stranger, 99), "unauthorized sender"},
      {"the buyer's own request signed again", request_from(buyer_keys(), 101),
       "unauthorized sender"},
      {"the expected request", own, "nostr error: "},
  };
  for (const Case& c : cases) {
    const std::string got = outcome(c.event);
    EXPECT_EQ(got.substr(0, c.outcome.size()), c.outcome) << c.name << ": " << got;
  }
  // Even the expected request records no order when its listing cannot be fetched.
  EXPECT_TRUE(runtime_->state->lock()->orders.empty());
}

TEST_F(DispatchTest, ListingEventsAreCheckedOnceAndRefusedOnesRecordNothing) {
  const nostr::Event listing = listing_event(100);
  EXPECT_EQ(outcome(listing), "ok");
  EXPECT_EQ(runtime_->state->lock()->listing_event_id(listing_addr()), listing.id.to_hex());
  // Handling the same event a second time is not an error.
  EXPECT_EQ(outcome(listing), "ok");

  nostr::EventBuilder untitled{listing.kind, listing.content, listing.tags};
  std::erase_if(untitled.tags, [](const nostr::Tag& tag) { return tag[0] == "title"; });
  // Dated 200, this one is newer than the accepted listing at 100, so only the refusal keeps it
  // from taking that listing's place.
  const nostr::Event refused = sign(seller_keys(), untitled, 200);
  EXPECT_EQ(outcome(refused), "invalid envelope payload: missing listing title");
  EXPECT_EQ(runtime_->state->lock()->listing_event_id(listing_addr()), listing.id.to_hex());
  // A refused event must not be marked as seen either.
  EXPECT_FALSE(runtime_->state->lock()->is_non_order_event_seen(refused.id.to_hex()));

  // Written by the worker's own key, a listing still meets the listing rules.
  const nostr::Event own = sign(worker_keys(), {listing.kind, listing.content, listing.tags}, 300);
  // The copied tags still name the seller's farm while the signer is now the worker, so the author
  // check fails. The worker's own order message in the first test was answered with "ok" instead.
  EXPECT_EQ(outcome(own), "invalid envelope payload: listing author does not match farm pubkey");
}

}  // namespace
}  // namespace ulvo::features::trade_listing::handlers::dvm
