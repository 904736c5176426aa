/*
 * Finds the worker's files in two steps, first the repo-local roots and then the worker's own
 * namespace within them, and hands the combined folders to the worker's path library to name the
 * files. Either step can fail and ends the search with its message.
 */
#include "services/workflow/repo_local_worker_paths.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/utf8.hpp"
#include "fenwold_runtime_paths/paths.hpp"

namespace fenwold::services::workflow {

namespace paths = fenwold_runtime_paths;

std::expected<ulvo::paths::UlvoRuntimePaths, std::string> resolve_repo_local_worker_paths(
    const std::filesystem::path& repo_local_root) {
  auto roots = paths::FenwoldPathResolver::current().resolve(
      paths::FenwoldPathProfile::RepoLocal,
      paths::FenwoldPathOverrides{.repo_local_root = repo_local_root});
  if (!roots) {
    // The lossy conversion serves the message only, as a path need not be valid UTF-8; the
    // resolver was given the path unchanged.
    return std::unexpected(fmt::format("resolve repo-local workflow verifier roots from {}: {}",
                                       platform::text::to_lossy_utf8(repo_local_root.native()),
                                       roots.error().message()));
  }
  constexpr std::string_view worker = "ulvo";
  auto space = paths::FenwoldRuntimeNamespace::make(paths::FenwoldRuntimeNamespaceKind::Workers,
                                                    std::string(worker));
  if (!space) {
    return std::unexpected(
        fmt::format("resolve worker namespace `{}`: {}", worker, space.error().message()));
  }
  return ulvo::paths::runtime_paths_in(roots->namespaced(*space));
}

}  // namespace fenwold::services::workflow
