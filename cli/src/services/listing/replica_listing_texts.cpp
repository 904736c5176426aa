/*
 * Formats a replica quantity as an amount and a unit.
 */
#include "services/listing/replica_listing_texts.hpp"

#include <fmt/format.h>

namespace fenwold::services::listing {

std::string quantity_stock_text(const output::FindQuantityView& quantity) {
  // The available amount and the label each win when present, independently of the other.
  return fmt::format("{} {}", quantity.available_amount.value_or(quantity.total_amount),
                     quantity.label.value_or(quantity.total_unit));
}

}  // namespace fenwold::services::listing
