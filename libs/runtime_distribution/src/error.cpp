/*
 * Turns an error's kind and its list of field values into a readable message by picking a template
 * and filling its placeholders.
 */
#include "fenwold_runtime_distribution/error.hpp"

#include <array>
#include <cstddef>
#include <string_view>

#include "fenwold/platform/text/placeholders.hpp"

namespace fenwold_runtime_distribution::error {

namespace {

// The kind's numeric value is the index, so the order here must follow the enumerators of Kind,
// and a new kind needs its template at the same position. Placeholders are filled by position, so
// callers must pass fields in the order the sentence uses them.
constexpr std::array<std::string_view, 12> templates{
    "parse runtime distribution contract: {}",
    "runtime distribution schema `{}` does not match `{}`",
    "runtime `{}` not found in distribution contract",
    "runtime `{}` is not installable through the local runtime distribution contract",
    "runtime `{}` has no target set in the distribution contract",
    "runtime `{}` references unknown artifact adapter `{}`",
    "channel `{}` is not defined in the runtime distribution contract",
    "channel `{}` is defined but not active in the runtime distribution contract",
    "target set `{}` for runtime `{}` references unknown target `{}`",
    "runtime `{}` does not support os `{}` arch `{}`",
    "target `{}` references unknown archive format `{}`",
    "target `{}` for runtime `{}` does not define an archive format",
};

}  // namespace

// The text is built at each call; the error itself keeps only kind_ and fields_.
std::string FenwoldRuntimeDistributionError::message() const {
  return fenwold::platform::text::fill_placeholders(templates[static_cast<std::size_t>(kind_)],
                                                    fields_);
}

}  // namespace fenwold_runtime_distribution::error
