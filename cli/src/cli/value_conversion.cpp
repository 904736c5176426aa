/*
 * Turns raw command-line words into typed values or a message saying why they do not fit.
 * convert_value picks the route by the argument's kind: integers go through parse_decimal with a
 * limit for that kind, choices through the value set, and other text must be valid UTF-8. The
 * failure messages share the opening phrase made by invalid_value.
 */
#include "cli/value_conversion.hpp"

#include <fmt/format.h>

#include <limits>

#include "cli/help_page.hpp"
#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::cli {
namespace {

using platform::text::is_valid_utf8;
using platform::text::to_lossy_utf8;

// The raw word may hold bytes that are not UTF-8, so it is converted before it enters the message.
std::string invalid_value(const ArgumentDef& argument, const std::string& raw) {
  return fmt::format("invalid value '{}' for '{}'", to_lossy_utf8(raw),
                     argument_display(argument));
}

std::uint64_t integer_maximum(ValueKind kind) {
  switch (kind) {
    case ValueKind::U32:
      return std::numeric_limits<std::uint32_t>::max();
    case ValueKind::Size:
      return std::numeric_limits<std::size_t>::max();
    default:
      return std::numeric_limits<std::uint64_t>::max();
  }
}

std::expected<MatchedValue, std::string> convert_integer(const ArgumentDef& argument,
                                                         const std::string& raw) {
  const std::uint64_t maximum = integer_maximum(argument.kind);
  if (auto value = parse_decimal(raw, maximum)) {
    return *value;
  }
  return std::unexpected(fmt::format("{}: expected a whole number from 0 to {}",
                                     invalid_value(argument, raw), maximum));
}

std::expected<MatchedValue, std::string> convert_choice(const ArgumentDef& argument,
                                                        const std::string& raw) {
  // A Choice argument must carry a value set, as it is dereferenced without a test.
  const ValueSet& values = *argument.value_set;
  if (auto index = values.find(raw)) {
    // Returns the listed word even if a hidden alias was typed: `display-name` comes out as
    // `display_name`.
    return std::string(values.words[*index].word);
  }
  return std::unexpected(fmt::format("{}\n  [possible values: {}]",
                                     invalid_value(argument, raw), values.listed_words()));
}

}  // namespace

std::optional<std::uint64_t> parse_decimal(std::string_view text, std::uint64_t max) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
  }
  // Catches a lone "+" as well as an empty word; either would otherwise come out as 0.
  if (text.empty()) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (char character : text) {
    if (character < '0' || character > '9') {
      return std::nullopt;
    }
    const auto digit = static_cast<std::uint64_t>(character - '0');
    // Checks the limit before multiplying, so the sum cannot overflow. With a maximum of
    // 4294967295 and 429496729 read so far, a next digit 5 gives the bound 429496729 and passes,
    // while 6 gives 429496728 and fails.
    if (value > (max - digit) / 10) {
      return std::nullopt;
    }
    value = value * 10 + digit;
  }
  return value;
}

std::expected<MatchedValue, std::string> convert_value(const ArgumentDef& argument,
                                                       const std::string& raw) {
  switch (argument.kind) {
    case ValueKind::Path:
      // Paths skip the UTF-8 check below, so a file name with other bytes is still accepted.
      return std::filesystem::path(raw);
    case ValueKind::Size:
    case ValueKind::U32:
    case ValueKind::U64:
      return convert_integer(argument, raw);
    case ValueKind::Choice:
      return convert_choice(argument, raw);
    case ValueKind::Text:
    case ValueKind::Boolean:
      break;
  }
  if (!is_valid_utf8(raw)) {
    return std::unexpected(
        fmt::format("{}: the value is not valid UTF-8", invalid_value(argument, raw)));
  }
  return raw;
}

}  // namespace fenwold::cli
