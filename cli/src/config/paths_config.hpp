#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fenwold/platform/json/word_enum.hpp"
#include "fenwold_runtime_paths/paths.hpp"

namespace fenwold::config {

// Where the client keeps its files, and where its two configuration files
// lie.
struct PathsConfig {
  std::string profile;         // "interactive_user" or "repo_local"
  std::string profile_source;  // "default" or "{process_env|env_file}:{variable}"
  std::vector<std::string> allowed_profiles{};
  std::string root_source;  // "repo_local_root" or "host_defaults"
  std::optional<std::filesystem::path> repo_local_root{};  // exactly under repo_local
  std::optional<std::string> repo_local_root_source{};     // exactly with the root
  std::string subordinate_path_override_source;
  std::string app_namespace;
  std::string shared_accounts_namespace;
  std::string shared_identities_namespace;
  std::filesystem::path app_config_path;
  std::filesystem::path workspace_config_path;
  std::filesystem::path app_data_root;
  std::filesystem::path app_logs_root;
  std::filesystem::path shared_accounts_data_root;
  std::filesystem::path shared_accounts_secrets_root;
  std::filesystem::path default_identity_path;
};

// Legacy state detected exactly when a location of an older layout exists.
enum class MigrationState { ready, legacy_state_detected };
inline constexpr platform::json::EnumWords<MigrationState, 2> migration_state_words{{
    {MigrationState::ready, "ready"},
    {MigrationState::legacy_state_detected, "legacy_state_detected"},
}};

// Files of an older layout found at start-up; reported, never moved.
struct MigrationConfig {
  std::string posture;  // "explicit_operator_import_required"
  MigrationState state = MigrationState::ready;
  bool silent_startup_relocation = false;
  std::string compatibility_window;  // "detect_and_report_only"
  std::vector<fenwold_runtime_paths::FenwoldLegacyPathCandidate> detected_legacy_paths{};
};

}  // namespace fenwold::config

namespace fenwold::platform::json {

template <>
struct Codec<config::MigrationState>
    : WordEnumCodec<config::MigrationState, config::migration_state_words> {};

}  // namespace fenwold::platform::json
