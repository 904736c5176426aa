/*
 * Checks which trade events the decoder accepts and which error it reports for the others. The
 * tables take a well-formed event from valid_event, let a row's function edit its kind, content or
 * tags in place, and pass it to trade_envelope_from_event. Envelope and tags repeat some values,
 * such as the listing address, so an edit to one side alone produces a mismatch. Further tests
 * read the context straight from a tag list and compare an error as a value instead of as text.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_events_codec/trade/decode.hpp"
#include "trade_support.hpp"

namespace fenwold_events_codec {
namespace {

using namespace trade_testing;
using trade::decode::FenwoldTradeEnvelopeParseError;
using trade::decode::trade_envelope_from_event;
using trade::decode::trade_event_context_from_tags;
using Type = FenwoldTradeMessageType;

// A well-formed event of `type` from the builder, for a test to spoil.
fenwold_events::FenwoldNostrEvent valid_event(Type type) {
  TradeMessage message(type);
  // Types that are not order-scoped get no order id, so their content holds a null order_id. The
  // row that writes "o9" into a validation request depends on that null being there to replace.
  // The build result is dereferenced unchecked, so the message must be one the builder accepts.
  if (!records::is_order_scoped(type)) {
    message.order_id.reset();
  }
  return event_of(*message.build());
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not matched again. The searched text must not be empty, or the loop would never end. When it is
// absent the text stays unchanged, so a row whose pattern no longer fits the content spoils
// nothing.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Replaces the first tag of that name in its place, leaving later ones alone, and appends the new
// tag if there is none. The new tag is stored as given, so a row can put in a malformed one such
// as {"a"}.
void set_tag(fenwold_events::FenwoldNostrEvent& event, const std::string& name,
             wire::Tag tag) {
  for (wire::Tag& existing : event.tags) {
    if (!existing.empty() && existing.front() == name) {
      existing = std::move(tag);
      return;
    }
  }
  event.tags.push_back(std::move(tag));
}

// Removes every tag of that name, so no later duplicate can stand in for the first. Empty tags are
// kept, and the emptiness test must come first because front() needs an element.
void drop_tag(fenwold_events::FenwoldNostrEvent& event, const std::string& name) {
  std::erase_if(event.tags, [&](const wire::Tag& tag) {
    return !tag.empty() && tag.front() == name;
  });
}

struct DecodeFailure {
  const char* name;
  Type type;
  std::function<void(fenwold_events::FenwoldNostrEvent&)> spoil;
  const char* message;
};

// The checks in their order: each row breaks one check, and where a row
// also breaks a later one the earlier check must still be reported.
TEST(TradeEventDecode, RefusesEachCheckInOrderWithItsMessage) {
  const std::vector<DecodeFailure> cases{
      {"kind 1", Type::Question, [](auto& e) { e.kind = 1; },
       "invalid trade event kind: 1"},
      {"kind below the range", Type::Question, [](auto& e) { e.kind = 3421; },
       "invalid trade event kind: 3421"},
      {"kind above the range", Type::Question, [](auto& e) { e.kind = 3435; },
       "invalid trade event kind: 3435"},
      {"content not JSON", Type::Question, [](auto& e) { e.content = "hello"; },
       "invalid trade envelope json"},
      {"content followed by text", Type::Question, [](auto& e) { e.content += "x"; },
       "invalid trade envelope json"},
      {"array of the wrong length", Type::Question,
       [](auto& e) { e.content = R"([1,"trade:listing","question"])"; },
       "invalid trade envelope json"},
      {"version 2 with a blank address", Type::Question,
       [](auto& e) {
         // Both the version and the address are now bad, and the version must be reported.
         replace_all(e.content, R"("version":1)", R"("version":2)");
         replace_all(e.content, listing_addr, "  ");
       },
       "invalid envelope version: expected 1, got 2"},
      {"address of spaces", Type::Question,
       [](auto& e) { replace_all(e.content, listing_addr, "   "); },
       "missing listing_addr"},
      {"order request with null order id", Type::OrderRequest,
       [](auto& e) { replace_all(e.content, R"("order_request","order_id":"o1")",
                     R"("order_request","order_id":null)"); },
       "missing order_id for order-scoped message"},
      {"order request with blank order id", Type::OrderRequest,
       [](auto& e) { replace_all(e.content, R"("order_request","order_id":"o1")",
                     R"("order_request","order_id":"  ")"); },
       "missing order_id for order-scoped message"},
      {"order request in a response's kind", Type::OrderRequest,
       [](auto& e) { e.kind = 3423; },
       "trade envelope type OrderRequest does not match event kind 3423"},
      {"no a tag", Type::Question, [](auto& e) { drop_tag(e, "a"); },
       "missing required trade tag: a"},
      {"a tag without value", Type::Question, [](auto& e) { set_tag(e, "a", {"a"}); },
       "invalid trade tag: a"},
      {"blank a tag", Type::Question, [](auto& e) { set_tag(e, "a", {"a", " "}); },
       "invalid trade tag: a"},
      {"a tag with spaces around the address", Type::Question,
       [](auto& e) { set_tag(e, "a", {"a", " " + listing_addr + " "}); },
       "trade listing address tag does not match envelope"},
      {"mismatching a tag before a malformed address", Type::Question,
       [](auto& e) {
         // Just the envelope changes, so the a tag no longer matches it. That mismatch must be
         // reported before the address format, which the next row shows to be invalid too.
         replace_all(e.content, listing_addr, "0:seller:AAAAAAAAAAAAAAAAAAAAAA");
       },
       "trade listing address tag does not match envelope"},
      {"matching a tag with kind 0", Type::Question,
       [](auto& e) {
         // Envelope and tag get the same address, so the comparison passes and the format check is
         // reached.
         replace_all(e.content, listing_addr, "0:seller:AAAAAAAAAAAAAAAAAAAAAA");
         set_tag(e, "a", {"a", "0:seller:AAAAAAAAAAAAAAAAAAAAAA"});
       },
       "invalid listing address format"},
      {"no d tag", Type::Question, [](auto& e) { drop_tag(e, "d"); },
       "missing required trade tag: d"},
      {"blank d tag", Type::Question, [](auto& e) { set_tag(e, "d", {"d", ""}); },
       "invalid trade tag: d"},
      {"different d tag", Type::Question, [](auto& e) { set_tag(e, "d", {"d", "o2"}); },
       "trade order id tag does not match envelope"},
      {"validation request with an order id and no d tag", Type::ListingValidateRequest,
       [](auto& e) { replace_all(e.content, R"("order_id":null)", R"("order_id":"o9")"); },
       "missing required trade tag: d"},
      {"no p tag", Type::Question, [](auto& e) { drop_tag(e, "p"); },
       "missing required trade tag: p"},
      {"first p tag without value", Type::Question,
       [](auto& e) { e.tags.insert(e.tags.begin(), wire::Tag{"p"}); },
       "invalid trade tag: p"},
      {"listing event with a blank relay", Type::Question,
       [](auto& e) { set_tag(e, "listing_event", {"listing_event", "le", " "}); },
       "invalid trade tag: listing_event"},
      {"blank e_prev on a validation request", Type::ListingValidateRequest,
       [](auto& e) { set_tag(e, "e_prev", {"e_prev", " "}); },
       "invalid trade tag: e_prev"},
      {"blank e_root", Type::Cancel, [](auto& e) { set_tag(e, "e_root", {"e_root"}); },
       "invalid trade tag: e_root"},
      {"order request without listing event", Type::OrderRequest,
       [](auto& e) { drop_tag(e, "listing_event"); },
       "missing required trade tag: listing_event"},
      {"revision without any context tag", Type::OrderRevision,
       [](auto& e) {
         // All three context tags are gone, and the listing event is the one reported.
         drop_tag(e, "listing_event");
         drop_tag(e, "e_root");
         drop_tag(e, "e_prev");
       },
       "missing required trade tag: listing_event"},
      {"response without e_root", Type::OrderResponse,
       [](auto& e) { drop_tag(e, "e_root"); }, "missing required trade tag: e_root"},
      {"response without e_prev", Type::OrderResponse,
       [](auto& e) { drop_tag(e, "e_prev"); }, "missing required trade tag: e_prev"},
      {"a malformed e_prev before a missing listing event", Type::DiscountOffer,
       [](auto& e) {
         // A tag that is present but malformed is reported ahead of a required one that is
         // missing.
         drop_tag(e, "listing_event");
         set_tag(e, "e_prev", {"e_prev", ""});
       },
       "invalid trade tag: e_prev"},
  };
  for (const DecodeFailure& row : cases) {
    SCOPED_TRACE(row.name);
    // Each row starts from a fresh event, so edits do not carry over between rows.
    fenwold_events::FenwoldNostrEvent event = valid_event(row.type);
    row.spoil(event);
    const auto decoded = trade_envelope_from_event(event);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().message(), row.message);
  }
}

TEST(TradeEventDecode, AcceptsWhatTheChecksLeaveOpen) {
  // Each entry holds a trace name, a message type and an edit. An edit with an empty body means
  // the builder's event is itself the case.
  const std::vector<std::pair<const char*, std::pair<Type, std::function<void(
                                                fenwold_events::FenwoldNostrEvent&)>>>>
      cases{
          {"payload kind differs from the type",
           {Type::Question,
            [](auto& e) {
              // The envelope type stays "question" while the payload says "answer"; the decoder
              // does not compare the two.
              replace_all(e.content, R"("kind":"question")", R"("kind":"answer")");
            }}},
          {"revision decline in kind 3425", {Type::OrderRevisionDecline, [](auto&) {}}},
          {"order request without chain tags",
           {Type::OrderRequest,
            [](auto& e) {
              // An order request needs its listing event but neither chain tag, whereas an order
              // response is refused without either of them.
              drop_tag(e, "e_root");
              drop_tag(e, "e_prev");
            }}},
          {"validation request with only p and a",
           {Type::ListingValidateRequest,
            [](auto& e) {
              drop_tag(e, "listing_event");
              drop_tag(e, "e_root");
              drop_tag(e, "e_prev");
            }}},
          {"empty tags are skipped",
           {Type::Question, [](auto& e) { e.tags.insert(e.tags.begin(), wire::Tag{}); }}},
          {"a good second p tag after a good first",
           {Type::Question, [](auto& e) { e.tags.push_back({"p"}); }}},
      };
  for (const auto& [name, row] : cases) {
    SCOPED_TRACE(name);
    fenwold_events::FenwoldNostrEvent event = valid_event(row.first);
    row.second(event);
    const auto decoded = trade_envelope_from_event(event);
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // decoded envelope.
    EXPECT_TRUE(decoded) << decoded.error().message();
  }
}

TEST(TradeEventContext, ReadsTheFirstTagOfEachName) {
  // The spaces around buyer are kept, the fourth element of listing_event is ignored, and the
  // second e_prev does no harm although its value is empty, since the first one is used.
  const wire::TagList tags{{"p", " buyer "},
                           {"listing_event", "le", "wss://r", "extra"},
                           {"e_root", "root"},
                           {"e_prev", "prev"},
                           {"e_prev", ""}};
  const auto context = trade_event_context_from_tags(Type::Receipt, tags);
  ASSERT_TRUE(context) << context.error().message();
  const trade::decode::FenwoldTradeEventContext expected{
      " buyer ", fenwold_events::FenwoldNostrEventPtr{"le", "wss://r"}, "root", "prev"};
  EXPECT_EQ(*context, expected);

  // For this type a p tag is enough, and the other three context fields stay empty.
  const auto alone =
      trade_event_context_from_tags(Type::ListingValidateRequest, {{"p", "k"}});
  ASSERT_TRUE(alone);
  EXPECT_EQ(*alone, (trade::decode::FenwoldTradeEventContext{"k", {}, {}, {}}));
}

TEST(TradeEventDecode, ErrorsCarryDistinctAlternatives) {
  fenwold_events::FenwoldNostrEvent event = valid_event(Type::Question);
  drop_tag(event, "e_root");
  const auto decoded = trade_envelope_from_event(event);
  ASSERT_FALSE(decoded);
  // Compares the whole error value, so a different alternative for the same tag would fail here;
  // the table above compares message text alone.
  EXPECT_EQ(decoded.error(),
            FenwoldTradeEnvelopeParseError(FenwoldTradeEnvelopeParseError::MissingTag{"e_root"}));
}

}  // namespace
}  // namespace fenwold_events_codec
