/*
 * Parses the quantity and price shorthand typed by a seller into separate text fields. A price is
 * an amount, a currency and, after the slash, a quantity expression, so `parse_price_expr` hands
 * that last part to `parse_quantity_expr`. Amounts are checked as decimals but kept as typed, and
 * the first problem found is returned as an error message.
 */
#include "commands/sell/sell_expressions.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/ascii_case.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_core/unit.hpp"
#include "services/listing/draft_canonical.hpp"

namespace fenwold::commands::sell {

namespace {

using error::RuntimeError;
using platform::text::ascii_lower;
using platform::text::ascii_upper;
using platform::text::trim_white_space;

std::unexpected<error::RuntimeError> refused(std::string message) {
  return std::unexpected(error::RuntimeError::message(std::move(message)));
}

// The length of the white space code point at the front of `text`, 0 when
// it starts with anything else.
std::size_t white_space_length(std::string_view text) {
  // Text that does not decode counts as not white space, so it ends up inside a token.
  auto decoded = platform::text::decode_code_point(text);
  return decoded && platform::text::is_white_space(decoded->code_point) ? decoded->length : 0;
}

// Tokens separated by runs of white space.
std::vector<std::string_view> tokens_of(std::string_view text) {
  // The tokens are views into `text` and stay valid only as long as its characters do.
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    if (const std::size_t blank = white_space_length(text.substr(at)); blank > 0) {
      at += blank;
      continue;
    }
    const std::size_t start = at;
    // Moving one byte at a time is enough, since in UTF-8 a byte inside a longer code point cannot
    // start one and so is not taken for white space.
    while (at < text.size() && white_space_length(text.substr(at)) == 0) {
      ++at;
    }
    tokens.push_back(text.substr(start, at - start));
  }
  return tokens;
}

}  // namespace

std::expected<ParsedQuantityExpr, error::RuntimeError> parse_quantity_expr(std::string_view text) {
  const std::string_view expression = trim_white_space(text);
  // Only the whole expression `dozen` takes this path; it becomes 12 `each`.
  if (ascii_lower(expression) == "dozen") {
    return ParsedQuantityExpr{.amount = "12", .unit = "each", .label = "dozen"};
  }
  if (expression.empty()) {
    return refused("quantity expression must not be empty");
  }
  // The expression is trimmed and not empty here, so there is at least one token and `front()` is
  // valid.
  const std::vector<std::string_view> tokens = tokens_of(expression);
  // Starts out as a bare unit: `KG` gives amount `1`, unit `kg` and label `KG`. The amount and
  // unit are replaced below if the first token is a number.
  ParsedQuantityExpr parsed{.amount = "1", .unit = ascii_lower(tokens.front()),
                            .label = std::string(expression)};
  // A failed decimal parse is no error here; it means that the first token is the unit.
  if (services::listing::parse_decimal_string(tokens.front(), "quantity amount")) {
    if (tokens.size() < 2) {
      return refused("quantity expression must include a unit, for example `1 kg`");
    }
    parsed.amount = std::string(tokens.front());
    // Tokens after the unit are not read but remain in the label: `1 kg bag` gives amount `1`,
    // unit `kg` and label `1 kg bag`.
    parsed.unit = ascii_lower(tokens[1]);
  }
  if (!fenwold_core::unit::from_str(parsed.unit)) {
    return refused(fmt::format("quantity expression uses unsupported unit `{}`", parsed.unit));
  }
  return parsed;
}

std::expected<ParsedPriceExpr, error::RuntimeError> parse_price_expr(std::string_view text) {
  const std::string_view expression = trim_white_space(text);
  if (expression.empty()) {
    return refused("price expression must not be empty");
  }
  const std::vector<std::string_view> tokens = tokens_of(expression);
  if (tokens.size() < 2) {
    return refused("price expression must look like `10 USD/kg`");
  }
  // Checks the amount only; its error goes to the caller as it is.
  FENWOLD_TRY(services::listing::parse_decimal_string(tokens.front(), "price amount"));
  // Joining the remaining tokens allows blanks around the slash: `10 USD / 500 g` leaves `USD /
  // 500 g`, which splits into `USD` and `500 g`.
  const std::string rest = fmt::format(
      "{}", fmt::join(std::vector<std::string_view>(tokens.begin() + 1, tokens.end()), " "));
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos) {
    return refused("price expression must include a `/`, for example `10 USD/kg`");
  }
  auto per = parse_quantity_expr(std::string_view(rest).substr(slash + 1));
  FENWOLD_TRY(per);
  const std::string_view currency = trim_white_space(std::string_view(rest).substr(0, slash));
  const std::string upper = ascii_upper(currency);
  // Tests the form after upper-casing, so `usd` passes, and there is no list of known currencies.
  // The error message shows the currency as typed.
  const bool three_letters =
      upper.size() == 3 && std::all_of(upper.begin(), upper.end(),
                                       [](char letter) { return letter >= 'A' && letter <= 'Z'; });
  if (!three_letters) {
    return refused(fmt::format("price expression uses unsupported currency `{}`", currency));
  }
  // The quantity's label is dropped: `4.5 USD/dozen` comes out as per amount `12` and per unit
  // `each`.
  return ParsedPriceExpr{.amount = std::string(tokens.front()),
                         .currency = upper,
                         .per_amount = std::move(per->amount),
                         .per_unit = std::move(per->unit)};
}

}  // namespace fenwold::commands::sell
