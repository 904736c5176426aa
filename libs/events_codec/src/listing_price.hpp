#pragma once

#include <cstdint>
#include <expected>

#include <fenwold_core/currency.hpp>
#include <fenwold_events/listing_bin.hpp>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::listing {

// Decimal places of a price in `currency`: 0 for JPY, KRW and VND, 3 for
// BHD, IQD, JOD, KWD, LYD, OMR and TND, 2 for every other currency.
std::uint32_t currency_places(
    const fenwold_core::currency::FenwoldCoreCurrency& currency);

// The NIP-99 ["price", total, currency] of a bin: its quantity in the
// price's unit times the price per that quantity, rounded to the currency's
// places with halves away from zero. A quantity that cannot be expressed in
// the price's unit, or a total beyond the decimal range, is
// EmptyRequiredField "bin.price_per_canonical_unit".
std::expected<wire::Tag, error::EventEncodeError> nip99_price_tag(
    const fenwold_events::listing::FenwoldListingBin& bin);

}  // namespace fenwold_events_codec::listing
