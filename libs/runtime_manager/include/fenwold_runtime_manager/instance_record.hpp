#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenwold_runtime_manager::model {

// How far installation of an instance got. Text forms "not_installed",
// "installed", "configured", "failed".
enum class ManagedRuntimeInstallState : std::uint8_t {
  NotInstalled,
  Installed,
  Configured,
  Failed,
};

// The text forms, indexed by the state's value.
inline constexpr std::array<std::string_view, 4> install_state_words{
    "not_installed", "installed", "configured", "failed"};

inline std::string_view install_state_word(ManagedRuntimeInstallState state) {
  return install_state_words[static_cast<std::size_t>(state)];
}

// One managed runtime instance, identified by (runtime_id, instance_id).
// The declaration order is the key order of its TOML form; absent optional
// fields are left out of it.
struct ManagedRuntimeInstanceRecord {
  std::string runtime_id;
  std::string instance_id;
  std::string management_mode;
  ManagedRuntimeInstallState install_state = ManagedRuntimeInstallState::NotInstalled;
  std::filesystem::path binary_path;
  std::filesystem::path config_path;
  std::filesystem::path logs_path;
  std::filesystem::path run_path;
  std::string installed_version;
  std::optional<std::string> health_endpoint;
  std::optional<std::string> secret_material_ref;  // path of the secret file
  std::optional<std::string> last_started_at;      // RFC 3339, kept as text
  std::optional<std::string> last_stopped_at;      // RFC 3339, kept as text
  std::optional<std::string> notes;

  friend bool operator==(const ManagedRuntimeInstanceRecord&,
                         const ManagedRuntimeInstanceRecord&) = default;
};

inline constexpr std::string_view default_registry_schema =
    "fenwold_runtime-instance-registry";

// The content of the registry file "instances.toml". A default-constructed
// registry is the one used while the file does not exist.
struct ManagedRuntimeInstanceRegistry {
  std::string schema{default_registry_schema};
  std::uint32_t schema_version = 1;
  std::vector<ManagedRuntimeInstanceRecord> instances;

  friend bool operator==(const ManagedRuntimeInstanceRegistry&,
                         const ManagedRuntimeInstanceRegistry&) = default;
};

}  // namespace fenwold_runtime_manager::model
