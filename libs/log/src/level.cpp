/*
 * Indexes a word table by the enumerator's value, so both must keep one order.
 */
#include "fenwold_log/level.hpp"

#include <array>
#include <cstddef>

namespace fenwold_log {

std::string_view to_text(Level level) {
  constexpr std::array<std::string_view, 5> texts{"trace", "debug", "info", "warn", "error"};
  return texts[static_cast<std::size_t>(level)];
}

}  // namespace fenwold_log
