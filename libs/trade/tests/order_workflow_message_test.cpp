/*
 * Checks that an order workflow message carries the event's id and author along with the decoded
 * envelope and context. The tests build wire parts with the trade encoder, wrap them in an event
 * and read it back, so the encoder and decoder must agree for them to pass. One test removes a tag
 * in between to see the decoder's error come through.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <fenwold_events_codec/trade/encode.hpp>

#include "fenwold_trade/listing/projection.hpp"

namespace fenwold_trade {
namespace {

using listing::projection::FenwoldTradeOrderWorkflowMessage;
using Type = fenwold_events::trade::FenwoldTradeMessageType;
namespace records = fenwold_events::trade;

const std::string listing_addr = "30402:seller:AAAAAAAAAAAAAAAAAAAAAA";

// Takes the parts by value, so tags and content can be moved out while the caller keeps its own
// copy.
fenwold_events::FenwoldNostrEvent event_of(fenwold_events_codec::wire::WireEventParts parts) {
  return {"event-1", "buyer-pk", 7, parts.kind, std::move(parts.tags),
          std::move(parts.content), "sig"};
}

TEST(OrderWorkflowMessage, CarriesIdAuthorEnvelopeAndContext) {
  const records::FenwoldTradeOrder order{"o1", listing_addr, "buyer-pk", "seller",
                                         {{"bin-1", 2}}, std::nullopt};
  // The arguments after the order id are the listing event, the root event and the previous event.
  // An order request has no root here, and the context below expects that gap to be kept.
  const auto parts = fenwold_events_codec::trade::encode::trade_envelope_event_build(
      "seller", Type::OrderRequest, listing_addr, "o1",
      fenwold_events::FenwoldNostrEventPtr{"listing-e", std::nullopt}, std::nullopt,
      "prev-e", records::make_payload<Type::OrderRequest>(order));
  ASSERT_TRUE(parts) << parts.error().message();

  const auto message = FenwoldTradeOrderWorkflowMessage::from_event(event_of(*parts));
  ASSERT_TRUE(message) << message.error().message();
  EXPECT_EQ(message->event_id, "event-1");
  EXPECT_EQ(message->author_pubkey, "buyer-pk");
  EXPECT_EQ(message->envelope.payload,
            records::make_payload<Type::OrderRequest>(order));
  const fenwold_events_codec::trade::decode::FenwoldTradeEventContext context{
      "seller", fenwold_events::FenwoldNostrEventPtr{"listing-e", std::nullopt},
      std::nullopt, "prev-e"};
  EXPECT_EQ(message->context, context);
}

TEST(OrderWorkflowMessage, ValidationRequestContextHoldsOnlyTheRecipient) {
  const auto parts = fenwold_events_codec::trade::encode::trade_envelope_event_build(
      "worker", Type::ListingValidateRequest, listing_addr, std::nullopt, std::nullopt,
      std::nullopt, std::nullopt,
      records::make_payload<Type::ListingValidateRequest>({std::nullopt}));
  ASSERT_TRUE(parts) << parts.error().message();
  const auto message = FenwoldTradeOrderWorkflowMessage::from_event(event_of(*parts));
  ASSERT_TRUE(message) << message.error().message();
  // No listing, root or previous event was given to the encoder, so those three stay empty and the
  // recipient "worker" is left.
  EXPECT_EQ(message->context,
            (fenwold_events_codec::trade::decode::FenwoldTradeEventContext{
                "worker", std::nullopt, std::nullopt, std::nullopt}));
}

TEST(OrderWorkflowMessage, PassesTheDecoderErrorThrough) {
  const auto parts = fenwold_events_codec::trade::encode::trade_envelope_event_build(
      "buyer", Type::OrderResponse, listing_addr, "o1", std::nullopt, "root-e", "prev-e",
      records::make_payload<Type::OrderResponse>({true, std::nullopt}));
  ASSERT_TRUE(parts) << parts.error().message();
  fenwold_events::FenwoldNostrEvent event = event_of(*parts);
  // The root tag is removed after encoding, so the encoder gets complete input and the decoder is
  // the one to report the loss.
  std::erase_if(event.tags, [](const auto& tag) { return tag.front() == "e_root"; });
  const auto message = FenwoldTradeOrderWorkflowMessage::from_event(event);
  ASSERT_FALSE(message);
  EXPECT_EQ(message.error().message(), "missing required trade tag: e_root");
}

}  // namespace
}  // namespace fenwold_trade
