/*
 * Finds a special scheme by exact, case-sensitive comparison with a constant table, so the
 * pointers it returns stay valid for the whole program and can be kept.
 */
#include "special_scheme.hpp"

#include <array>

namespace fenwold::platform::url::detail {
namespace {

constexpr std::array<SpecialScheme, 6> special_schemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

}  // namespace

const SpecialScheme* find_special_scheme(std::string_view scheme) {
  for (const SpecialScheme& special : special_schemes) {
    if (special.name == scheme) {
      return &special;
    }
  }
  return nullptr;
}

}  // namespace fenwold::platform::url::detail
