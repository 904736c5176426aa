#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fenwold::output {

// Records of other views that the human layout kit turns into text; their
// JSON forms arrive with the views that embed them.

// The price of a find result or listing.
struct FindPriceView {
  double amount = 0;
  std::string currency{};
  std::uint32_t per_amount = 0;  // quantity the price refers to
  std::string per_unit{};
};

// The offered quantity of a find result or listing, and the stock.
struct FindQuantityView {
  std::int64_t total_amount = 0;  // amount of one offered unit
  std::string total_unit{};
  std::optional<std::string> label{};  // the seller's label for the quantity
  std::optional<std::int64_t> available_amount{};  // units in stock
};

}  // namespace fenwold::output

