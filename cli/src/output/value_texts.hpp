#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/layout_records.hpp"
#include "output/layout.hpp"

// Turning values into the words and numbers of human text. None of these
// can fail.
namespace fenwold::output {

// Adds (label, value) when the value is present and not blank; the stored
// value keeps its white space.
void push_row(std::vector<FieldRow>& rows, std::string_view label,
              const std::optional<std::string>& value);

// "{amount} {currency}/{per_amount} {per_unit}", the amount at two
// decimals (exact ties to even) without trailing zeros or point.
std::string format_price(const FindPriceView& price);

// The trimmed label when it is not blank, else "{total_amount} {total_unit}".
std::string quantity_offer_text(const FindQuantityView& quantity);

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
