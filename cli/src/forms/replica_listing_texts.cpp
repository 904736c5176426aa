#include "forms/replica_listing_texts.hpp"

#include <fmt/format.h>

#include <iterator>
#include <string_view>

namespace fenwold::forms {



void append_quantity_stock(std::string& out, const output::FindQuantityView& quantity) {
  fmt::format_to(std::back_inserter(out), "{} {}",
                 quantity.available_amount.value_or(quantity.total_amount),
                 quantity.label ? std::string_view(*quantity.label)
                                : std::string_view(quantity.total_unit));
}

std::string quantity_stock_text(const output::FindQuantityView& quantity) {
  std::string text;
  append_quantity_stock(text, quantity);
  return text;
}

}  // namespace fenwold::forms
