#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include <fenwold_events/trade/envelope.hpp>
#include <fenwold_nostr/error.hpp>

#include "ulvo/features/trade_listing/state/state_error.hpp"

namespace ulvo::features::trade_listing::handlers::dvm {

namespace dvm_error {
struct EventKindNotSupported {};
struct MissingRecipientTag {};
struct MissingRequiredTag {
  std::string_view tag;  // a static tag name
};
struct TagMismatch {
  std::string_view tag;  // a static tag name
};
struct InvalidEnvelope {
  fenwold_events::trade::FenwoldTradeEnvelopeError error;
};
struct InvalidEnvelopePayload {
  std::string text;
};
struct InvalidListingAddress {};
struct InvalidOrderRequestPayload {};
struct State {
  state::TradeListingStateError error;
};
struct Nostr {
  fenwold_nostr::error::FenwoldNostrError error;
};
struct UnauthorizedSender {};
}  // namespace dvm_error

// The error of every worker handler.
class TradeListingDvmError
    : public std::variant<dvm_error::EventKindNotSupported, dvm_error::MissingRecipientTag,
                          dvm_error::MissingRequiredTag, dvm_error::TagMismatch,
                          dvm_error::InvalidEnvelope, dvm_error::InvalidEnvelopePayload,
                          dvm_error::InvalidListingAddress, dvm_error::InvalidOrderRequestPayload,
                          dvm_error::State, dvm_error::Nostr, dvm_error::UnauthorizedSender> {
 public:
  using EventKindNotSupported = dvm_error::EventKindNotSupported;
  using MissingRecipientTag = dvm_error::MissingRecipientTag;
  using MissingRequiredTag = dvm_error::MissingRequiredTag;
  using TagMismatch = dvm_error::TagMismatch;
  using InvalidEnvelope = dvm_error::InvalidEnvelope;
  using InvalidEnvelopePayload = dvm_error::InvalidEnvelopePayload;
  using InvalidListingAddress = dvm_error::InvalidListingAddress;
  using InvalidOrderRequestPayload = dvm_error::InvalidOrderRequestPayload;
  using State = dvm_error::State;
  using Nostr = dvm_error::Nostr;
  using UnauthorizedSender = dvm_error::UnauthorizedSender;
  using variant::variant;

  // "event kind not supported", "missing recipient tag", "missing required
  // tag: {}", "tag mismatch: {}", "invalid envelope: {}", "invalid envelope
  // payload: {}", "invalid listing address", "invalid order request
  // payload", "state error: {}", "nostr error: {}" or "unauthorized
  // sender"; a carried error shows its own message, no further causes.
  std::string message() const;

  template <class A>
  bool is() const {
    return std::holds_alternative<A>(*this);
  }
};

template <class T>
using DvmResult = std::expected<T, TradeListingDvmError>;

}  // namespace ulvo::features::trade_listing::handlers::dvm
