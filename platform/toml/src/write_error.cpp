/*
 * Renders a write failure as one sentence, choosing the text by the kind of error.
 */
#include "fenwold/platform/toml/writer.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::platform::toml {
namespace {

// By WriteError::Kind; {} is the key path.
constexpr std::array<std::string_view, 4> write_messages{
    "a TOML document must be a table",
    "cannot write a null inside `{}`",
    "cannot write `{}`: text is not valid UTF-8",
    "cannot write `{}`: integer beyond the 64-bit signed range",
};

}  // namespace

// The path may hold the very key that is not valid UTF-8, hence the lossy conversion. A message
// without {} ignores the argument.
std::string WriteError::message() const {
  return fmt::format(fmt::runtime(write_messages[static_cast<std::size_t>(kind_)]),
                     text::to_lossy_utf8(path_));
}

}  // namespace fenwold::platform::toml
