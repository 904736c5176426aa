/*
 * Converts instance records and the instance registry to and from TOML. The RecordSchema
 * specializations give the keys, and the functions below are thin calls into the codec that uses
 * them. The specializations are visible in this source file alone, so other code goes through
 * these functions and does not call the codec on these types itself.
 */
#include "fenwold_runtime_manager/instance_record_toml.hpp"

#include <tuple>

#include "fenwold/platform/json/path_codec.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/toml/toml.hpp"

namespace fenwold::platform::json {

using fenwold_runtime_manager::model::ManagedRuntimeInstanceRecord;
using fenwold_runtime_manager::model::ManagedRuntimeInstanceRegistry;

// Specializations of RecordSchema must be declared in a namespace that encloses it, hence the
// platform namespace here. This one also serves the records held in the registry, so a changed key
// affects both the registry and each instance's metadata file.
template <>
struct RecordSchema<ManagedRuntimeInstanceRecord> {
  using R = ManagedRuntimeInstanceRecord;
  static constexpr std::string_view name = "ManagedRuntimeInstanceRecord";
  static constexpr FieldList fields{
      field("runtime_id", &R::runtime_id),
      field("instance_id", &R::instance_id),
      field("management_mode", &R::management_mode),
      field("install_state", &R::install_state),
      field("binary_path", &R::binary_path),
      field("config_path", &R::config_path),
      field("logs_path", &R::logs_path),
      field("run_path", &R::run_path),
      field("installed_version", &R::installed_version),
      field("health_endpoint", &R::health_endpoint).omit_if_absent(),
      field("secret_material_ref", &R::secret_material_ref).omit_if_absent(),
      field("last_started_at", &R::last_started_at).omit_if_absent(),
      field("last_stopped_at", &R::last_stopped_at).omit_if_absent(),
      field("notes", &R::notes).omit_if_absent()};
};

template <>
struct RecordSchema<ManagedRuntimeInstanceRegistry> {
  using R = ManagedRuntimeInstanceRegistry;
  static constexpr std::string_view name = "ManagedRuntimeInstanceRegistry";
  static constexpr FieldList fields{
      field("schema", &R::schema), field("schema_version", &R::schema_version),
      field("instances", &R::instances).or_default()};
};

}  // namespace fenwold::platform::json

namespace fenwold_runtime_manager::model {

namespace toml = fenwold::platform::toml;

std::expected<std::string, toml::WriteError> registry_to_toml(
    const ManagedRuntimeInstanceRegistry& registry) {
  return toml::to_toml(registry);
}

std::expected<ManagedRuntimeInstanceRegistry, toml::ReadError> registry_from_toml(
    std::string_view text) {
  // Neither schema nor schema_version is compared with an expected value; they are returned as
  // read.
  return toml::from_toml<ManagedRuntimeInstanceRegistry>(text);
}

std::expected<std::string, toml::WriteError> record_to_toml(
    const ManagedRuntimeInstanceRecord& record) {
  return toml::to_toml(record);
}

}  // namespace fenwold_runtime_manager::model
