#pragma once

#include <string>

#include "output/layout_records.hpp"

// Texts of a listing read from the replica that a search result and a
// lookup both show.
namespace fenwold::forms {

// "{number} {unit}": the stock when known, else the offered amount; the
// label when there is one, else the unit.
std::string quantity_stock_text(const output::FindQuantityView& quantity);
// The same appended to `out`.
void append_quantity_stock(std::string& out, const output::FindQuantityView& quantity);

}  // namespace fenwold::forms
