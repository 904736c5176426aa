#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "error/runtime_error.hpp"

// The seller's shorthand for an offer: "1 kg", "dozen", "10 USD/kg".
namespace fenwold::commands::sell {

struct ParsedQuantityExpr {
  std::string amount{};  // as typed, "1" for a bare unit, "12" for dozen
  std::string unit{};    // as typed, ASCII lower-cased
  std::string label{};   // the trimmed expression, or "dozen"
  friend bool operator==(const ParsedQuantityExpr&, const ParsedQuantityExpr&) = default;
};

struct ParsedPriceExpr {
  std::string amount{};    // as typed
  std::string currency{};  // three letters, upper-cased
  std::string per_amount{};
  std::string per_unit{};
  friend bool operator==(const ParsedPriceExpr&, const ParsedPriceExpr&) = default;
};

// "dozen" (any letter case), "{amount} {unit} ..." or "{unit} ..."; the
// unit must be one the unit reader accepts. Failures are plain messages.
std::expected<ParsedQuantityExpr, error::RuntimeError> parse_quantity_expr(std::string_view text);

// "{amount} {currency}/{quantity expression}"; the part after the slash is
// read first, so its error wins over the currency's.
std::expected<ParsedPriceExpr, error::RuntimeError> parse_price_expr(std::string_view text);

}  // namespace fenwold::commands::sell
