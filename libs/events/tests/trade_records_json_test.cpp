/*
 * Pins the JSON form of the trade records from three sides: the exact compact text the writers
 * give, the other layouts the readers still take, and the exact reason given for a refused text.
 * Values pass through the JSON layer in both directions, with read_ok and round_trip for texts
 * that should read and expect_refused for lists of texts that should not. The constant
 * question_envelope ties the envelope tests together, since it is the writer's expected output,
 * the reader's reference input and the base of a refusal case. The tests change no shared state,
 * so their order does not matter. Expected strings are compared whole, so a change of key order,
 * spacing or message wording fails here.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <fenwold/platform/json/json.hpp>
#include <fenwold_events/trade/envelope.hpp>
#include <fenwold_events/trade/envelope_json.hpp>
#include <fenwold_events/trade/kinds.hpp>

#include "json_support.hpp"

namespace {

namespace json = fenwold::platform::json;
using namespace fenwold_events::trade;
using fenwold_events::testing_support::buffered_reason;
using fenwold_events::testing_support::read_ok;
using fenwold_events::testing_support::round_trip;

// Text and the reason it is refused for (the position left out).
using Refusal = std::pair<std::string, std::string>;

// T cannot be deduced from the arguments, so the caller names the record type. A list holds texts
// for one type, and a text may be a mere fragment of a record as long as the reader meets the
// expected error first.
template <class T>
void expect_refused(const std::vector<Refusal>& cases) {
  for (const auto& [text, reason] : cases) {
    // Adds the JSON text to a failure report, as the assertions below share the same source lines
    // for the whole list.
    SCOPED_TRACE(text);
    const auto read = json::from_json<T>(text);
    // Must be fatal, because error() below has a meaning only after a failed read. ASSERT_FALSE
    // returns from this helper alone: the rest of this list is skipped, but the calling test goes
    // on with its next list.
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().reason(), reason);
  }
}

TEST(TradeKinds, TradeKindsAndTheKindTable) {
  // Samples both ends and the inside of the range 3422 to 3434, plus the two single kinds 5321 and
  // 6321.
  for (std::uint32_t kind : {3422u, 3430u, 3434u, 5321u, 6321u}) {
    EXPECT_TRUE(fenwold_events::kinds::is_trade_kind(kind)) << kind;
  }
  // 3421 and 3435 lie one step outside the range, and 5320 and 6322 one step from the single
  // kinds, so an off-by-one bound would show here.
  for (std::uint32_t kind : {0u, 3421u, 3435u, 5320u, 6322u, 7000u}) {
    EXPECT_FALSE(fenwold_events::kinds::is_trade_kind(kind)) << kind;
  }
  // Accept and decline share kind 3425, so a kind number alone does not give back the message
  // type; the envelope's type or payload has to tell them apart. Outside the loops above, whose
  // variable hides it, the name kind is the function again.
  EXPECT_EQ(kind(FenwoldTradeMessageType::OrderRevisionAccept), 3425u);
  EXPECT_EQ(kind(FenwoldTradeMessageType::OrderRevisionDecline), 3425u);
  EXPECT_EQ(kind(FenwoldTradeMessageType::Receipt), 3434u);
  EXPECT_EQ(kind(FenwoldTradeMessageType::ListingValidateResult), 6321u);
}

// The adjacent raw literals join into one text without any white space. It serves as both output
// and input, so an edit here changes what several tests demand.
const std::string question_envelope =
    R"({"version":1,"domain":"trade:listing","type":"question","order_id":"o1",)"
    R"("listing_addr":"addr","payload":{"kind":"question","amount":{"question_id":"q1"}}})";

TEST(TradeEnvelopeJson, WritesTheCompactFormInKeyOrder) {
  // The message type goes in twice, once as the envelope's own field and once as the template
  // argument that selects the payload, and it comes out as "type" and as the payload's "kind".
  const FenwoldTradeEnvelope<> envelope{
      1, FenwoldTradeDomain::TradeListing, FenwoldTradeMessageType::Question, "o1", "addr",
      make_payload<FenwoldTradeMessageType::Question>({"q1"})};
  EXPECT_EQ(trade_envelope_to_json(envelope), question_envelope);
}

TEST(TradeEnvelopeJson, ReadsLayoutsTheWriterNeverProduces) {
  const FenwoldTradeEnvelope<> expected = *trade_envelope_from_json(question_envelope);
  // The first text reverses the keys, puts "amount" before "kind" and adds unknown "note" keys at
  // two depths, which must be skipped with their nested content. The second gives the fields by
  // position, with the type as a one-key map and the payload as a [kind, amount] pair. The third
  // ends in white space, which is not counted as trailing characters.
  const std::vector<std::string> same{
      R"({"payload":{"amount":{"question_id":"q1","note":[{}]},"kind":"question"},)"
      R"("listing_addr":"addr","order_id":"o1","type":"question",)"
      R"("domain":"trade:listing","note":1,"version":1})",
      R"([1,"trade:listing",{"question":null},"o1","addr",["question",{"question_id":"q1"}]])",
      question_envelope + " \n",
  };
  for (const std::string& text : same) {
    SCOPED_TRACE(text);
    const auto read = trade_envelope_from_json(text);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, expected);
  }
  // Reading checks shape, not meaning. Version 2, an empty address and a "question" type over an
  // "answer" payload all read, and an absent order_id becomes an empty optional. message_type()
  // follows the payload's kind, not the "type" field. The version is refused only by the separate
  // check_envelope_well_formed, so a caller that needs a valid envelope must run it after reading.
  const auto without_order = trade_envelope_from_json(
      R"({"version":2,"domain":"trade:listing","type":"question","listing_addr":"",)"
      R"("payload":{"kind":"answer","amount":{"question_id":"q1"}}})");
  ASSERT_TRUE(without_order) << without_order.error().message();
  EXPECT_FALSE(without_order->order_id);
  EXPECT_EQ(without_order->payload.message_type(), FenwoldTradeMessageType::Answer);
  EXPECT_EQ(check_envelope_well_formed(*without_order).error().message(),
            "invalid envelope version: expected 1, got 2");
}

TEST(TradeEnvelopeJson, RefusesWithTheReadersMessages) {
  // A complete, valid payload, so that the cases using it fail for their missing envelope fields
  // alone.
  const std::string payload = R"("payload":{"kind":"question","amount":{"question_id":"q"}})";
  // Errors in a value or a repeated key are reported as they are met, before absent fields, which
  // is why most texts can be so short. Absent fields are reported in field order: the first text
  // lacks both version and type, and version is named. The number 1.0 is refused for its type
  // although its value is whole, while 65536, one above the u16 maximum of 65535, is refused for
  // its value.
  expect_refused<FenwoldTradeEnvelope<>>({
      {R"({"domain":"trade:listing","listing_addr":"a",)" + payload + "}",
       "missing field `version`"},
      {R"({"version":1,"type":"question","listing_addr":"a",)" + payload + "}",
       "missing field `domain`"},
      {R"({"version":1,"version":1})", "duplicate field `version`"},
      {R"({"version":1.0})", "invalid type: floating point `1.0`, expected u16"},
      {R"({"version":65536})", "invalid value: integer `65536`, expected u16"},
      {R"({"version":-1})", "invalid value: integer `-1`, expected u16"},
      {R"({"domain":"trade:other"})",
       "unknown variant `trade:other`, expected `trade:listing`"},
      {R"({"type":"Order_Request"})",
       "unknown variant `Order_Request`, expected one of `listing_validate_request`, "
       "`listing_validate_result`, `order_request`, `order_response`, `order_revision`, "
       "`order_revision_accept`, `order_revision_decline`, `question`, `answer`, "
       "`discount_request`, `discount_offer`, `discount_accept`, `discount_decline`, "
       "`cancel`, `fulfillment_update`, `receipt`"},
      {R"({"order_id":5})", "invalid type: integer `5`, expected a string"},
      {R"([1,"trade:listing","question",null,"a"])",
       "invalid length 5, expected struct FenwoldTradeEnvelope with 6 elements"},
      {R"("envelope")", "invalid type: string \"envelope\", expected struct FenwoldTradeEnvelope"},
      {R"({"payload":null})",
       "invalid type: null, expected adjacently tagged enum FenwoldTradeMessagePayload"},
      {R"({"payload":{"kind":"question"}})", "missing field `amount`"},
      {R"({"payload":{"amount":{"question_id":"q"}}})", "missing field `kind`"},
      {R"({"payload":[]})",
       "invalid length 0, expected adjacently tagged enum FenwoldTradeMessagePayload"},
      {question_envelope + "x", "trailing characters"},
  });
}

TEST(TradeEnvelopeJson, RawPayloadIsKeptAsItWas) {
  // The payload here is an array although the type is "cancel", which shows that the raw reader
  // does not match the payload against the message type.
  const auto raw = trade_raw_envelope_from_json(
      R"({"version":1,"domain":"trade:listing","type":"cancel","order_id":null,)"
      R"("listing_addr":"a","payload":[1,{"x":null}]})");
  ASSERT_TRUE(raw) << raw.error().message();
  EXPECT_EQ(json::write_compact(raw->payload), R"([1,{"x":null}])");
}

TEST(TradeOrderJson, ReadsAndWritesTheOrderFamily) {
  // Positional and keyed forms can be mixed at different depths: the order is an array, its first
  // item an object and its second an array. 4294967295 is the largest u32 and must survive
  // unchanged.
  const auto order = read_ok<FenwoldTradeOrder>(
      R"(["o1","addr","b","s",[{"bin_id":"x","bin_count":4294967295},["y",0]],null])");
  EXPECT_EQ(order.items.size(), 2u);
  EXPECT_FALSE(order.discounts);
  EXPECT_EQ(json::to_json_compact(order),
            R"({"order_id":"o1","listing_addr":"addr","buyer_pubkey":"b","seller_pubkey":"s",)"
            R"("items":[{"bin_id":"x","bin_count":4294967295},{"bin_id":"y","bin_count":0}],)"
            R"("discounts":null})");
  // An empty discount list and an absent one are different values: [] is written back as [], where
  // the null above stays null.
  const auto with_empty = read_ok<FenwoldTradeOrder>(
      R"({"order_id":"o","listing_addr":"a","buyer_pubkey":"b","seller_pubkey":"s",)"
      R"("items":[],"discounts":[]})");
  EXPECT_EQ(json::to_json_compact(with_empty).ends_with(R"("items":[],"discounts":[]})"), true);
  // The reader accepts a missing reason, but the writer still puts the key out with null.
  EXPECT_EQ(json::to_json_compact(read_ok<FenwoldTradeOrderResponse>(R"({"accepted":false})")),
            R"({"accepted":false,"reason":null})");
  // A status without data may also be given as a one-key map with a null value.
  EXPECT_EQ(read_ok<FenwoldTradeOrderStatus>(R"({"draft":null})"), FenwoldTradeOrderStatus::Draft);
  EXPECT_EQ(trade_order_status_from_name("completed"), FenwoldTradeOrderStatus::Completed);
  // Names match by exact case, so the enumerator's spelling is not accepted.
  EXPECT_FALSE(trade_order_status_from_name("Completed"));

  // Covers the three change kinds in one list, whose order must be kept. An added item sits one
  // level deeper, under "item", than the plain indexes and counts of the other two.
  const FenwoldTradeOrderRevision revision{
      "r", {FenwoldTradeOrderChange::BinCount{0, 4},
            FenwoldTradeOrderChange::ItemAdd{{"bin-1", 1}},
            FenwoldTradeOrderChange::ItemRemove{1}}};
  EXPECT_EQ(json::to_json_compact(revision),
            R"({"revision_id":"r","changes":[{"kind":"bin_count","amount":{"item_index":0,)"
            R"("bin_count":4}},{"kind":"item_add","amount":{"item":{"bin_id":"bin-1",)"
            R"("bin_count":1}}},{"kind":"item_remove","amount":{"item_index":1}}]})");
  EXPECT_EQ(round_trip(revision), revision);
  // The amount comes before the kind that says how to read it, so the reader has to hold it until
  // the kind is known. The parentheses around the expected value keep the macro from splitting it
  // at the comma inside the braces.
  EXPECT_EQ(read_ok<FenwoldTradeOrderChange>(
                R"({"x":1,"amount":{"bin_count":4,"item_index":0},"kind":"bin_count"})"),
            (FenwoldTradeOrderChange::BinCount{0, 4}));
}

TEST(TradeOrderJson, RefusesMalformedOrderRecords) {
  // 4294967296 is one above the u32 maximum. Fractions and numeric strings are refused for their
  // type and are not converted.
  expect_refused<FenwoldTradeOrderItem>({
      {R"({"bin_id":"x","bin_count":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"bin_id":"x","bin_count":2.5})", "invalid type: floating point `2.5`, expected u32"},
      {R"({"bin_id":"x","bin_count":"2"})", "invalid type: string \"2\", expected u32"},
      {R"({"bin_id":"x"})", "missing field `bin_count`"},
  });
  // The positional form needs all six elements, even the discounts that may be null: five give a
  // length error, while a seventh is reported as trailing characters. A key in the wrong case
  // counts as unknown, so the real field is then reported as missing.
  expect_refused<FenwoldTradeOrder>({
      {R"(["o","a","b","s",[]])",
       "invalid length 5, expected struct FenwoldTradeOrder with 6 elements"},
      {R"(["o","a","b","s",[],null,1])", "trailing characters"},
      {R"({"items":[],"items":[]})", "duplicate field `items`"},
      {R"({"ORDER_ID":"o","listing_addr":"a","buyer_pubkey":"b","seller_pubkey":"s","items":[]})",
       "missing field `order_id`"},
      {R"({"order_id":"o","listing_addr":"a","buyer_pubkey":"b","seller_pubkey":"s","items":null})",
       "invalid type: null, expected a sequence"},
  });
  // A missing kind is reported ahead of a missing amount. The amount of a change must be an
  // object; the positional form that whole records accept is refused here.
  expect_refused<FenwoldTradeOrderChange>({
      {R"({})", "missing field `kind`"},
      {R"({"amount":{}})", "missing field `kind`"},
      {R"({"kind":"item_remove"})", "missing field `amount`"},
      {R"({"kind":"Bin_Count","amount":{}})",
       "unknown variant `Bin_Count`, expected one of `bin_count`, `item_add`, `item_remove`"},
      {R"({"kind":"bin_count","amount":[0,4]})",
       "invalid type: sequence, expected struct variant FenwoldTradeOrderChange::BinCount"},
      {R"({"kind":"bin_count","amount":{}})", "missing field `item_index`"},
      {R"({"kind":"bin_count","kind":"bin_count"})", "duplicate field `kind`"},
      {R"([])", "invalid length 0, expected adjacently tagged enum FenwoldTradeOrderChange"},
  });
  // A bare string is a valid layout for this status, so the capital letter alone causes the
  // refusal.
  expect_refused<FenwoldTradeOrderStatus>({
      {R"("Draft")",
       "unknown variant `Draft`, expected one of `draft`, `validated`, `requested`, "
       "`questioned`, `revised`, `accepted`, `declined`, `cancelled`, `fulfilled`, `completed`"},
  });
}

TEST(TradeNegotiationJson, DecisionsStatusesAndReceipts) {
  EXPECT_EQ(json::to_json_compact(FenwoldTradeDiscountDecision(FenwoldTradeDiscountDecline{})),
            R"({"kind":"decline","amount":{"reason":null}})");
  // The amount object is required for a decline, but its reason may be left out, so {} reads as a
  // decline without a reason.
  EXPECT_EQ(read_ok<FenwoldTradeDiscountDecision>(R"({"kind":"decline","amount":{}})"),
            FenwoldTradeDiscountDecision(FenwoldTradeDiscountDecline{}));
  // A fulfillment status has no data, so the writer leaves "amount" out altogether; the reader
  // also takes an explicit null there, before or after the kind.
  EXPECT_EQ(
      json::to_json_compact(FenwoldTradeFulfillmentUpdate{FenwoldTradeFulfillmentStatus::Shipped}),
      R"({"status":{"kind":"shipped"}})");
  EXPECT_EQ(
      read_ok<FenwoldTradeFulfillmentUpdate>(R"({"status":{"amount":null,"kind":"delivered"}})")
          .status,
      FenwoldTradeFulfillmentStatus::Delivered);
  EXPECT_EQ(read_ok<FenwoldTradeFulfillmentStatus>(R"(["shipped",null])"),
            FenwoldTradeFulfillmentStatus::Shipped);
  // The same text is refused through expect_refused further down, where the integer is not
  // accepted as a variant identifier. The two ways of reading differ on this input, so a result
  // from one does not stand for the other.
  EXPECT_EQ(buffered_reason<FenwoldTradeFulfillmentStatus>(R"([1,null])"), "<read>");
  // This is 2^64 - 1, the largest u64. Going through a double would round it up to 2^64, so the
  // exact match proves that it is read as an integer.
  EXPECT_EQ(read_ok<FenwoldTradeReceipt>("[true,18446744073709551615]").at,
            18446744073709551615ull);
  EXPECT_EQ(json::to_json_compact(FenwoldTradeListingCancel{}), R"({"reason":null})");
  EXPECT_EQ(read_ok<FenwoldTradeListingCancel>("[null]"), FenwoldTradeListingCancel{});

  expect_refused<FenwoldTradeDiscountDecision>({
      {R"({"kind":"decline"})", "missing field `amount`"},
      {R"({"kind":"accept","amount":{}})", "missing field `value`"},
  });
  // Unlike the order status, this type refuses a bare string. The array form needs both elements,
  // although the object form may omit the amount.
  expect_refused<FenwoldTradeFulfillmentStatus>({
      {R"("shipped")",
       "invalid type: string \"shipped\", expected adjacently tagged enum "
       "FenwoldTradeFulfillmentStatus"},
      {R"({"kind":"shipped","amount":1})",
       "invalid type: integer `1`, expected unit variant FenwoldTradeFulfillmentStatus::Shipped"},
      {R"({"amount":null})", "missing field `kind`"},
      {R"(["shipped"])",
       "invalid length 1, expected adjacently tagged enum FenwoldTradeFulfillmentStatus"},
      {R"([1,null])", "invalid type: integer `1`, expected variant identifier"},
      {R"({"kind":"lost"})",
       "unknown variant `lost`, expected one of `preparing`, `shipped`, `ready_for_pickup`, "
       "`delivered`, `cancelled`"},
  });
  // One above the u64 maximum no longer fits an integer and is read as floating point, so the
  // refusal names the type, not the value as for u16 and u32.
  expect_refused<FenwoldTradeReceipt>({
      {R"({"acknowledged":true})", "missing field `at`"},
      {R"({"acknowledged":true,"at":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected u64"},
      {"[true]", "invalid length 1, expected struct FenwoldTradeReceipt with 2 elements"},
  });
  expect_refused<FenwoldTradeAnswer>({
      {R"({"question_id":"a","question_id":"b"})", "duplicate field `question_id`"},
      {R"({"Question_Id":"a"})", "missing field `question_id`"},
      {R"({"question_id":null})", "invalid type: null, expected a string"},
  });
}

TEST(TradeListingErrorsJson, EveryVariantWritesItsFormAndReadsBack) {
  using V = FenwoldTradeListingValidationError;
  using P = FenwoldTradeListingParseError;
  // Two encodings are nested here. The outer error is an object with a snake_case "kind" and an
  // "amount", which is left out when there is no data. The inner parse error is a bare name when
  // it has no data, as in "InvalidUnit", and otherwise a one-key map from name to value, as in
  // {"InvalidKind":30023}.
  const std::vector<std::pair<V, std::string>> written{
      {V::InvalidKind{1}, R"({"kind":"invalid_kind","amount":{"kind":1}})"},
      {V::ListingEventNotFound{"a"},
       R"({"kind":"listing_event_not_found","amount":{"listing_addr":"a"}})"},
      {V::ParseError{P::MissingTag{"d"}},
       R"({"kind":"parse_error","amount":{"error":{"MissingTag":"d"}}})"},
      {V::ParseError{P::InvalidUnit{}},
       R"({"kind":"parse_error","amount":{"error":"InvalidUnit"}})"},
      {V::ParseError{P::InvalidKind{30023}},
       R"({"kind":"parse_error","amount":{"error":{"InvalidKind":30023}}})"},
      {V::MissingTitle{}, R"({"kind":"missing_title"})"},
      {V::MissingDeliveryMethod{}, R"({"kind":"missing_delivery_method"})"},
  };
  for (const auto& [error, text] : written) {
    EXPECT_EQ(json::to_json_compact(error), text);
    EXPECT_EQ(read_ok<V>(text), error);
  }
  // The amount comes first and has a "kind" key of its own, which must not be taken for the outer
  // tag.
  EXPECT_EQ(read_ok<V>(R"({"amount":{"kind":30023},"kind":"invalid_kind"})"),
            V(V::InvalidKind{30023}));
  EXPECT_EQ(read_ok<V>(R"({"kind":{"missing_bins":null},"note":1,"amount":null})"),
            V(V::MissingBins{}));
  EXPECT_EQ(read_ok<V>(R"(["missing_bins",null])"), V(V::MissingBins{}));
  // The map form with null is accepted for an inner variant without data, though the writer gives
  // the bare name.
  EXPECT_EQ(read_ok<V>(R"({"kind":"parse_error","amount":{"error":{"InvalidUnit":null}}})"),
            V(V::ParseError{P::InvalidUnit{}}));
  EXPECT_EQ(json::to_json_compact(FenwoldTradeListingValidateResult{true, {}}),
            R"({"valid":true,"errors":[]})");
  EXPECT_EQ(read_ok<FenwoldTradeListingValidateRequest>("{}"),
            FenwoldTradeListingValidateRequest{});
  EXPECT_EQ(read_ok<FenwoldTradeListingValidateRequest>("[null]"),
            FenwoldTradeListingValidateRequest{});
}

TEST(TradeListingErrorsJson, RefusesOtherShapes) {
  // A variant without data refuses even an empty object as its amount. For the inner parse error,
  // a variant with data cannot be a bare name, and a map must hold exactly one key.
  expect_refused<FenwoldTradeListingValidationError>({
      {R"({"kind":"missing_title","amount":{}})",
       "invalid type: map, expected unit variant FenwoldTradeListingValidationError::MissingTitle"},
      {R"({"kind":"invalid_kind"})", "missing field `amount`"},
      {R"({})", "missing field `kind`"},
      {R"({"kind":"MissingBins"})",
       "unknown variant `MissingBins`, expected one of `invalid_kind`, `missing_listing_id`, "
       "`listing_event_not_found`, `listing_event_fetch_failed`, `parse_error`, "
       "`invalid_seller`, `missing_farm_profile`, `missing_farm_record`, `missing_title`, "
       "`missing_description`, `missing_product_type`, `missing_bins`, `missing_primary_bin`, "
       "`invalid_bin`, `missing_price`, `invalid_price`, `missing_inventory`, "
       "`invalid_inventory`, `missing_availability`, `missing_location`, "
       "`missing_delivery_method`"},
      {R"("missing_title")",
       "invalid type: string \"missing_title\", expected adjacently tagged enum "
       "FenwoldTradeListingValidationError"},
      {R"({"kind":"invalid_kind","amount":{"kind":4294967296}})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"kind":"invalid_kind","amount":[1]})",
       "invalid type: sequence, expected struct variant "
       "FenwoldTradeListingValidationError::InvalidKind"},
      {R"({"kind":"listing_event_not_found","amount":{"listing_addr":"x","listing_addr":"y"}})",
       "duplicate field `listing_addr`"},
      {R"({"kind":"parse_error","amount":{"error":"InvalidKind"}})",
       "invalid type: unit variant, expected newtype variant"},
      {R"({"kind":"parse_error","amount":{"error":{"InvalidUnit":null,"InvalidCurrency":null}}})",
       "invalid value: map, expected map with a single key"},
      {R"(["missing_bins"])",
       "invalid length 1, expected adjacently tagged enum FenwoldTradeListingValidationError"},
  });
  // The errors list is required even when valid is true, and null does not stand for an empty
  // list.
  expect_refused<FenwoldTradeListingValidateResult>({
      {R"({"valid":true})", "missing field `errors`"},
      {R"({})", "missing field `valid`"},
      {R"({"valid":"true","errors":[]})", "invalid type: string \"true\", expected a boolean"},
      {R"({"valid":true,"errors":null})", "invalid type: null, expected a sequence"},
  });
}

TEST(TradeListingErrorsJson, MessagesAreFixed) {
  using V = FenwoldTradeListingValidationError;
  using P = FenwoldTradeListingParseError;
  // The outer error puts its own prefix before the inner error's message, giving "invalid listing
  // data: " and then "missing required tag: d".
  EXPECT_EQ(V(V::ParseError{P::MissingTag{"d"}}).message(),
            "invalid listing data: missing required tag: d");
  // The outer and the inner invalid-kind errors give the same text, so the message alone does not
  // tell which type it came from.
  EXPECT_EQ(V(V::InvalidKind{1}).message(), "invalid listing kind: 1");
  EXPECT_EQ(P(P::InvalidKind{1}).message(), "invalid listing kind: 1");
  EXPECT_EQ(V(V::ListingEventFetchFailed{"x"}).message(), "listing event fetch failed: x");
  EXPECT_EQ(V(V::InvalidSeller{}).message(), "listing author does not match farm pubkey");
  EXPECT_EQ(V(V::MissingPrimaryBin{}).message(), "missing primary listing bin");
  EXPECT_EQ(V(V::MissingPrice{}).message(), "missing listing price");
  EXPECT_EQ(P(P::InvalidDiscount{"fenwold:discount"}).message(),
            "invalid discount data for fenwold:discount");
  EXPECT_EQ(P(P::InvalidJson{"x"}).message(), "invalid json: x");
  EXPECT_EQ(P(P::InvalidCurrency{}).message(), "invalid currency");
}

}  // namespace
