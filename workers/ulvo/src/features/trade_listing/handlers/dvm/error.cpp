/*
 * Turns each alternative of the handlers' error into one line of text, adding the tag name, the
 * payload text or the nested error's own message where the alternative carries one.
 */
#include "ulvo/features/trade_listing/handlers/dvm/error.hpp"

#include <fmt/format.h>

namespace ulvo::features::trade_listing::handlers::dvm {

namespace {

// Inherits the call operator of every lambda given, so overload resolution picks the one for the
// alternative held.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

}  // namespace

std::string TradeListingDvmError::message() const {
  // Every lambda must return the same type, hence the explicit std::string on those that return a
  // literal. A new alternative without a lambda here does not compile.
  return std::visit(
      Overloaded{
          [](const EventKindNotSupported&) -> std::string { return "event kind not supported"; },
          [](const MissingRecipientTag&) -> std::string { return "missing recipient tag"; },
          [](const MissingRequiredTag& e) {
            return fmt::format("missing required tag: {}", e.tag);
          },
          [](const TagMismatch& e) { return fmt::format("tag mismatch: {}", e.tag); },
          [](const InvalidEnvelope& e) {
            // The nested message is appended whole, so the result reads from the general to the
            // particular, as with the state and nostr errors below.
            return fmt::format("invalid envelope: {}", e.error.message());
          },
          [](const InvalidEnvelopePayload& e) {
            return fmt::format("invalid envelope payload: {}", e.text);
          },
          [](const InvalidListingAddress&) -> std::string { return "invalid listing address"; },
          [](const InvalidOrderRequestPayload&) -> std::string {
            return "invalid order request payload";
          },
          [](const State& e) { return fmt::format("state error: {}", e.error.message()); },
          [](const Nostr& e) { return fmt::format("nostr error: {}", e.error.message()); },
          [](const UnauthorizedSender&) -> std::string { return "unauthorized sender"; },
      },
      static_cast<const variant&>(*this));
}

}  // namespace ulvo::features::trade_listing::handlers::dvm
