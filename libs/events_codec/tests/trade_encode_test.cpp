/*
 * Pins what a trade message becomes on the wire: the event kind, the tags with their order, and
 * the JSON content, or else the error for an incomplete message. The tests begin with a fully
 * filled TradeMessage, alter its public fields where the case needs it, and then call build(),
 * which passes the fields as they stand at that moment to the encoder. One test also feeds the
 * built parts to the decoder, which holds both directions to the same envelope.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fenwold_events/trade/envelope_json.hpp>

#include "fenwold_events_codec/trade/decode.hpp"
#include "fenwold_events_codec/trade/encode.hpp"
#include "trade_support.hpp"

namespace fenwold_events_codec {
namespace {

using namespace trade_testing;
using Type = FenwoldTradeMessageType;

// Keeps tag order and repeats, so a comparison also notices a doubled or misplaced tag. front()
// requires that no tag is empty.
std::vector<std::string> tag_names(const wire::TagList& tags) {
  std::vector<std::string> names;
  for (const wire::Tag& tag : tags) {
    names.push_back(tag.front());
  }
  return names;
}

TEST(TradeEventBuild, EveryMessageTypeBuildsAndDecodesToTheSameEnvelope) {
  for (Type type : all_message_types()) {
    SCOPED_TRACE(std::string(records::json_name(type)));
    TradeMessage message(type);
    // Types that are not order-scoped are built without an order id, so the round trip covers both
    // an absent id and the default "o1". Order-scoped types keep theirs because build() refuses
    // them without one.
    if (!records::is_order_scoped(type)) {
      message.order_id.reset();
    }
    const auto parts = message.build();
    ASSERT_TRUE(parts) << parts.error().message();
    EXPECT_EQ(parts->kind, records::kind(type));

    const auto decoded = trade::decode::trade_envelope_from_event(event_of(*parts));
    ASSERT_TRUE(decoded) << decoded.error().message();
    // The recipient and the root and previous event ids are not among these values, so equality
    // here proves nothing about their tags.
    const records::FenwoldTradeEnvelope<> expected{
        1, records::FenwoldTradeDomain::TradeListing, type, message.order_id,
        listing_addr, message.payload};
    EXPECT_EQ(*decoded, expected);
  }
}

TEST(TradeEventBuild, OrderRequestCarriesItsTagsInOrder) {
  TradeMessage message(Type::OrderRequest);
  // With both chain ids gone the build must still succeed, and the expected list below has no tag
  // for either.
  message.root_event_id.reset();
  message.prev_event_id.reset();
  // A pointer without a relay gives a two-element tag; a relay would add a third element.
  message.listing_event = fenwold_events::FenwoldNostrEventPtr{"le", std::nullopt};
  const auto parts = message.build();
  ASSERT_TRUE(parts) << parts.error().message();
  EXPECT_EQ(parts->kind, 3422u);
  const wire::TagList expected{{"p", "buyer"},
                               {"a", listing_addr},
                               {"d", "o1"},
                               {"listing_event", "le"}};
  EXPECT_EQ(parts->tags, expected);
}

TEST(TradeEventBuild, ListingValidateResultWithoutReferencesHasOnlyPAndA) {
  TradeMessage message(Type::ListingValidateResult);
  message.order_id.reset();
  message.listing_event.reset();
  message.root_event_id.reset();
  message.prev_event_id.reset();
  const auto parts = message.build();
  ASSERT_TRUE(parts) << parts.error().message();
  EXPECT_EQ(parts->kind, 6321u);
  EXPECT_EQ(tag_names(parts->tags), (std::vector<std::string>{"p", "a"}));
  // The content is compared as complete text, which fixes the key order and the compact spacing.
  // It also shows that an absent order id is written as null and not left out.
  EXPECT_EQ(parts->content,
            R"({"version":1,"domain":"trade:listing","type":"listing_validate_result",)"
            R"("order_id":null,"listing_addr":"30402:seller:AAAAAAAAAAAAAAAAAAAAAA",)"
            R"("payload":{"kind":"listing_validate_result","amount":)"
            R"({"valid":false,"errors":[{"kind":"missing_title"}]}}})");
}

TEST(TradeEventBuild, ValuesAreWrittenUnchangedAndTheAddressIsNotParsed) {
  TradeMessage message(Type::Question);
  // Outer spaces alone do not make a value blank: this one passes the check and reaches the tag
  // with its spaces.
  message.recipient = " buyer ";
  message.listing = "no-colons";
  const auto parts = message.build();
  ASSERT_TRUE(parts) << parts.error().message();
  EXPECT_EQ(parts->tags.at(0), (wire::Tag{"p", " buyer "}));
  EXPECT_EQ(parts->tags.at(1), (wire::Tag{"a", "no-colons"}));
  // The listing event sits at index 3 because the default order id "o1" still takes a place after
  // the recipient and the address.
  EXPECT_EQ(parts->tags.at(3), (wire::Tag{"listing_event", "listing-e", "wss://relay"}));
  EXPECT_NE(parts->content.find(R"("listing_addr":"no-colons")"), std::string::npos);
}

TEST(TradeEventBuild, RevisionAnswersShareAKindAndDifferInType) {
  // Both answers get kind 3425, so a reader has to look at the type in the content to tell
  // acceptance from refusal.
  const auto accept = TradeMessage(Type::OrderRevisionAccept).build();
  const auto decline = TradeMessage(Type::OrderRevisionDecline).build();
  ASSERT_TRUE(accept && decline);
  EXPECT_EQ(accept->kind, 3425u);
  EXPECT_EQ(decline->kind, 3425u);
  EXPECT_NE(accept->content.find(R"("type":"order_revision_accept")"), std::string::npos);
  EXPECT_NE(decline->content.find(R"("type":"order_revision_decline")"), std::string::npos);
}

// Each row spoils one message; the first failing check must name its field.
struct BuildFailure {
  const char* name;
  Type type;
  // Alters a complete message in place, before it is built.
  std::function<void(TradeMessage&)> spoil;
  const char* message;
};

TEST(TradeEventBuild, RefusesIncompleteMessagesInCheckOrder) {
  // Rows that break several fields pin the order of the checks, since only one error is returned.
  // A field that a type may omit is still refused when present but blank: ListingValidateResult
  // builds without a previous id in an earlier test, yet fails here with " ".
  const std::vector<BuildFailure> cases{
      {"payload of a sibling type", Type::DiscountAccept,
       [](TradeMessage& m) { m.payload = payload_of(Type::DiscountDecline); },
       "invalid field: payload"},
      {"revision without listing event nor chain", Type::OrderRevision,
       [](TradeMessage& m) {
         // All three references are missing, and the listing event is the one reported.
         m.listing_event.reset();
         m.root_event_id.reset();
         m.prev_event_id.reset();
       },
       "empty required field: listing_event.id"},
      {"response without root before the empty address", Type::OrderResponse,
       [](TradeMessage& m) {
         // The missing root id must win over the empty address, so the chain check comes before
         // the address check.
         m.root_event_id.reset();
         m.listing = "";
       },
       "empty required field: root_event_id"},
      {"response without previous id", Type::OrderResponse,
       [](TradeMessage& m) { m.prev_event_id.reset(); },
       "empty required field: prev_event_id"},
      {"blank listing address", Type::Cancel,
       [](TradeMessage& m) {
         // Address and order id are both blank, and the address is reported first. The tab shows
         // that blank covers more than spaces.
         m.listing = " \t";
         m.order_id = " ";
       },
       "empty required field: listing_addr"},
      {"order-scoped without order id", Type::Cancel,
       [](TradeMessage& m) { m.order_id.reset(); },
       "empty required field: order_id"},
      {"order-scoped with blank order id", Type::Receipt,
       [](TradeMessage& m) { m.order_id = "   "; }, "empty required field: order_id"},
      {"blank recipient", Type::Question,
       [](TradeMessage& m) { m.recipient = "  "; },
       "empty required field: recipient_pubkey"},
      {"validation request with blank order id", Type::ListingValidateRequest,
       [](TradeMessage& m) { m.order_id = "  "; }, "empty required field: order_id"},
      {"blank listing event id", Type::OrderRequest,
       [](TradeMessage& m) { m.listing_event->id = " "; },
       "empty required field: listing_event.id"},
      {"empty relay text", Type::OrderRequest,
       [](TradeMessage& m) { m.listing_event->relays = ""; },
       "empty required field: listing_event.relays"},
      {"blank root id", Type::Answer, [](TradeMessage& m) { m.root_event_id = ""; },
       "empty required field: root_event_id"},
      {"blank previous id", Type::ListingValidateResult,
       [](TradeMessage& m) { m.prev_event_id = " "; },
       "empty required field: prev_event_id"},
  };
  for (const BuildFailure& row : cases) {
    SCOPED_TRACE(row.name);
    TradeMessage message(row.type);
    row.spoil(message);
    const auto parts = message.build();
    // A fatal assertion leaves the whole test, so rows after a failing one are not run. It also
    // keeps error() from being read on a successful result.
    ASSERT_FALSE(parts);
    EXPECT_EQ(parts.error().message(), row.message);
  }
}

}  // namespace
}  // namespace fenwold_events_codec
