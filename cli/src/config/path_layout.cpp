/*
 * Works out where the client keeps its configuration, data, logs, secrets and identity, and
 * reports leftovers at older locations. A profile is chosen first; only the repo_local profile
 * also needs a root directory. Both go to the path resolver, whose roots are then narrowed by
 * namespace into the paths of the result. Next to the chosen values stand strings telling where
 * they came from. Legacy detection runs on the finished paths, since it names them as
 * destinations, and it only looks, without moving anything.
 */
#include "config/path_layout.hpp"

#include <fmt/format.h>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "config/env_lookup.hpp"
#include "config/metadata.hpp"
#include "config/words.hpp"

namespace fenwold::config {
namespace {

using fenwold_runtime_paths::FenwoldLegacyPathCandidate;
using fenwold_runtime_paths::FenwoldPathOverrides;
using fenwold_runtime_paths::FenwoldPathProfile;
using fenwold_runtime_paths::FenwoldRuntimeNamespace;
using fenwold_runtime_paths::FenwoldRuntimeNamespaceKind;
using error::RuntimeError;
using std::filesystem::path;

constexpr std::string_view profile_variable = "FENWOLD_CLI_PATHS_PROFILE";
constexpr std::string_view root_variable = "FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT";

// `text` is the normalised word kept for reporting, and `source` is "default" or the layer and
// variable, such as "env_file:FENWOLD_CLI_PATHS_PROFILE".
struct ProfileChoice {
  FenwoldPathProfile profile;
  std::string text;
  std::string source;
};

// A missing variable gives the default profile, but one that is set to an empty or unknown word is
// an error and does not fall back.
std::expected<ProfileChoice, error::RuntimeError> select_profile(const Environment& environment,
                                                                  const EnvFileValues& env_file) {
  const auto entry = path_env_value_entry(environment, env_file, profile_variable);
  if (!entry) {
    return ProfileChoice{FenwoldPathProfile::InteractiveUser, "interactive_user", "default"};
  }
  const std::string word = config_word(entry->value);
  const std::string source = fmt::format("{}:{}", entry->source, profile_variable);
  if (word == "interactive_user") {
    return ProfileChoice{FenwoldPathProfile::InteractiveUser, word, source};
  }
  if (word == "repo_local") {
    return ProfileChoice{FenwoldPathProfile::RepoLocal, word, source};
  }
  return std::unexpected(error::RuntimeError::message(fmt::format(
      "FENWOLD_CLI_PATHS_PROFILE must be `interactive_user` or `repo_local`, got `{}`", word)));
}

struct RootChoice {
  path root;
  std::string source;
};

std::expected<RootChoice, error::RuntimeError> select_repo_local_root(
    const Environment& environment, const EnvFileValues& env_file, const path& current_dir) {
  const auto entry = path_env_value_entry(environment, env_file, root_variable);
  if (!entry) {
    return std::unexpected(error::RuntimeError::message(
        "FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT must be set when FENWOLD_CLI_PATHS_PROFILE=repo_local"));
  }
  // The value is trimmed but not lower-cased as the profile word is, because letter case can
  // matter in a path. The view points into `entry`, which outlives its use.
  const std::string_view trimmed = platform::text::trim_white_space(entry->value);
  if (trimmed.empty()) {
    return std::unexpected(
        error::RuntimeError::message("FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT must not be empty when "
                                      "FENWOLD_CLI_PATHS_PROFILE=repo_local"));
  }
  const path root(trimmed);
  // A relative root is taken from the current directory: `work` under `/srv/app` gives
  // `/srv/app/work`. The result is not normalised, so a ".." stays in it.
  return RootChoice{root.is_absolute() ? root : current_dir / root,
                    fmt::format("{}:{}", entry->source, root_variable)};
}

// `what` serves only the error text; the namespace itself is made from `kind` and `name`.
std::expected<FenwoldRuntimeNamespace, error::RuntimeError> make_namespace(
    FenwoldRuntimeNamespaceKind kind, std::string name, std::string_view what) {
  auto space = FenwoldRuntimeNamespace::make(kind, std::move(name));
  if (!space) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("resolve {} namespace: {}", what, space.error().message())));
  }
  return std::move(*space);
}

}  // namespace

std::expected<PathsConfig, error::RuntimeError> resolve_paths_config(
    const Environment& environment, const EnvFileValues& env_file, const path& current_dir,
    const fenwold_runtime_paths::FenwoldPathResolver& resolver) {
  auto profile = select_profile(environment, env_file);
  FENWOLD_TRY(profile);
  std::optional<RootChoice> root;
  // Under interactive_user the root variable is not read at all, so a stray or empty value there
  // does no harm. From here on, a filled `root` means the repo_local profile.
  if (profile->profile == FenwoldPathProfile::RepoLocal) {
    auto chosen = select_repo_local_root(environment, env_file, current_dir);
    FENWOLD_TRY(chosen);
    root = std::move(*chosen);
  }
  FenwoldPathOverrides overrides;
  if (root) {
    // Copied and not moved, because the same root is put into the result at the end.
    overrides.repo_local_root = root->root;
  }
  auto roots = resolver.resolve(profile->profile, overrides);
  if (!roots) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("resolve Fenwold path roots: {}", roots.error().message())));
  }
  auto app = make_namespace(FenwoldRuntimeNamespaceKind::Apps, "cli", "cli");
  FENWOLD_TRY(app);
  auto accounts =
      make_namespace(FenwoldRuntimeNamespaceKind::Shared, "accounts", "shared accounts");
  FENWOLD_TRY(accounts);
  auto identities =
      make_namespace(FenwoldRuntimeNamespaceKind::Shared, "identities", "shared identities");
  FENWOLD_TRY(identities);
  const auto app_roots = roots->namespaced(*app);
  const auto account_roots = roots->namespaced(*accounts);
  // Given the same profile and overrides as the roots above, so that the identity path follows the
  // same choice of location.
  auto identity = fenwold_runtime_paths::default_shared_identity_path(resolver, profile->profile,
                                                                      overrides);
  if (!identity) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("resolve shared identity path: {}", identity.error().message())));
  }
  // `allowed_profiles` repeats the words that select_profile accepts, so the two have to change
  // together. The workspace config path hangs on the current directory alone, whichever profile is
  // chosen. The repo-local fields start empty and are filled below when there is a root.
  PathsConfig paths{
      .profile = profile->text,
      .profile_source = profile->source,
      .allowed_profiles = {"interactive_user", "repo_local"},
      .root_source = root ? "repo_local_root" : "host_defaults",
      .repo_local_root = std::nullopt,
      .repo_local_root_source = std::nullopt,
      .subordinate_path_override_source = "runtime_config",
      .app_namespace = app->relative_path().string(),
      .shared_accounts_namespace = accounts->relative_path().string(),
      .shared_identities_namespace = identities->relative_path().string(),
      .app_config_path = app_roots.config / "config.toml",
      .workspace_config_path = current_dir / "infra/local/runtime/fenwold/config.toml",
      .app_data_root = app_roots.data,
      .app_logs_root = app_roots.logs,
      .shared_accounts_data_root = account_roots.data,
      .shared_accounts_secrets_root = account_roots.secrets,
      .default_identity_path = std::move(*identity),
  };
  // `root` is emptied here, so this has to follow the last use of it, including the test for
  // `root_source` above.
  if (root) {
    paths.repo_local_root = std::move(root->root);
    paths.repo_local_root_source = std::move(root->source);
  }
  return paths;
}

MigrationConfig detect_legacy_paths(const Environment& environment, const PathsConfig& paths) {
  MigrationConfig migration{.posture = "explicit_operator_import_required",
                            .state = MigrationState::ready,
                            .silent_startup_relocation = false,
                            .compatibility_window = "detect_and_report_only",
                            .detected_legacy_paths = {}};
  // HOME is taken from the process environment only. Without it there is nowhere to look, and the
  // result stays `ready` with an empty list.
  const auto home = environment.var("HOME");
  if (!home) {
    return migration;
  }
  const path home_dir(*home);
  // Each candidate pairs an old location under the home directory with its place in the resolved
  // paths and a hint for the operator. These locations are checked under either profile.
  const FenwoldLegacyPathCandidate candidates[] = {
      {"cli_user_config_v0", "legacy cli user config", home_dir / ".config/fenwold/config.toml",
       paths.app_config_path,
       "merge this config into the canonical app config path; the cli will not copy it on "
       "startup"},
      {"cli_user_state_root_v0", "legacy cli user state root", home_dir / ".local/share/fenwold",
       paths.app_data_root,
       "export/import the old local state into the canonical app and shared namespaces; the cli "
       "will not move it on startup"},
  };
  for (const FenwoldLegacyPathCandidate& candidate : candidates) {
    // has_metadata also answers true when the check itself fails, so an old location that cannot
    // be inspected is listed and not passed over.
    if (has_metadata(candidate.path)) {
      migration.detected_legacy_paths.push_back(candidate);
    }
  }
  // One detected path is enough to change the state, so `ready` goes with an empty list.
  if (!migration.detected_legacy_paths.empty()) {
    migration.state = MigrationState::legacy_state_detected;
  }
  return migration;
}

}  // namespace fenwold::config
