/*
 * Decides whether a message may act on an existing order and, if so, updates that order.
 * apply_order_message runs the checks in sequence: sender rule, payload type, author and
 * recipient, event chain, payload flags, and last the status move. The tables at the top hold the
 * policy, and the small functions below look rows up in them. The order is written only after the
 * last check has passed, so a refused message leaves it as it was. The caller must have exclusive
 * access to the order during the call.
 */
#include "fenwold/platform/result/try.hpp"
#include "ulvo/features/trade_listing/handlers/dvm/order_rules.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace ulvo::features::trade_listing::handlers::dvm {

namespace trade = fenwold_events::trade;
using Status = FenwoldTradeOrderStatus;
using Type = trade::FenwoldTradeMessageType;
using Fulfillment = FenwoldTradeFulfillmentStatus;
using state::TradeListingStateError;

namespace {

// One row per starting status. The list does not own its elements: they live as long as the table
// whose braces created them, so a Move built from a temporary list and kept would dangle.
struct Move {
  Status from;
  std::initializer_list<Status> to;
};

// Every move but staying put. Declined, cancelled and completed are final.
const std::array<Move, 7> allowed_moves{{
    {Status::Draft, {Status::Requested}},
    {Status::Validated, {Status::Requested}},
    {Status::Requested,
     {Status::Questioned, Status::Revised, Status::Accepted, Status::Declined, Status::Cancelled}},
    {Status::Questioned, {Status::Requested, Status::Revised, Status::Cancelled}},
    {Status::Revised, {Status::Requested, Status::Accepted, Status::Declined, Status::Cancelled}},
    {Status::Accepted, {Status::Cancelled, Status::Fulfilled}},
    {Status::Fulfilled, {Status::Cancelled, Status::Completed}},
}};

// A report is judged in two steps: the current status must be in `allowed_from`, then `moves`
// tells whether the order goes to `wanted` or stays.
struct ReportRule {
  Fulfillment report;
  std::initializer_list<Status> allowed_from;
  Status wanted;      // named in a refusal
  bool moves = true;  // false: an accepted report leaves the status
};

// Reports do not pass through ensure_transition, so these lists alone decide. Delivered takes an
// Accepted order to Fulfilled and is accepted again on a Fulfilled one; Shipped on a Fulfilled
// order is refused, naming Accepted. Cancelled lists itself, so a repeated cancel report succeeds.
const std::array<ReportRule, 5> fulfillment_rules{{
    {Fulfillment::Preparing, {Status::Accepted}, Status::Accepted, false},
    {Fulfillment::Shipped, {Status::Accepted}, Status::Accepted, false},
    {Fulfillment::ReadyForPickup, {Status::Accepted}, Status::Accepted, false},
    {Fulfillment::Delivered, {Status::Accepted, Status::Fulfilled}, Status::Fulfilled},
    {Fulfillment::Cancelled,
     {Status::Requested, Status::Questioned, Status::Revised, Status::Accepted, Status::Cancelled,
      Status::Fulfilled},
     Status::Cancelled},
}};

// Either is resolved per message by comparing the author with the order's buyer and seller.
enum class Party { Buyer, Seller, Either };

// Who writes each message type, and whether the listing address's seller
// must be the order's seller (before the recipient check for an answer,
// after the chain for a revision).
struct SenderRule {
  Type type;
  Party author;
  bool seller_check_before_recipient = false;
  bool seller_check_after_chain = false;
};

// A type without a row, such as OrderRequest, is refused by apply_order_message. A new message
// type therefore needs a row here, and a case in wanted_status if it should move the order.
const std::array<SenderRule, 13> sender_rules{{
    {Type::OrderResponse, Party::Seller},
    {Type::OrderRevision, Party::Seller, false, true},
    {Type::OrderRevisionAccept, Party::Buyer},
    {Type::OrderRevisionDecline, Party::Buyer},
    {Type::Question, Party::Buyer},
    {Type::Answer, Party::Seller, true, false},
    {Type::DiscountRequest, Party::Buyer},
    {Type::DiscountOffer, Party::Seller},
    {Type::DiscountAccept, Party::Buyer},
    {Type::DiscountDecline, Party::Buyer},
    {Type::Cancel, Party::Either},
    {Type::FulfillmentUpdate, Party::Seller},
    {Type::Receipt, Party::Buyer},
}};

// The record of a payload whose alternative is `T`.
template <Type T>
const trade::TradePayloadRecord<T>& record_of(const trade::FenwoldTradeMessagePayload& payload) {
  // std::get throws when the payload holds another alternative, so callers rely on
  // apply_order_message having matched the payload to the envelope type first.
  return std::get<trade::index_of(T)>(payload);
}

// Null means that the type has no row. The pointer leads into the constant table and stays valid.
const SenderRule* sender_rule(Type type) {
  const auto found = std::ranges::find(sender_rules, type, &SenderRule::type);
  return found == sender_rules.end() ? nullptr : &*found;
}

bool contains(std::initializer_list<Status> statuses, Status status) {
  return std::ranges::find(statuses, status) != statuses.end();
}

TradeListingStateError refused(Status from, Status to) {
  return TradeListingStateError::InvalidTransition{from, to};
}

TradeListingDvmError state_error(TradeListingStateError error) {
  return TradeListingDvmError::State{std::move(error)};
}

// The author and recipient the rule asks for; the answer's listing seller
// check sits between the two.
DvmResult<void> check_sender(const SenderRule& rule, const state::TradeOrderState& order,
                             const FenwoldTradeOrderWorkflowMessage& message,
                             const std::string& listing_seller) {
  const std::string& author = message.author_pubkey;
  // The recipient is the party opposite the author: a Cancel written by the seller must be
  // addressed to the buyer, and one by the buyer to the seller. A third key is refused before this
  // value is used.
  std::string expected_recipient;
  switch (rule.author) {
    case Party::Buyer:
      if (author != order.buyer_pubkey) {
        return std::unexpected(TradeListingDvmError::UnauthorizedSender{});
      }
      expected_recipient = order.seller_pubkey;
      break;
    case Party::Seller:
      if (author != order.seller_pubkey) {
        return std::unexpected(TradeListingDvmError::UnauthorizedSender{});
      }
      expected_recipient = order.buyer_pubkey;
      break;
    case Party::Either:
      if (author == order.buyer_pubkey) {
        expected_recipient = order.seller_pubkey;
      } else if (author == order.seller_pubkey) {
        expected_recipient = order.buyer_pubkey;
      } else {
        return std::unexpected(TradeListingDvmError::UnauthorizedSender{});
      }
      break;
  }
  if (rule.seller_check_before_recipient && listing_seller != order.seller_pubkey) {
    return std::unexpected(TradeListingDvmError::UnauthorizedSender{});
  }
  if (message.context.recipient_pubkey != expected_recipient) {
    return std::unexpected(TradeListingDvmError::UnauthorizedSender{});
  }
  return {};
}

// A payload that contradicts its own type: a revision answer whose flag
// disagrees, a discount decision of the other alternative.
DvmResult<void> check_payload_agrees(Type type, const trade::FenwoldTradeMessagePayload& payload) {
  // Types without a flag or a decision to compare keep this default and pass. An
  // OrderRevisionAccept carrying accepted = false does not, so the flag can never contradict the
  // status that wanted_status derives from the type.
  bool agrees = true;
  if (type == Type::OrderRevisionAccept) {
    agrees = record_of<Type::OrderRevisionAccept>(payload).accepted;
  } else if (type == Type::OrderRevisionDecline) {
    agrees = !record_of<Type::OrderRevisionDecline>(payload).accepted;
  } else if (type == Type::DiscountAccept) {
    agrees = std::holds_alternative<trade::FenwoldTradeDiscountAccept>(
        record_of<Type::DiscountAccept>(payload));
  } else if (type == Type::DiscountDecline) {
    agrees = std::holds_alternative<trade::FenwoldTradeDiscountDecline>(
        record_of<Type::DiscountDecline>(payload));
  }
  if (!agrees) {
    return std::unexpected(TradeListingDvmError::InvalidOrderRequestPayload{});
  }
  return {};
}

// The status the message asks for, none where no rule moves it.
std::optional<Status> wanted_status(Type type, const trade::FenwoldTradeMessagePayload& payload) {
  switch (type) {
    case Type::OrderResponse:
      return record_of<Type::OrderResponse>(payload).accepted ? Status::Accepted
                                                               : Status::Declined;
    case Type::OrderRevision:
    case Type::DiscountOffer:
      return Status::Revised;
    case Type::OrderRevisionAccept:
    case Type::DiscountAccept:
      return Status::Accepted;
    case Type::OrderRevisionDecline:
      return Status::Declined;
    case Type::Question:
      return Status::Questioned;
    case Type::Answer:
    case Type::DiscountDecline:
      return Status::Requested;
    case Type::Cancel:
      return Status::Cancelled;
    // DiscountRequest ends here, since it leaves the status alone. FulfillmentUpdate and Receipt
    // have no case either, because decide_status gives them to their own functions.
    default:
      return std::nullopt;
  }
}

// The new status, none for no change.
DvmResult<std::optional<Status>> decide_status(Status current, Type type,
                                               const trade::FenwoldTradeMessagePayload& payload) {
  // Starts as success with no status, which is the result for a type that matches no branch below:
  // a DiscountRequest passes whatever the current status is.
  std::expected<std::optional<Status>, TradeListingStateError> next;
  if (type == Type::FulfillmentUpdate) {
    next = next_status_for_fulfillment_update(
        current, record_of<Type::FulfillmentUpdate>(payload).status);
  } else if (type == Type::Receipt) {
    next = next_status_for_receipt(current, record_of<Type::Receipt>(payload).acknowledged);
  } else if (const std::optional<Status> wanted = wanted_status(type, payload)) {
    // The wanted status is returned even when it equals the current one; writing it again changes
    // nothing.
    auto allowed = ensure_transition(current, *wanted);
    next = allowed ? std::expected<std::optional<Status>, TradeListingStateError>(wanted)
                   : std::unexpected(allowed.error());
  }
  if (!next) {
    return std::unexpected(state_error(next.error()));
  }
  return *next;
}

}  // namespace

std::expected<void, TradeListingStateError> ensure_transition(Status from, Status to) {
  // Staying put is tested before the table, so a second decline of a Declined order passes
  // although Declined has no row.
  if (from == to) {
    return {};
  }
  // A status without a row allows no move. Accepted has a row, but it lists only Cancelled and
  // Fulfilled, so Accepted to Declined is refused with both statuses in the error.
  const auto move = std::ranges::find(allowed_moves, from, &Move::from);
  if (move == allowed_moves.end() || !contains(move->to, to)) {
    return std::unexpected(refused(from, to));
  }
  return {};
}

std::expected<std::optional<Status>, TradeListingStateError> next_status_for_fulfillment_update(
    Status current, Fulfillment fulfillment) {
  const ReportRule& rule = *std::ranges::find(fulfillment_rules, fulfillment, &ReportRule::report);
  if (!contains(rule.allowed_from, current)) {
    return std::unexpected(refused(current, rule.wanted));
  }
  // No status means the report was accepted but changes nothing: Preparing on an Accepted order
  // leaves it Accepted.
  return rule.moves ? std::optional<Status>(rule.wanted) : std::nullopt;
}

std::expected<std::optional<Status>, TradeListingStateError> next_status_for_receipt(
    Status current, bool acknowledged) {
  // An acknowledged receipt completes a Fulfilled order and may be repeated on a Completed one. An
  // unacknowledged receipt is accepted only while the order is Fulfilled and leaves it there; on a
  // Completed order it is refused, so it cannot reopen the order.
  if (acknowledged) {
    if (current != Status::Fulfilled && current != Status::Completed) {
      return std::unexpected(refused(current, Status::Completed));
    }
    return Status::Completed;
  }
  if (current != Status::Fulfilled) {
    return std::unexpected(refused(current, Status::Fulfilled));
  }
  return std::nullopt;
}

// Keeps the messages of an order in one line. After request r and an applied question q, the next
// message must name r as root and q as previous; one that still names r as previous is refused. Of
// two messages answering the same event, only the first to be applied gets through. An absent tag
// and a wrong id give different errors, and the root is checked first.
DvmResult<void> ensure_trade_chain(const state::TradeOrderState& order,
                                   const FenwoldTradeOrderWorkflowMessage& message) {
  const auto& root = message.context.root_event_id;
  if (!root) {
    return std::unexpected(TradeListingDvmError::MissingRequiredTag{"e:root"});
  }
  if (order.root_event_id != root) {
    return std::unexpected(TradeListingDvmError::InvalidOrderRequestPayload{});
  }
  const auto& prev = message.context.prev_event_id;
  if (!prev) {
    return std::unexpected(TradeListingDvmError::MissingRequiredTag{"e:prev"});
  }
  if (order.last_event_id != prev) {
    return std::unexpected(TradeListingDvmError::InvalidOrderRequestPayload{});
  }
  return {};
}

// Asked twice for the same message: handle_order_message uses it to decide whether to fetch the
// snapshot, and apply_order_message to decide whether to store it. Both must get the same answer,
// or an empty snapshot could overwrite the stored one.
bool needs_listing_snapshot(Type type) {
  return type == Type::OrderRevision || type == Type::DiscountRequest ||
         type == Type::DiscountOffer;
}

DvmResult<void> apply_order_message(
    state::TradeOrderState& order, const FenwoldTradeOrderWorkflowMessage& message,
    const fenwold_events_codec::trade::decode::FenwoldTradeListingAddress& listing_address,
    const std::optional<std::string>& snapshot_event_id) {
  const Type type = message.envelope.type;
  const SenderRule* rule = sender_rule(type);
  if (rule == nullptr) {
    return std::unexpected(TradeListingDvmError::InvalidOrderRequestPayload{});
  }
  const auto& payload = message.envelope.payload;
  // Must come before the steps below that read the payload through record_of, which throws on a
  // different alternative.
  if (payload.message_type() != type) {
    return std::unexpected(TradeListingDvmError::InvalidEnvelopePayload{
        "trade envelope payload does not match message type"});
  }
  if (auto sender = check_sender(*rule, order, message, listing_address.seller_pubkey); !sender) {
    return sender;
  }
  if (auto chained = ensure_trade_chain(order, message); !chained) {
    return chained;
  }
  // Placed after the chain check, so a revision that fails both reports the chain error.
  if (rule->seller_check_after_chain && listing_address.seller_pubkey != order.seller_pubkey) {
    return std::unexpected(TradeListingDvmError::UnauthorizedSender{});
  }
  if (auto agrees = check_payload_agrees(type, payload); !agrees) {
    return agrees;
  }
  auto next = decide_status(order.status, type, payload);
  FENWOLD_TRY(next);

  // `next` has two layers: the outer one was an error and is dealt with above, the inner one is
  // empty when the status stays.
  if (*next) {
    order.status = **next;
  }
  if (needs_listing_snapshot(type)) {
    order.listing_snapshot_event_id = snapshot_event_id;
  }
  // The chain advances even when the status does not: after a Shipped report the order is still
  // Accepted, yet the next message must name that report as its previous event. The seen id lets
  // handle_order_message recognise a replay.
  order.last_event_id = message.event_id;
  order.seen_event_ids.insert(message.event_id);
  return {};
}

}  // namespace ulvo::features::trade_listing::handlers::dvm
