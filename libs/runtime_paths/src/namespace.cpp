/*
 * Places a component below the six roots: its kind gives the first directory, its name the second,
 * and namespaced appends that pair to each root. Names are checked once, in make, and the later
 * joins rely on it. Nothing here touches the disk.
 */
#include <array>
#include <cstddef>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_runtime_paths/paths.hpp"

namespace fenwold_runtime_paths {
namespace {

// Indexed by the enum value, so the order has to match FenwoldRuntimeNamespaceKind.
constexpr std::array<std::string_view, 4> kind_directories{"apps", "services", "workers",
                                                           "shared"};

template <class Alternative>
std::unexpected<FenwoldRuntimePathsError> fail(Alternative alternative) {
  return std::unexpected(FenwoldRuntimePathsError(std::move(alternative)));
}

}  // namespace

std::string_view to_text(FenwoldRuntimeNamespaceKind kind) {
  return kind_directories[static_cast<std::size_t>(kind)];
}

std::expected<void, FenwoldRuntimePathsError> validate_component(std::string_view name) {
  // Trimming serves the check only: " .. " is refused, while " cli " passes and keeps its spaces.
  const std::string_view trimmed = fenwold::platform::text::trim_white_space(name);
  const bool refused = trimmed.empty() || trimmed == "." || trimmed == ".." ||
                       trimmed.find_first_of("/\\") != std::string_view::npos;
  if (refused) {
    return fail(
        FenwoldRuntimePathsError::InvalidNamespaceComponent{std::string(name)});
  }
  return {};
}

std::expected<FenwoldRuntimeNamespace, FenwoldRuntimePathsError> FenwoldRuntimeNamespace::make(
    FenwoldRuntimeNamespaceKind kind, std::string name) {
  FENWOLD_TRY(validate_component(name));
  return FenwoldRuntimeNamespace(kind, std::move(name));
}

std::filesystem::path FenwoldRuntimeNamespace::relative_path() const {
  // A name starting with / would replace the kind directory in this join; make has already refused
  // such names.
  return std::filesystem::path(to_text(kind_)) / name_;
}

FenwoldPaths FenwoldPaths::namespaced(const FenwoldRuntimeNamespace& space) const {
  const std::filesystem::path relative = space.relative_path();
  // The fields share one type, so a swapped pair would still compile: keep the declaration order.
  return FenwoldPaths{config / relative, data / relative,    cache / relative,
                      logs / relative,   run / relative,     secrets / relative};
}

}  // namespace fenwold_runtime_paths
