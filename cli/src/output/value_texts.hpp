#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fenwold/platform/text/white_space.hpp"
#include "output/layout_records.hpp"
#include "output/layout.hpp"

// Turning values into the words and numbers of human text. None of these
// can fail.
namespace fenwold::output {

namespace detail {

// A row that views its value (PairRow) rather than holding it.
template <class Row>
concept ViewsItsValue = std::same_as<decltype(Row::value), std::string_view>;

// One row of any of the row types. A viewing row must not be handed a
// text that dies with the call.
template <class Row, class Value>
Row row_of(std::string_view label, Value&& value) {
  static_assert(!ViewsItsValue<Row> || !std::same_as<Value, std::string>,
                "a viewed value must outlive the row");
  return Row{decltype(Row::label)(label), decltype(Row::value)(std::forward<Value>(value))};
}

}  // namespace detail

// Adds (label, show(value)) when the value is present, blank or not.
template <class Row, class T, class Show = std::identity>
void push_present(std::vector<Row>& rows, std::string_view label, const std::optional<T>& value,
                  Show show = {}) {
  if (value) rows.push_back(detail::row_of<Row>(label, show(*value)));
}

// Adds (label, value) when the value is present and not blank; the stored
// value keeps its white space.
template <class Row>
void push_row(std::vector<Row>& rows, std::string_view label,
              const std::optional<std::string>& value) {
  if (value && !platform::text::is_blank(*value)) {
    rows.push_back(detail::row_of<Row>(label, *value));
  }
}

// A viewing row would outlive a value that is a temporary.
template <detail::ViewsItsValue Row, class T, class Show = std::identity>
void push_present(std::vector<Row>&, std::string_view, const std::optional<T>&&,
                  Show = {}) = delete;
template <detail::ViewsItsValue Row>
void push_row(std::vector<Row>&, std::string_view, const std::optional<std::string>&&) = delete;

// `number` in decimal digits, "-" before a negative one, as "{}" formats it.
void append_whole_number(std::string& out, std::int64_t number);

// "{amount} {currency}/{per_amount} {per_unit}", the amount at two
// decimals (exact ties to even) without trailing zeros or point.
std::string format_price(const FindPriceView& price);
// The same appended to `out`.
void append_price(std::string& out, const FindPriceView& price);

// The trimmed label when it is not blank, else "{total_amount} {total_unit}".
std::string quantity_offer_text(const FindQuantityView& quantity);
// The same appended to `out`.
void append_quantity_offer(std::string& out, const FindQuantityView& quantity);

// "" without a target, "{kind} {target}" with both, else the target.
std::string format_runtime_target(const std::optional<std::string>& target_kind,
                                  const std::optional<std::string>& target);

// "yes" or "no". A literal, so it serves as a view and as a string alike.
const char* yes_no(bool value);
// "Yes" or "No", for field rows whose values start with a capital.
const char* capitalized_yes_no(bool value);

// Upper-cases a leading ASCII letter a to z; anything else stays.
std::string capitalize_ascii_word(std::string_view text);

// "watch_only" -> "Watch Only": the parts between underscores, empty ones
// dropped, each capitalised, joined by one space.
std::string humanize_machine_label(std::string_view text);
std::string humanize_delivery_method(std::string_view text);

}  // namespace fenwold::output
