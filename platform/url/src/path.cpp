/*
 * Builds the path of a serialised URL. `serialize_path` returns early for empty and opaque paths;
 * others are split by `resolve_segments`, which uses its list as a stack for `..`, and are joined
 * again with a `/` before each segment. The segments are views into the encoded path, so that text
 * must stay alive until they are joined.
 */
#include "path.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "fenwold/platform/text/ascii_case.hpp"

namespace fenwold::platform::url::detail {
namespace {

// "." and ".." may also be written with "%2e".
constexpr std::array<std::string_view, 2> single_dot_segments{".", "%2e"};
constexpr std::array<std::string_view, 4> double_dot_segments{"..", ".%2e",
                                                              "%2e.", "%2e%2e"};

template <std::size_t N>
bool is_one_of(std::string_view segment,
               const std::array<std::string_view, N>& forms) {
  return std::ranges::any_of(forms, [segment](std::string_view form) {
    return text::equals_ignoring_ascii_case(segment, form);
  });
}

std::vector<std::string_view> resolve_segments(std::string_view path) {
  std::vector<std::string_view> segments;
  std::string_view rest = path.substr(1);  // Past the leading "/"
  while (true) {
    const std::size_t slash = rest.find('/');
    const bool is_last = slash == std::string_view::npos;
    const std::string_view segment = rest.substr(0, slash);
    if (is_one_of(segment, double_dot_segments)) {
      // A `..` at the top has nothing to remove: `/../a` gives `/a`.
      if (!segments.empty()) {
        segments.pop_back();
      }
      // The empty segment keeps the trailing slash: `/a/b/..` gives `/a/`.
      if (is_last) {
        segments.emplace_back();
      }
    } else if (is_one_of(segment, single_dot_segments)) {
      if (is_last) {
        segments.emplace_back();
      }
    } else {
      segments.push_back(segment);
    }
    if (is_last) {
      return segments;
    }
    rest.remove_prefix(slash + 1);
  }
}

}  // namespace

std::string serialize_path(std::string_view encoded_path, bool is_special,
                           bool has_host) {
  if (encoded_path.empty()) {
    return is_special ? "/" : "";
  }
  // Past this point the path starts with `/`, which `resolve_segments` relies on; after an
  // authority the URI grammar ensures it.
  if (!has_host && !encoded_path.starts_with('/')) {
    return std::string(encoded_path);
  }
  const std::vector<std::string_view> segments = resolve_segments(encoded_path);
  std::string serialized;
  // `/..//a` resolves to an empty segment and `a`, which would join as `//a`; the result is
  // `/.//a`.
  if (!has_host && segments.size() > 1 && segments.front().empty()) {
    serialized = "/.";
  }
  for (const std::string_view segment : segments) {
    serialized += '/';
    serialized += segment;
  }
  return serialized;
}

}  // namespace fenwold::platform::url::detail
