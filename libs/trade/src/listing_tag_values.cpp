/*
 * Fills an optional text field from a tag item, keeping the first value that survives cleaning.
 */
#include "listing_tag_values.hpp"

#include <fenwold_trade/listing/codec.hpp>

namespace fenwold_trade::listing::tag_values {

void set_optional(std::optional<std::string>& field, const std::string* item) {
  if (field || item == nullptr) {
    return;
  }
  field = codec::clean_value(*item);
}

}  // namespace fenwold_trade::listing::tag_values
