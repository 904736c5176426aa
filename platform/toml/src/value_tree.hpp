#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <unordered_map>
#include <vector>

#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/toml/read_error.hpp"
#include "spread_text.hpp"
#include "toml11_value.hpp"

namespace fenwold::platform::toml {

struct ValueTree {
  json::Value root;
  // Characters spanned by each key and value, by position_key of its start.
  std::unordered_map<std::uint64_t, std::uint32_t> highlights;
};

// The value tree of a document toml11 has read from `spread`, made of the
// text split into `lines`, whose byte offsets in the text are
// `line_starts`; positions and keys placed as Document describes. Fails on
// an integer toml11 clamped to 64 bits and on nesting past nesting_limit.
std::expected<ValueTree, ReadError> build_value_tree(
    const Toml11Value& document, const std::vector<std::string>& lines,
    const std::vector<std::size_t>& line_starts, const SpreadText& spread);

}  // namespace fenwold::platform::toml
