#pragma once

#include <ostream>

#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// Shows positions as "line:column" in test failures.
inline void PrintTo(const Position& position, std::ostream* out) {
  *out << position.line << ':' << position.column;
}

}  // namespace fenwold::platform::json
