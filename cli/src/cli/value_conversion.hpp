#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arg_matches.hpp"
#include "cli/command_tree.hpp"

namespace fenwold::cli {

// A decimal integer from 0 to `max`: an optional "+" and digits, nothing
// else (no sign, no space, no other base).
std::optional<std::uint64_t> parse_decimal(std::string_view text, std::uint64_t max);

// Converts one raw word for `argument` by its value kind. Fails with the
// usage message naming the argument and, for a value set, its words.
std::expected<MatchedValue, std::string> convert_value(const ArgumentDef& argument,
                                                       const std::string& raw);

}  // namespace fenwold::cli
