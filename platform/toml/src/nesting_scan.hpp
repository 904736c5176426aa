#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace fenwold::platform::toml {

// The reason given for a document nested too deeply.
inline constexpr std::string_view recursion_reason = "recursion limit exceeded";

// The byte offset of the first `[` or `{` outside strings and comments that
// opens level `limit` of nesting, or none. toml11 reads nested arrays and
// inline tables by recursion and overflows the stack on a few thousand
// levels, so the text is measured before it is handed over.
std::optional<std::size_t> find_excess_nesting(std::string_view text,
                                               std::size_t limit);

}  // namespace fenwold::platform::toml
