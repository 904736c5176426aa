// The order state machine: every status against every order message, sent
// by its own party, by the other party and by a stranger.
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ulvo/features/trade_listing/handlers/dvm/order_rules.hpp"

namespace ulvo::features::trade_listing::handlers::dvm {
namespace {

namespace trade = fenwold_events::trade;
using Status = FenwoldTradeOrderStatus;
using Type = trade::FenwoldTradeMessageType;
using Fulfillment = FenwoldTradeFulfillmentStatus;
using fenwold_events_codec::trade::decode::FenwoldTradeListingAddress;

// Drives apply_order_message through a table with one row per order status and one column per
// message, then through hand-written cases for the rules the table leaves out. Each check builds a
// fresh order in a given status, wraps a payload into a workflow message with a chosen sender and
// recipient, applies it, and reduces the result to a status code or an error text. Rows, codes and
// the status enumeration are matched by position, and cells and columns likewise, so adding a
// status or a message means extending these lists together and in the same order.
const std::string buyer(64, 'b');
const std::string seller(64, 'c');
const std::string stranger(64, 'd');
const std::string d_tag = "AAAAAAAAAAAAAAAAAAAAAA";
// Joined from the constants above it. Namespace-scope objects in one file are initialised from top
// to bottom, so this line has to stay below seller and d_tag.
const std::string listing_addr = "30402:" + seller + ":" + d_tag;
// The same address already split into its parts, as apply_order_message takes it. It must agree
// with listing_addr, which goes into the order and the envelope.
const FenwoldTradeListingAddress listing_address{30402, seller, d_tag};

enum class Party { Buyer, Seller };

// One message of the table together with the party entitled to send it. Cancel takes two columns
// because both parties may send it, and one type can fill several columns when its content decides
// the target status.
struct Column {
  std::string name;
  Party author;
  trade::FenwoldTradeMessagePayload payload;
};

// The order of the entries is the order of the cells in every row of expected_rows, so a new
// message needs a new cell at the same place in all ten rows. The vector is built on the first
// call and then shared, which lets callers keep references to its elements.
const std::vector<Column>& columns() {
  static const std::vector<Column> all = {
      {"response accepted", Party::Seller,
       trade::make_payload<Type::OrderResponse>({true, std::nullopt})},
      {"response declined", Party::Seller,
       trade::make_payload<Type::OrderResponse>({false, std::nullopt})},
      {"revision", Party::Seller, trade::make_payload<Type::OrderRevision>({})},
      {"revision accept", Party::Buyer,
       trade::make_payload<Type::OrderRevisionAccept>({true, std::nullopt})},
      {"revision decline", Party::Buyer,
       trade::make_payload<Type::OrderRevisionDecline>({false, std::nullopt})},
      {"question", Party::Buyer, trade::make_payload<Type::Question>({"q1"})},
      {"answer", Party::Seller, trade::make_payload<Type::Answer>({"q1"})},
      {"discount request", Party::Buyer, trade::make_payload<Type::DiscountRequest>({})},
      {"discount offer", Party::Seller, trade::make_payload<Type::DiscountOffer>({})},
      {"discount accept", Party::Buyer,
       trade::make_payload<Type::DiscountAccept>(trade::FenwoldTradeDiscountAccept{})},
      {"discount decline", Party::Buyer,
       trade::make_payload<Type::DiscountDecline>(trade::FenwoldTradeDiscountDecline{})},
      {"cancel by buyer", Party::Buyer, trade::make_payload<Type::Cancel>({})},
      {"cancel by seller", Party::Seller, trade::make_payload<Type::Cancel>({})},
      {"preparing", Party::Seller,
       trade::make_payload<Type::FulfillmentUpdate>({Fulfillment::Preparing})},
      {"shipped", Party::Seller,
       trade::make_payload<Type::FulfillmentUpdate>({Fulfillment::Shipped})},
      {"ready for pickup", Party::Seller,
       trade::make_payload<Type::FulfillmentUpdate>({Fulfillment::ReadyForPickup})},
      {"delivered", Party::Seller,
       trade::make_payload<Type::FulfillmentUpdate>({Fulfillment::Delivered})},
      {"fulfilment cancelled", Party::Seller,
       trade::make_payload<Type::FulfillmentUpdate>({Fulfillment::Cancelled})},
      {"receipt acknowledged", Party::Buyer, trade::make_payload<Type::Receipt>({true, 0})},
      {"receipt not acknowledged", Party::Buyer, trade::make_payload<Type::Receipt>({false, 0})},
  };
  return all;
}

// Short names of the statuses; "!xx" is a refused move to xx.
const std::array<std::string, 10> codes{"dr", "va", "rq", "qu", "rv",
                                        "ac", "de", "ca", "fu", "co"};

// One row per status (in enumeration order), one cell per column above.
const std::array<std::string, 10> expected_rows{
    "!ac !de !rv !ac !de !qu rq  dr  !rv !ac rq  !ca !ca !ac !ac !ac !fu !ca !co !fu",
    "!ac !de !rv !ac !de !qu rq  va  !rv !ac rq  !ca !ca !ac !ac !ac !fu !ca !co !fu",
    "ac  de  rv  ac  de  qu  rq  rq  rv  ac  rq  ca  ca  !ac !ac !ac !fu ca  !co !fu",
    "!ac !de rv  !ac !de qu  rq  qu  rv  !ac rq  ca  ca  !ac !ac !ac !fu ca  !co !fu",
    "ac  de  rv  ac  de  !qu rq  rv  rv  ac  rq  ca  ca  !ac !ac !ac !fu ca  !co !fu",
    "ac  !de !rv ac  !de !qu !rq ac  !rv ac  !rq ca  ca  ac  ac  ac  fu  ca  !co !fu",
    "!ac de  !rv !ac de  !qu !rq de  !rv !ac !rq !ca !ca !ac !ac !ac !fu !ca !co !fu",
    "!ac !de !rv !ac !de !qu !rq ca  !rv !ac !rq ca  ca  !ac !ac !ac !fu ca  !co !fu",
    "!ac !de !rv !ac !de !qu !rq fu  !rv !ac !rq ca  ca  !ac !ac !ac fu  ca  co  fu",
    "!ac !de !rv !ac !de !qu !rq co  !rv !ac !rq !ca !ca !ac !ac !ac !fu !ca co  !fu",
};

// Splits on runs of whitespace, so the padding that lines up the table carries no meaning: "ac
// de" and "ac de" give the same two cells.
std::vector<std::string> cells_of(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream words(row);
  for (std::string cell; words >> cell;) {
    cells.push_back(cell);
  }
  return cells;
}

std::string code_of(Status status) { return codes[static_cast<std::size_t>(status)]; }

// Rebuilds the full refusal message from a cell without its "!". The position of the code in codes
// is cast back to a status: "ac" is found at index 5, which is the accepted status. The code must
// be one of the ten, because a failed search would yield index 10, which names no status.
std::string refusal_text(Status from, const std::string& to_code) {
  const auto to =
      static_cast<Status>(std::find(codes.begin(), codes.end(), to_code) - codes.begin());
  return fmt::format("state error: invalid order transition: {} -> {}", trade::identifier(from),
                     trade::identifier(to));
}

// An order whose root event is "root" and whose latest event is "last", both already seen. These
// ids match the chain that message() refers to, so a message built there continues this order
// without further setup.
state::TradeOrderState order_in(Status status) {
  return {"o1", listing_addr, buyer, seller, status, "listing-1", "root", "last", {"root", "last"}};
}

// Takes the envelope's type from the payload so that the two agree. The event id "event-2" is not
// among the ids order_in marks as seen, so the message counts as new, and its references to "root"
// and "last" continue the order's chain.
FenwoldTradeOrderWorkflowMessage message(const trade::FenwoldTradeMessagePayload& payload,
                                         std::string author, std::string recipient) {
  trade::FenwoldTradeEnvelope<> envelope;
  envelope.type = payload.message_type();
  envelope.order_id = "o1";
  envelope.listing_addr = listing_addr;
  envelope.payload = payload;
  return {"event-2", std::move(author), std::move(envelope),
          {std::move(recipient), std::nullopt, "root", "last"}};
}

// The outcome: the new status's code, or the error's message.
std::string outcome(Status status, const FenwoldTradeOrderWorkflowMessage& sent) {
  state::TradeOrderState order = order_in(status);
  // Copied before the call so that a refusal can be shown to leave every compared field of the
  // order as it was.
  const state::TradeOrderState before = order;
  auto applied = apply_order_message(order, sent, listing_address, "listing-2");
  if (!applied) {
    EXPECT_EQ(order, before) << "a refused message changed the order";
    return applied.error().message();
  }
  // An accepted message becomes the new head of the chain and is remembered as seen, while the
  // root stays the event the order began with. This holds even where the status does not change,
  // as with a discount request.
  EXPECT_EQ(order.last_event_id, "event-2");
  EXPECT_TRUE(order.seen_event_ids.contains("event-2"));
  EXPECT_EQ(order.root_event_id, "root");
  return code_of(order.status);
}

// Each cell is tried with its rightful sender and then with wrong parties, 780 outcomes in all:
// four for each of 18 columns and three for the two cancels, times ten statuses. A plain cell such
// as "rq" is the expected new status, and "!ac" the expected refusal of a move to accepted.
TEST(OrderRulesTest, EveryStatusAgainstEveryMessageAndSender) {
  for (std::size_t row = 0; row < expected_rows.size(); ++row) {
    const auto status = static_cast<Status>(row);
    const std::vector<std::string> cells = cells_of(expected_rows[row]);
    // Stops before the cells are indexed, since a row with too few words would otherwise be read
    // past its end.
    ASSERT_EQ(cells.size(), columns().size());
    for (std::size_t column = 0; column < columns().size(); ++column) {
      const Column& c = columns()[column];
      SCOPED_TRACE(fmt::format("{} × {}", codes[row], c.name));
      const std::string& own = c.author == Party::Buyer ? buyer : seller;
      const std::string& other = c.author == Party::Buyer ? seller : buyer;
      const std::string& cell = cells[column];
      EXPECT_EQ(outcome(status, message(c.payload, own, other)),
                cell.starts_with("!") ? refusal_text(status, cell.substr(1)) : cell);

      // The expected text is the same for allowed and refused cells, which fixes the order of
      // checks: who sends to whom is settled before the transition is looked at.
      EXPECT_EQ(outcome(status, message(c.payload, stranger, other)), "unauthorized sender");
      EXPECT_EQ(outcome(status, message(c.payload, own, stranger)), "unauthorized sender");
      // Swapping the parties of a cancel gives the other party's valid cancel, so the swap counts
      // as a wrong sender just for the remaining types.
      if (c.payload.message_type() != Type::Cancel) {
        EXPECT_EQ(outcome(status, message(c.payload, other, own)), "unauthorized sender");
      }
    }
  }
}

// Messages are applied with "listing-2" to an order holding "listing-1", and
// needs_listing_snapshot says which id must be there afterwards. The check ties the two functions
// together.
TEST(OrderRulesTest, SnapshotMovesOnlyForRevisionsAndDiscountRequestsAndOffers) {
  for (const Column& c : columns()) {
    state::TradeOrderState order = order_in(Status::Requested);
    const std::string& own = c.author == Party::Buyer ? buyer : seller;
    const std::string& other = c.author == Party::Buyer ? seller : buyer;
    // A requested order refuses six of the columns, the receipts and four fulfilment updates. They
    // are skipped here, as the table test already covers them.
    if (!apply_order_message(order, message(c.payload, own, other), listing_address, "listing-2")) {
      continue;
    }
    EXPECT_EQ(order.listing_snapshot_event_id,
              needs_listing_snapshot(c.payload.message_type()) ? "listing-2" : "listing-1")
        << c.name;
  }
}

// Every message type used here is allowed from the requested status, so the refusals come from the
// chain, the payload or the listing's seller and not from the transition table.
TEST(OrderRulesTest, ChainAndPayloadRefusals) {
  using Payload = trade::FenwoldTradeMessagePayload;
  struct Case {
    std::string name;
    Payload payload;
    std::string author;
    std::optional<std::string> root;
    std::optional<std::string> prev;
    std::string listing_seller;
    std::string error;
  };
  const Payload question = trade::make_payload<Type::Question>({"q1"});
  const Payload revision = trade::make_payload<Type::OrderRevision>({});
  const std::vector<Case> cases = {
      {"no root", question, buyer, std::nullopt, "last", seller, "missing required tag: e:root"},
      {"another root", question, buyer, "other", "last", seller, "invalid order request payload"},
      {"no previous", question, buyer, "root", std::nullopt, seller,
       "missing required tag: e:prev"},
      {"an older previous", question, buyer, "root", "root", seller,
       "invalid order request payload"},
      {"revision accept saying no",
       trade::make_payload<Type::OrderRevisionAccept>({false, std::nullopt}), buyer, "root",
       "last", seller, "invalid order request payload"},
      {"discount accept carrying a decline",
       trade::make_payload<Type::DiscountAccept>(trade::FenwoldTradeDiscountDecline{}), buyer,
       "root", "last", seller, "invalid order request payload"},
      {"answer for another seller's listing", trade::make_payload<Type::Answer>({"q1"}), seller,
       "root", "last", stranger, "unauthorized sender"},
      {"revision for another seller's listing", revision, seller, "root", "last", stranger,
       "unauthorized sender"},
      // The listing seller of a revision is looked at only after the chain.
      {"revision off the chain for another seller's listing", revision, seller, "root", "root",
       stranger, "invalid order request payload"},
  };
  for (const Case& c : cases) {
    state::TradeOrderState order = order_in(Status::Requested);
    // The recipient is the author's counterpart, which satisfies the check on the two parties and
    // lets the later checks be reached.
    FenwoldTradeOrderWorkflowMessage sent =
        message(c.payload, c.author, c.author == buyer ? seller : buyer);
    sent.context.root_event_id = c.root;
    // The previous event has to be the order's latest one. "root" is an id the order has seen, yet
    // it is refused as previous because "last" came after it.
    sent.context.prev_event_id = c.prev;
    auto applied = apply_order_message(order, sent, {30402, c.listing_seller, d_tag}, "listing-2");
    ASSERT_FALSE(applied.has_value()) << c.name;
    EXPECT_EQ(applied.error().message(), c.error) << c.name;
  }
}

TEST(OrderRulesTest, RevisionDeclinePayloadDeclinesAndCancelBetweenOneKey) {
  state::TradeOrderState order = order_in(Status::Revised);
  // No listing snapshot is passed here. A revision decline does not need one, so its absence must
  // not cause a refusal.
  ASSERT_TRUE(apply_order_message(
      order,
      message(trade::make_payload<Type::OrderRevisionDecline>({false, std::nullopt}), buyer,
              seller),
      listing_address, std::nullopt));
  EXPECT_EQ(order.status, Status::Declined);

  // A buyer selling to themselves cancels with themselves as recipient.
  state::TradeOrderState own = order_in(Status::Accepted);
  // With one key on both sides, the recipient must be that same key. The first cancel names the
  // old seller and is refused, which leaves the order accepted for the second attempt.
  own.seller_pubkey = buyer;
  const auto cancel = trade::make_payload<Type::Cancel>({});
  EXPECT_EQ(apply_order_message(own, message(cancel, buyer, seller), listing_address, std::nullopt)
                .error()
                .message(),
            "unauthorized sender");
  ASSERT_TRUE(
      apply_order_message(own, message(cancel, buyer, buyer), listing_address, std::nullopt));
  EXPECT_EQ(own.status, Status::Cancelled);
}

}  // namespace
}  // namespace ulvo::features::trade_listing::handlers::dvm
