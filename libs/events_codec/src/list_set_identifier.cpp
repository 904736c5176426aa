#include <array>

#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_events_codec/d_tag.hpp"
#include "fenwold_events_codec/list_set/identifier.hpp"

namespace fenwold_events_codec::list_set {
namespace {

constexpr std::array<std::string_view, 3> scoped_prefixes{
    "farm:", "coop:", "resource:"};

struct ScopedIdentifier {
  std::string_view base;
  std::string_view rest;  // Empty when there is no second ":"
};

// Splits what follows the prefix at its first ":".
ScopedIdentifier split_scoped(std::string_view after_prefix) {
  const std::size_t colon = after_prefix.find(':');
  if (colon == std::string_view::npos) {
    return {.base = after_prefix, .rest = {}};
  }
  return {.base = after_prefix.substr(0, colon),
          .rest = after_prefix.substr(colon + 1)};
}

}  // namespace

bool list_set_base64_id_is_valid(std::string_view identifier) {
  for (const std::string_view prefix : scoped_prefixes) {
    if (identifier.starts_with(prefix)) {
      const ScopedIdentifier scoped =
          split_scoped(identifier.substr(prefix.size()));
      // A d tag is never blank, so the d-tag rule also refuses a blank base.
      return d_tag::is_d_tag_base64url(scoped.base) &&
             !fenwold::platform::text::is_blank(scoped.rest);
    }
  }
  return true;
}

}  // namespace fenwold_events_codec::list_set
