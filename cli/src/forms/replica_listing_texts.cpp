/*
 * Builds the stock text of a replica listing, by appending or as a new string.
 */
#include "forms/replica_listing_texts.hpp"

#include <string_view>

#include "output/value_texts.hpp"

namespace fenwold::forms {



// A known stock of zero is still used; the total amount steps in only when the stock is absent.
void append_quantity_stock(std::string& out, const output::FindQuantityView& quantity) {
  output::append_whole_number(out, quantity.available_amount.value_or(quantity.total_amount));
  out += ' ';
  out += quantity.label ? std::string_view(*quantity.label) : std::string_view(quantity.total_unit);
}

std::string quantity_stock_text(const output::FindQuantityView& quantity) {
  std::string text;
  append_quantity_stock(text, quantity);
  return text;
}

}  // namespace fenwold::forms
