#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/json/word_enum.hpp"

namespace fenwold_runtime_manager::model {

// How far installation of an instance got.
enum class ManagedRuntimeInstallState : std::uint8_t {
  NotInstalled,
  Installed,
  Configured,
  Failed,
};
// The words of the registry record and of the status views.
inline constexpr fenwold::platform::json::EnumWords<ManagedRuntimeInstallState, 4>
    install_state_words{{
        {ManagedRuntimeInstallState::NotInstalled, "not_installed"},
        {ManagedRuntimeInstallState::Installed, "installed"},
        {ManagedRuntimeInstallState::Configured, "configured"},
        {ManagedRuntimeInstallState::Failed, "failed"},
    }};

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

namespace fenwold::platform::json {

template <>
struct Codec<fenwold_runtime_manager::model::ManagedRuntimeInstallState>
    : WordEnumCodec<fenwold_runtime_manager::model::ManagedRuntimeInstallState,
                    fenwold_runtime_manager::model::install_state_words> {};

}  // namespace fenwold::platform::json
