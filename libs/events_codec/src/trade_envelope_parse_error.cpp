/*
 * Renders trade envelope parse errors as text. The error is itself a variant, and the visitor
 * picks one overload by the alternative it holds.
 */
#include <fmt/format.h>

#include "fenwold_events_codec/trade/decode.hpp"

namespace fenwold_events_codec::trade::decode {

namespace {

// There is no catch-all overload, so a new alternative needs its own text here before the visit
// compiles.
struct ParseErrorText {
  std::string operator()(const envelope_parse_error::InvalidKind& e) const {
    return fmt::format("invalid trade event kind: {}", e.kind);
  }
  std::string operator()(const envelope_parse_error::InvalidJson&) const {
    return "invalid trade envelope json";
  }
  std::string operator()(const envelope_parse_error::Envelope& e) const {
    // The envelope error words its own message, passed on without a prefix, so the text alone does
    // not say that decoding raised it.
    return e.error.message();
  }
  std::string operator()(const envelope_parse_error::TypeKindMismatch& e) const {
    return fmt::format("trade envelope type {} does not match event kind {}",
                       fenwold_events::trade::identifier(e.type), e.kind);
  }
  std::string operator()(const envelope_parse_error::MissingTag& e) const {
    return fmt::format("missing required trade tag: {}", e.tag);
  }
  std::string operator()(const envelope_parse_error::InvalidTag& e) const {
    return fmt::format("invalid trade tag: {}", e.tag);
  }
  std::string operator()(const envelope_parse_error::ListingAddrMismatch&) const {
    return "trade listing address tag does not match envelope";
  }
  std::string operator()(const envelope_parse_error::OrderIdMismatch&) const {
    return "trade order id tag does not match envelope";
  }
  std::string operator()(const envelope_parse_error::ListingAddress& e) const {
    return e.error.message();
  }
};

}  // namespace

std::string FenwoldTradeEnvelopeParseError::message() const {
  // The cast hands std::visit the variant base itself, so the call does not rely on library
  // support for classes derived from a variant.
  return std::visit(ParseErrorText{}, static_cast<const variant&>(*this));
}

}  // namespace fenwold_events_codec::trade::decode
