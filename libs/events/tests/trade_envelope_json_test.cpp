/*
 * Sends a table of trade payloads through JSON text and back, and requires each envelope to return
 * equal. The test takes the message type from the payload itself, so type and content of an
 * envelope cannot disagree, then writes, reads and compares within one loop pass.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <fenwold_core/decimal.hpp>
#include <fenwold_events/trade/envelope.hpp>
#include <fenwold_events/trade/envelope_json.hpp>

namespace {

using namespace fenwold_events::trade;
using Type = FenwoldTradeMessageType;

// Relies on "5" being a valid decimal, since the parse result is dereferenced at once.
fenwold_core::discount::FenwoldCoreDiscountValue five_percent() {
  return fenwold_core::discount::FenwoldCoreDiscountValue(
      fenwold_core::percent::FenwoldCorePercent{
          *fenwold_core::decimal::FenwoldCoreDecimal::from_str("5")});
}

// One payload of every message type, each with data that a faulty writer or
// reader would lose.
std::vector<FenwoldTradeMessagePayload> one_payload_per_type() {
  // Some entries probe edges: 18446744073709551615 is 2^64 - 1, which neither a signed 64-bit
  // integer nor a double can hold exactly, and two decisions carry an empty optional. Question and
  // Answer both hold "q1", so only the message type tells them apart.
  return {
      make_payload<Type::ListingValidateRequest>(
          {fenwold_events::FenwoldNostrEventPtr{"e1", "wss://r"}}),
      make_payload<Type::ListingValidateResult>(
          {false,
           {FenwoldTradeListingValidationError::MissingFarmProfile{},
            FenwoldTradeListingValidationError::ParseError{
                FenwoldTradeListingParseError::MissingTag{"d"}}}}),
      make_payload<Type::OrderRequest>({"o1",
                                        "30402:seller:AAAAAAAAAAAAAAAAAAAAAA",
                                        "buyer",
                                        "seller",
                                        {{"bin-1", 2}},
                                        std::vector{five_percent()}}),
      make_payload<Type::OrderResponse>({true, "ok"}),
      make_payload<Type::OrderRevision>(
          {"r1",
           {FenwoldTradeOrderChange::BinCount{0, 4},
            FenwoldTradeOrderChange::ItemAdd{{"bin-2", 1}},
            FenwoldTradeOrderChange::ItemRemove{1}}}),
      make_payload<Type::OrderRevisionAccept>({true, std::nullopt}),
      make_payload<Type::OrderRevisionDecline>({false, "too late"}),
      make_payload<Type::Question>({"q1"}),
      make_payload<Type::Answer>({"q1"}),
      make_payload<Type::DiscountRequest>({"d1", five_percent()}),
      make_payload<Type::DiscountOffer>({"d2", five_percent()}),
      make_payload<Type::DiscountAccept>(
          FenwoldTradeDiscountDecision::Accept{five_percent()}),
      make_payload<Type::DiscountDecline>(
          FenwoldTradeDiscountDecision::Decline{std::nullopt}),
      make_payload<Type::Cancel>({"changed my mind"}),
      make_payload<Type::FulfillmentUpdate>(
          {FenwoldTradeFulfillmentStatus::ReadyForPickup}),
      make_payload<Type::Receipt>({true, 18446744073709551615ull}),
  };
}

TEST(TradeEnvelopeJson, EveryMessageTypeReadsBackEqual) {
  // The reference is not const because the payload is moved out below; the loop keeps the
  // temporary vector alive until it ends.
  for (FenwoldTradeMessagePayload& payload : one_payload_per_type()) {
    // Read before the payload is moved into the envelope, and also used to decide whether the
    // envelope gets the order id "o1".
    const Type type = payload.message_type();
    FenwoldTradeEnvelope<> envelope{
        1,
        FenwoldTradeDomain::TradeListing,
        type,
        is_order_scoped(type) ? std::optional<std::string>("o1") : std::nullopt,
        "30402:seller:AAAAAAAAAAAAAAAAAAAAAA",
        std::move(payload)};
    const std::string text = trade_envelope_to_json(envelope);
    // Adds the JSON text to failure messages, which shows which payload of the loop was at fault.
    SCOPED_TRACE(text);
    const auto read = trade_envelope_from_json(text);
    // Stops the test on a failed read, because the next line dereferences the result.
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, envelope);
  }
}

}  // namespace
