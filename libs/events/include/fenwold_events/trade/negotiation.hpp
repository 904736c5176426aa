/*
 * Defines the bodies of the revision answer, question, answer, discount, cancel and receipt
 * messages and ties each to its JSON form. The structs only hold data and compare by value; the
 * schemas below them pair each member with a JSON key through a member pointer. A discount
 * decision adds one layer: its variant holds either the accept or the decline record, and a table
 * of kinds supplies the tag for whichever is held. None of the records has a field for the order
 * id, so that has to travel outside them.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include <fenwold/platform/json/adjacently_tagged.hpp>
#include <fenwold/platform/json/record.hpp>
#include <fenwold/platform/json/tagged_enum.hpp>
#include <fenwold_core/discount.hpp>

// The payloads buyer and seller exchange about an order once it is
// requested. Plain values; which party may send which is the workflow's.
namespace fenwold_events::trade {

// The buyer's answer to an order revision ("order_revision_accept" and
// "order_revision_decline" alike).
struct FenwoldTradeOrderRevisionResponse {
  // Starts as a refusal until set. Nothing ties the flag to the message type: make_payload for
  // OrderRevisionDecline takes a response with accepted true as readily as one with false, so a
  // reader has two values to reconcile.
  bool accepted = false;
  // May be present or absent whatever accepted says. An absent reason and an empty string are
  // different values under operator==.
  std::optional<std::string> reason;

  friend bool operator==(const FenwoldTradeOrderRevisionResponse&,
                         const FenwoldTradeOrderRevisionResponse&) = default;
};

// Carries an id and no question text. It has the same shape as FenwoldTradeAnswer but is a type of
// its own, so a payload can be built straight from either one and lands on the right alternative.
struct FenwoldTradeQuestion {
  std::string question_id;

  friend bool operator==(const FenwoldTradeQuestion&,
                         const FenwoldTradeQuestion&) = default;
};

// Names the question answered; no answer text travels.
struct FenwoldTradeAnswer {
  std::string question_id;

  friend bool operator==(const FenwoldTradeAnswer&,
                         const FenwoldTradeAnswer&) = default;
};

// The buyer asks for a discount.
struct FenwoldTradeDiscountRequest {
  std::string discount_id;
  fenwold_core::discount::FenwoldCoreDiscountValue value;

  friend bool operator==(const FenwoldTradeDiscountRequest&,
                         const FenwoldTradeDiscountRequest&) = default;
};

// The seller offers a discount.
struct FenwoldTradeDiscountOffer {
  std::string discount_id;
  fenwold_core::discount::FenwoldCoreDiscountValue value;

  friend bool operator==(const FenwoldTradeDiscountOffer&,
                         const FenwoldTradeDiscountOffer&) = default;
};

// Repeats the value but has no discount_id, so the record alone does not say which request or
// offer it settles, and two accepts of equal value compare equal.
struct FenwoldTradeDiscountAccept {
  fenwold_core::discount::FenwoldCoreDiscountValue value;

  friend bool operator==(const FenwoldTradeDiscountAccept&,
                         const FenwoldTradeDiscountAccept&) = default;
};

// Names no discount either; two declines without a reason are equal.
struct FenwoldTradeDiscountDecline {
  std::optional<std::string> reason;

  friend bool operator==(const FenwoldTradeDiscountDecline&,
                         const FenwoldTradeDiscountDecline&) = default;
};

// The buyer's answer to a discount offer ("discount_accept" and
// "discount_decline" alike; nothing ties the two together).
struct FenwoldTradeDiscountDecision
    : std::variant<FenwoldTradeDiscountAccept, FenwoldTradeDiscountDecline> {
  using Accept = FenwoldTradeDiscountAccept;
  using Decline = FenwoldTradeDiscountDecline;
  using variant::variant;

  // Compares the variant base, alternative first and then the record held, so an accept never
  // equals a decline.
  friend bool operator==(const FenwoldTradeDiscountDecision&,
                         const FenwoldTradeDiscountDecision&) = default;
};

// Entries must stand in the order of the variant's alternatives, because position links a tag to
// its record: accept is index 0, decline is index 1. Swapped entries would still compile, but each
// record would get the other's tag. These tags sit inside the message's own, so a declined
// discount in a full payload reads {"kind": "discount_decline", "amount": {"kind": "decline",
// "amount": {"reason": null}}}.
inline constexpr fenwold::platform::json::TaggedEnum<2> discount_decision_kinds{
    "FenwoldTradeDiscountDecision",
    {{fenwold::platform::json::data_variant("accept"),
      fenwold::platform::json::data_variant("decline")}}};

// The cancellation of an order ("cancel").
struct FenwoldTradeListingCancel {
  std::optional<std::string> reason;

  friend bool operator==(const FenwoldTradeListingCancel&,
                         const FenwoldTradeListingCancel&) = default;
};

// The buyer's receipt.
struct FenwoldTradeReceipt {
  bool acknowledged = false;
  std::uint64_t at = 0;  // Set by the sender; nothing interprets it

  friend bool operator==(const FenwoldTradeReceipt&,
                         const FenwoldTradeReceipt&) = default;
};

}  // namespace fenwold_events::trade

namespace fenwold::platform::json {

// A specialization must be declared before the first use that needs it, so each schema belongs in
// the header that defines its struct. The quoted keys are the JSON format itself: renaming a
// member leaves them alone, while editing a string changes what is read and written.
template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeOrderRevisionResponse> {
  using Response = fenwold_events::trade::FenwoldTradeOrderRevisionResponse;
  static constexpr std::string_view name = "FenwoldTradeOrderRevisionResponse";
  static constexpr FieldList fields{field("accepted", &Response::accepted),
                                    field("reason", &Response::reason)};
};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeQuestion> {
  using Question = fenwold_events::trade::FenwoldTradeQuestion;
  static constexpr std::string_view name = "FenwoldTradeQuestion";
  static constexpr FieldList fields{
      field("question_id", &Question::question_id)};
};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeAnswer> {
  using Answer = fenwold_events::trade::FenwoldTradeAnswer;
  static constexpr std::string_view name = "FenwoldTradeAnswer";
  static constexpr FieldList fields{field("question_id", &Answer::question_id)};
};

// Lists the same keys as the offer's schema, so the two records look alike in JSON and only the
// enclosing kind, "discount_request" or "discount_offer", tells them apart.
template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeDiscountRequest> {
  using Request = fenwold_events::trade::FenwoldTradeDiscountRequest;
  static constexpr std::string_view name = "FenwoldTradeDiscountRequest";
  static constexpr FieldList fields{
      field("discount_id", &Request::discount_id),
      field("value", &Request::value)};
};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeDiscountOffer> {
  using Offer = fenwold_events::trade::FenwoldTradeDiscountOffer;
  static constexpr std::string_view name = "FenwoldTradeDiscountOffer";
  static constexpr FieldList fields{field("discount_id", &Offer::discount_id),
                                    field("value", &Offer::value)};
};

// The data of a decision: an object only, else "invalid type: {found},
// expected struct variant FenwoldTradeDiscountDecision::Accept" (::Decline).
template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeDiscountAccept> {
  using Accept = fenwold_events::trade::FenwoldTradeDiscountAccept;
  // Names the alternative within the decision, not the C++ struct FenwoldTradeDiscountAccept; the
  // text in expecting repeats it, so change both together.
  static constexpr std::string_view name = "FenwoldTradeDiscountDecision::Accept";
  static constexpr std::string_view expecting =
      "struct variant FenwoldTradeDiscountDecision::Accept";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("value", &Accept::value)};
};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeDiscountDecline> {
  using Decline = fenwold_events::trade::FenwoldTradeDiscountDecline;
  static constexpr std::string_view name = "FenwoldTradeDiscountDecision::Decline";
  static constexpr std::string_view expecting =
      "struct variant FenwoldTradeDiscountDecision::Decline";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("reason", &Decline::reason)};
};

// {"kind": "accept", "amount": {"value": ..}} or
// {"kind": "decline", "amount": {"reason": text or null}}.
template <>
struct Codec<fenwold_events::trade::FenwoldTradeDiscountDecision>
    : AdjacentlyTaggedCodec<fenwold_events::trade::FenwoldTradeDiscountDecision,
                            fenwold_events::trade::discount_decision_kinds> {};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeListingCancel> {
  using Cancel = fenwold_events::trade::FenwoldTradeListingCancel;
  static constexpr std::string_view name = "FenwoldTradeListingCancel";
  static constexpr FieldList fields{field("reason", &Cancel::reason)};
};

// Keys are bound by member pointer, not by position, so reordering the struct's members keeps the
// keys right, though it would break positional initializers such as {true, 5}.
template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeReceipt> {
  using Receipt = fenwold_events::trade::FenwoldTradeReceipt;
  static constexpr std::string_view name = "FenwoldTradeReceipt";
  static constexpr FieldList fields{
      field("acknowledged", &Receipt::acknowledged),
      field("at", &Receipt::at)};
};

}  // namespace fenwold::platform::json
