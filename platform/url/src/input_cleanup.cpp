/*
 * Prepares raw URL text for a strict RFC 3986 parser by stripping ignored characters, splitting
 * off the scheme and rewriting slashes. The functions are meant to run in that order: a tab inside
 * the scheme must be gone before the split, and the scheme decides whether slashes are repaired.
 */
#include "input_cleanup.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "fenwold/platform/text/ascii_case.hpp"

namespace fenwold::platform::url::detail {
namespace {

bool is_c0_control_or_space(char c) {
  // The cast keeps bytes from 0x80 up from comparing as negative where `char` is signed.
  return static_cast<unsigned char>(c) <= 0x20;
}

bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

bool is_ascii_alpha(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_scheme_character(char c) {
  return is_ascii_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
         c == '.';
}

}  // namespace

std::string clean_input(std::string_view text) {
  while (!text.empty() && is_c0_control_or_space(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_c0_control_or_space(text.back())) {
    text.remove_suffix(1);
  }
  std::string cleaned;
  cleaned.reserve(text.size());
  std::ranges::copy_if(text, std::back_inserter(cleaned),
                       [](char c) { return !is_tab_or_newline(c); });
  return cleaned;
}

std::optional<SchemeSplit> split_scheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  // `front()` is read only after a colon was found, so the text is not empty there.
  if (colon == std::string_view::npos || !is_ascii_alpha(text.front()) ||
      !std::all_of(text.begin(), text.begin() + colon, is_scheme_character)) {
    return std::nullopt;
  }
  // `rest` is a view into `text`, which must outlive the split.
  SchemeSplit split{.scheme = std::string(text.substr(0, colon)),
                    .rest = text.substr(colon + 1)};
  split.scheme = text::ascii_lower(split.scheme);
  return split;
}

std::string repair_special_slashes(std::string_view rest, bool is_file) {
  std::string repaired(rest);
  const std::size_t hierarchy_end = repaired.find_first_of("?#");
  std::replace(
      repaired.begin(),
      hierarchy_end == std::string::npos
          ? repaired.end()
          : repaired.begin() + static_cast<std::ptrdiff_t>(hierarchy_end),
      '\\', '/');
  if (is_file) {
    if (repaired.starts_with("//")) {
      return repaired;
    }
    // `/x` gains two slashes and `x` three, so both become `///x`.
    return (repaired.starts_with("/") ? "//" : "///") + repaired;
  }
  const std::size_t host_start = repaired.find_first_not_of('/');
  // For slashes alone the search gives `npos`, which would make `substr` throw; `min` turns `///`
  // into `//`.
  return "//" + repaired.substr(std::min(host_start, repaired.size()));
}

}  // namespace fenwold::platform::url::detail
