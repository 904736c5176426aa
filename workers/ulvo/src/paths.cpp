/*
 * Works out where the worker keeps its config, logs, identity and state. Two environment variables
 * are read into a selection of profile and optional repo-local root, the resolver turns that into
 * root folders, and the worker's namespace narrows them before the file names are added. The
 * environment is read only on the process-level route, so the steps below it can be driven with
 * explicit values.
 */
#include "fenwold/platform/result/try.hpp"
#include "ulvo/paths.hpp"

#include <cstdlib>

#include <fenwold/platform/text/utf8.hpp>
#include <fmt/format.h>

namespace ulvo::paths {

namespace rp = fenwold_runtime_paths;

namespace {

// A variable that is set but empty comes back as an empty string, not nullopt, so an empty profile
// is refused by profile_of instead of falling back to the default.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

std::string env_label(const char* name) { return fmt::format("process_env:{}", name); }

std::expected<rp::FenwoldPathProfile, UlvoError> profile_of(const std::string& text) {
  // Checked first so that broken bytes get their own message rather than the list of allowed
  // names.
  if (!fenwold::platform::text::is_valid_utf8(text)) {
    return std::unexpected(
        UlvoError(fmt::format("{} must be valid utf-8 when set", profile_variable)));
  }
  // The names are matched exactly: `Repo_Local` or a trailing space ends in the error below.
  if (text == "interactive_user") {
    return rp::FenwoldPathProfile::InteractiveUser;
  }
  if (text == "service_host") {
    return rp::FenwoldPathProfile::ServiceHost;
  }
  if (text == "repo_local") {
    return rp::FenwoldPathProfile::RepoLocal;
  }
  return std::unexpected(UlvoError(fmt::format(
      "{} must be `interactive_user`, `service_host`, or `repo_local`", profile_variable)));
}

}  // namespace

std::expected<rp::FenwoldRuntimePathSelection, UlvoError> path_selection_from(
    const std::optional<std::string>& profile, const std::optional<std::string>& repo_local_root) {
  // Without a profile variable the selection stays InteractiveUser with source "default"; a set
  // variable replaces both the profile and its source label.
  rp::FenwoldRuntimePathSelection selection{rp::FenwoldPathProfile::InteractiveUser, "default",
                                            std::nullopt, std::nullopt};
  if (profile) {
    auto chosen = profile_of(*profile);
    FENWOLD_TRY(chosen);
    selection.profile = *chosen;
    selection.profile_source = env_label(profile_variable);
  }
  // The root is recorded under any profile; whether it is used is decided in
  // resolve_runtime_paths_with_resolver.
  if (repo_local_root) {
    selection.repo_local_root = std::filesystem::path(*repo_local_root);
    selection.repo_local_root_source = env_label(repo_local_root_variable);
  }
  return selection;
}

std::expected<rp::FenwoldRuntimePathSelection, UlvoError> process_path_selection_with_sources() {
  return path_selection_from(variable(profile_variable), variable(repo_local_root_variable));
}

std::expected<UlvoRuntimePaths, UlvoError> resolve_runtime_paths_with_resolver(
    const rp::FenwoldPathResolver& resolver, rp::FenwoldPathProfile profile,
    const std::optional<std::filesystem::path>& repo_local_root) {
  auto space = rp::FenwoldRuntimeNamespace::make(rp::FenwoldRuntimeNamespaceKind::Workers, "ulvo");
  if (!space) {
    return std::unexpected(
        UlvoError(fmt::format("resolve ulvo namespace: {}", space.error().message()),
                  space.error().message()));
  }
  rp::FenwoldPathOverrides overrides;
  // Only this profile needs the root and passes it on. Under the other two a given root is ignored
  // without an error.
  if (profile == rp::FenwoldPathProfile::RepoLocal) {
    if (!repo_local_root) {
      return std::unexpected(UlvoError(fmt::format("{} must be set when {}=repo_local",
                                                   repo_local_root_variable, profile_variable)));
    }
    overrides.repo_local_root = repo_local_root;
  }
  auto roots = resolver.resolve(profile, overrides);
  if (!roots) {
    return std::unexpected(
        UlvoError(fmt::format("resolve ulvo runtime paths: {}", roots.error().message()),
                  roots.error().message()));
  }
  return runtime_paths_in(roots->namespaced(*space));
}

// Expects roots already narrowed to the worker. With a data root of /d the state file is
// /d/trade-listing/state.json.
UlvoRuntimePaths runtime_paths_in(const rp::FenwoldPaths& worker_roots) {
  return UlvoRuntimePaths{worker_roots.config / "config.toml", worker_roots.logs,
                          worker_roots.secrets / "identity.secret.json",
                          worker_roots.data / "trade-listing" / "state.json"};
}

std::expected<UlvoRuntimePaths, UlvoError> default_runtime_paths_for_process() {
  auto selection = process_path_selection_with_sources();
  FENWOLD_TRY(selection);
  return resolve_runtime_paths_with_resolver(rp::FenwoldPathResolver::current(), selection->profile,
                                             selection->repo_local_root);
}

}  // namespace ulvo::paths
