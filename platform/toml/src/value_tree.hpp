#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <unordered_map>
#include <vector>

#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/toml/read_error.hpp"
#include "toml11_value.hpp"

namespace fenwold::platform::toml {

struct ValueTree {
  json::Value root;
  // Characters spanned by each key and value, by position_key of its start.
  std::unordered_map<std::uint64_t, std::uint32_t> highlights;
};

// The value tree of a document toml11 has read from the text split into
// `lines`, positions and keys placed as Document describes. Fails on an
// integer toml11 clamped to 64 bits and on nesting past nesting_limit.
std::expected<ValueTree, ReadError> build_value_tree(
    const Toml11Value& document, const std::vector<std::string>& lines);

}  // namespace fenwold::platform::toml
