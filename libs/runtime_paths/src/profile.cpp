/*
 * Turns a profile or host platform into its lower-case text by using the enumerator's value as an
 * index into a constant table, so each table's order must follow its enum's declaration order,
 * without gaps.
 */
#include "fenwold_runtime_paths/profile.hpp"

#include <array>
#include <cstddef>

namespace fenwold_runtime_paths {
namespace {

constexpr std::array<std::string_view, 4> profile_texts{"interactive_user", "service_host",
                                                        "repo_local", "mobile_native"};
constexpr std::array<std::string_view, 5> platform_texts{"linux", "macos", "windows", "android",
                                                         "ios"};

}  // namespace

std::string_view to_text(FenwoldPathProfile profile) {
  return profile_texts[static_cast<std::size_t>(profile)];
}

std::string_view to_text(FenwoldHostPlatform platform) {
  return platform_texts[static_cast<std::size_t>(platform)];
}

}  // namespace fenwold_runtime_paths
