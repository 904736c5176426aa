#pragma once

#include <tsl/ordered_map.h>

#include <toml.hpp>

#include <vector>

namespace fenwold::platform::toml {

// toml11's value with the tables kept in document order.
using Toml11Value =
    ::toml::basic_value<::toml::discard_comments, tsl::ordered_map, std::vector>;

}  // namespace fenwold::platform::toml
