#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include <fenwold/platform/json/record.hpp>
#include <fenwold/platform/json/value.hpp>
#include <fenwold/platform/text/white_space.hpp>

#include "fenwold_events/trade/domain.hpp"
#include "fenwold_events/trade/message_type.hpp"
#include "fenwold_events/trade/payload.hpp"

namespace fenwold_events::trade {

// One trade message, the content of a trade event. Payload is
// FenwoldTradeMessagePayload wherever envelopes are built, written or
// decoded, and a raw JSON value where a reader looks at the header before
// it commits to a payload. The record checks nothing itself.
template <class Payload = FenwoldTradeMessagePayload>
struct FenwoldTradeEnvelope {
  std::uint16_t version = 1;  // Only 1 is valid
  FenwoldTradeDomain domain = FenwoldTradeDomain::TradeListing;
  FenwoldTradeMessageType type = FenwoldTradeMessageType::ListingValidateRequest;
  std::optional<std::string> order_id;  // Required for order-scoped types
  std::string listing_addr;             // "{kind}:{seller pubkey}:{d tag}"
  Payload payload;

  friend bool operator==(const FenwoldTradeEnvelope&,
                         const FenwoldTradeEnvelope&) = default;
};

using FenwoldTradeRawEnvelope = FenwoldTradeEnvelope<fenwold::platform::json::Value>;

inline constexpr std::uint16_t trade_envelope_version = 1;

namespace envelope_error {
struct InvalidVersion {
  std::uint16_t expected = trade_envelope_version;
  std::uint16_t got = 0;
  friend bool operator==(const InvalidVersion&, const InvalidVersion&) = default;
};
struct MissingOrderId {
  friend bool operator==(const MissingOrderId&, const MissingOrderId&) = default;
};
struct MissingListingAddr {
  friend bool operator==(const MissingListingAddr&,
                         const MissingListingAddr&) = default;
};
}  // namespace envelope_error

// Why an envelope that was read is not acceptable.
class FenwoldTradeEnvelopeError
    : public std::variant<envelope_error::InvalidVersion,
                          envelope_error::MissingOrderId,
                          envelope_error::MissingListingAddr> {
 public:
  using InvalidVersion = envelope_error::InvalidVersion;
  using MissingOrderId = envelope_error::MissingOrderId;
  using MissingListingAddr = envelope_error::MissingListingAddr;
  using variant::variant;

  // "invalid envelope version: expected {}, got {}", "missing order_id for
  // order-scoped message" or "missing listing_addr".
  std::string message() const;

  friend bool operator==(const FenwoldTradeEnvelopeError&,
                         const FenwoldTradeEnvelopeError&) = default;
};

// The well-formedness rules, first violation wins: version 1, a listing
// address that is not blank, and for an order-scoped type an order id that
// is present and not blank. Texts are tested, never changed.
template <class Payload>
std::expected<void, FenwoldTradeEnvelopeError> check_envelope_well_formed(
    const FenwoldTradeEnvelope<Payload>& envelope) {
  if (envelope.version != trade_envelope_version) {
    return std::unexpected(
        FenwoldTradeEnvelopeError::InvalidVersion{trade_envelope_version,
                                                  envelope.version});
  }
  if (fenwold::platform::text::is_blank(envelope.listing_addr)) {
    return std::unexpected(FenwoldTradeEnvelopeError::MissingListingAddr{});
  }
  if (is_order_scoped(envelope.type) &&
      (!envelope.order_id || fenwold::platform::text::is_blank(*envelope.order_id))) {
    return std::unexpected(FenwoldTradeEnvelopeError::MissingOrderId{});
  }
  return {};
}

}  // namespace fenwold_events::trade

// {"version":1,"domain":"trade:listing","type":..,"order_id":.. or null,
// "listing_addr":..,"payload":..}; also the array of the six values. The
// first missing key is reported in the order version, domain, type,
// listing_addr, payload; a missing order_id is none.
template <class Payload>
struct fenwold::platform::json::RecordSchema<
    fenwold_events::trade::FenwoldTradeEnvelope<Payload>> {
  using Envelope = fenwold_events::trade::FenwoldTradeEnvelope<Payload>;
  static constexpr std::string_view name = "FenwoldTradeEnvelope";
  static constexpr FieldList fields{
      field("version", &Envelope::version), field("domain", &Envelope::domain),
      field("type", &Envelope::type), field("order_id", &Envelope::order_id),
      field("listing_addr", &Envelope::listing_addr),
      field("payload", &Envelope::payload)};
};
