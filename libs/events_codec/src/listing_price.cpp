/*
 * Computes the total price of a bin for its "price" tag. The bin's quantity is converted to the
 * price's unit, divided by the quantity the price is for and multiplied by the price amount. The
 * result is rounded to the places its currency uses. A failure at any of the three arithmetic
 * steps gives the same error.
 */
#include "listing_price.hpp"

#include <array>
#include <string_view>

namespace fenwold_events_codec::listing {

using error::EventEncodeError;
using fenwold_core::decimal::FenwoldCoreDecimal;
using fenwold_core::decimal::FenwoldCoreRounding;

namespace {

struct CurrencyPlaces {
  std::string_view code;
  std::uint32_t places;
};

constexpr std::array<CurrencyPlaces, 10> currencies_without_two_places{{
    {"JPY", 0},
    {"KRW", 0},
    {"VND", 0},
    {"BHD", 3},
    {"IQD", 3},
    {"JOD", 3},
    {"KWD", 3},
    {"LYD", 3},
    {"OMR", 3},
    {"TND", 3},
}};
constexpr std::uint32_t usual_places = 2;

const EventEncodeError unpriceable =
    EventEncodeError::EmptyRequiredField{"bin.price_per_canonical_unit"};

}  // namespace

std::uint32_t currency_places(
    const fenwold_core::currency::FenwoldCoreCurrency& currency) {
  // Codes are compared exactly, and a currency not in the table falls back to two places.
  for (const CurrencyPlaces& row : currencies_without_two_places) {
    if (row.code == currency.code()) {
      return row.places;
    }
  }
  return usual_places;
}

std::expected<wire::Tag, EventEncodeError> nip99_price_tag(
    const fenwold_events::listing::FenwoldListingBin& bin) {
  const auto& price = bin.price_per_canonical_unit;
  auto converted = bin.quantity.try_convert_to(price.quantity.unit);
  if (!converted) {
    return std::unexpected(unpriceable);
  }
  // For a quantity that converts to 0.5 at 3.99 per 1 unit, the share is 0.5 and the total 1.995,
  // which rounds to 2.00 at two places.
  auto per_price_quantity = converted->amount.div(price.quantity.amount);
  if (!per_price_quantity) {
    return std::unexpected(unpriceable);
  }
  auto total = price.amount.amount.mul(*per_price_quantity);
  if (!total) {
    return std::unexpected(unpriceable);
  }
  // Rounding happens once, on the total, so no error from a rounded share is multiplied by the
  // price.
  const FenwoldCoreDecimal rounded =
      total->round_dp(currency_places(price.amount.currency),
                      FenwoldCoreRounding::HalfAwayFromZero);
  return wire::Tag{"price", rounded.to_string(),
                   std::string(price.amount.currency.code())};
}

}  // namespace fenwold_events_codec::listing
