/*
 * Turns the TOML text of a runtime management contract into a FenwoldRuntimeManagementContract.
 * The RecordSchema specializations tie TOML keys to members, and from_toml uses them when
 * parse_contract_str decodes the text. The schema name is compared after decoding, so a caller
 * gets a decoded contract of the expected schema or an error. Cross-references between the parts
 * are not checked here; the lookups in managed.cpp cope with an absent entry.
 */
#include "fenwold_runtime_manager/contract_parser.hpp"

#include <string>
#include <tuple>

#include "fenwold/platform/json/map_codec.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/toml/toml.hpp"

namespace fenwold::platform::json {

using namespace fenwold_runtime_manager::model;

// The string in each field call is the TOML key and the pointer is the member it fills. They are
// independent: renaming a member keeps the file format, while changing a string breaks contracts
// already written with that key.
template <>
struct RecordSchema<ManagementDefaults> {
  using R = ManagementDefaults;
  static constexpr std::string_view name = "ManagementDefaults";
  // Set in every schema of this file so that a contract may carry keys that have no field here.
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("instance_cardinality", &R::instance_cardinality),
      field("managed_runtime_lookup", &R::managed_runtime_lookup),
      field("explicit_runtime_endpoint_overrides_precede_managed_instance_binding",
            &R::explicit_runtime_endpoint_overrides_precede_managed_instance_binding),
      field("global_path_mutation_forbidden", &R::global_path_mutation_forbidden)};
};

// An id may stand in more than one group without a parse error; runtime_group then takes the first
// hit in the order active, defined, bootstrap_only. Since the fields are marked or_default, a
// contract may leave out the groups it does not use.
template <>
struct RecordSchema<RuntimeGroups> {
  using R = RuntimeGroups;
  static constexpr std::string_view name = "RuntimeGroups";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{field("active", &R::active).or_default(),
                                    field("defined", &R::defined).or_default(),
                                    field("bootstrap_only", &R::bootstrap_only).or_default()};
};

// destructive_actions is decoded on its own and not checked against actions.
template <>
struct RecordSchema<LifecycleContract> {
  using R = LifecycleContract;
  static constexpr std::string_view name = "LifecycleContract";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("actions", &R::actions).or_default(),
      field("destructive_actions", &R::destructive_actions).or_default(),
      field("health_states", &R::health_states).or_default()};
};

template <>
struct RecordSchema<InstanceMetadataContract> {
  using R = InstanceMetadataContract;
  static constexpr std::string_view name = "InstanceMetadataContract";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("required_fields", &R::required_fields).or_default(),
      field("optional_fields", &R::optional_fields).or_default()};
};

// active_management_mode_for_profile chooses by two of these fields: contract_state must equal
// "active" exactly, and supported_profiles must hold the profile's text.
template <>
struct RecordSchema<ManagementModeContract> {
  using R = ManagementModeContract;
  static constexpr std::string_view name = "ManagementModeContract";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("contract_state", &R::contract_state),
      field("platforms", &R::platforms).or_default(),
      field("supported_profiles", &R::supported_profiles).or_default(),
      field("service_manager_integration", &R::service_manager_integration),
      field("uses_absolute_binary_paths", &R::uses_absolute_binary_paths),
      field("default_instance_cardinality", &R::default_instance_cardinality),
      field("requires_explicit_pid_tracking", &R::requires_explicit_pid_tracking),
      field("requires_explicit_log_tracking", &R::requires_explicit_log_tracking)};
};

// Each location is a pair of keys, a root class and a path ending in _rel, so a new location needs
// both. The secrets pair departs from the naming: secrets_root_class goes with
// secrets_namespace_rel.
template <>
struct RecordSchema<ManagementPathContract> {
  using R = ManagementPathContract;
  static constexpr std::string_view name = "ManagementPathContract";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("shared_namespace", &R::shared_namespace),
      field("instance_registry_root_class", &R::instance_registry_root_class),
      field("instance_registry_rel", &R::instance_registry_rel),
      field("artifact_cache_root_class", &R::artifact_cache_root_class),
      field("artifact_cache_rel", &R::artifact_cache_rel),
      field("install_root_class", &R::install_root_class),
      field("install_root_rel", &R::install_root_rel),
      field("state_root_class", &R::state_root_class),
      field("state_root_rel", &R::state_root_rel),
      field("logs_root_class", &R::logs_root_class),
      field("logs_root_rel", &R::logs_root_rel),
      field("run_root_class", &R::run_root_class),
      field("run_root_rel", &R::run_root_rel),
      field("secrets_root_class", &R::secrets_root_class),
      field("secrets_namespace_rel", &R::secrets_namespace_rel)};
};

// resolve_runtime_target finds an entry by its key in the contract's bootstrap map, not by the
// runtime_id inside it. It takes default_instance_id when the caller names no instance.
template <>
struct RecordSchema<BootstrapRuntimeContract> {
  using R = BootstrapRuntimeContract;
  static constexpr std::string_view name = "BootstrapRuntimeContract";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("runtime_id", &R::runtime_id),
      field("management_mode", &R::management_mode),
      field("default_instance_id", &R::default_instance_id),
      field("install_strategy", &R::install_strategy),
      field("config_format", &R::config_format),
      field("requires_bootstrap_secret", &R::requires_bootstrap_secret),
      field("requires_config_bootstrap", &R::requires_config_bootstrap),
      field("requires_signer_provider", &R::requires_signer_provider),
      field("health_surface", &R::health_surface),
      field("preferred_cli_binding", &R::preferred_cli_binding),
      field("notes", &R::notes)};
};

// C++ wants a specialization declared before the first use that would instantiate the general
// template, so the schemas of nested types stand above this one. The mode and bootstrap members
// are maps: a bootstrap entry's management_mode is the key to look up in mode.
template <>
struct RecordSchema<FenwoldRuntimeManagementContract> {
  using R = FenwoldRuntimeManagementContract;
  static constexpr std::string_view name = "FenwoldRuntimeManagementContract";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("schema", &R::schema),
      field("schema_version", &R::schema_version),
      field("owner_doc", &R::owner_doc),
      field("runtime_registry", &R::runtime_registry),
      field("distribution_contract", &R::distribution_contract),
      field("capabilities_contract", &R::capabilities_contract),
      field("defaults", &R::defaults),
      field("management_clients", &R::management_clients),
      field("managed_runtime_targets", &R::managed_runtime_targets),
      field("lifecycle", &R::lifecycle),
      field("mode", &R::mode),
      field("paths", &R::paths),
      field("instance_metadata", &R::instance_metadata),
      field("bootstrap", &R::bootstrap)};
};

}  // namespace fenwold::platform::json

namespace fenwold_runtime_manager {

using Kind = FenwoldRuntimeManagerError::Kind;

std::expected<FenwoldRuntimeManagementContract, FenwoldRuntimeManagerError> parse_contract_str(
    std::string_view text) {
  auto contract = fenwold::platform::toml::from_toml<FenwoldRuntimeManagementContract>(text);
  // Decoding comes first, so a text that has a foreign schema name and also fails to decode is
  // reported as ContractParse, not SchemaMismatch.
  if (!contract) {
    return std::unexpected(
        FenwoldRuntimeManagerError(Kind::ContractParse, {contract.error().message()}));
  }
  // Only the name is compared; schema_version is passed on as read. The error's fields are the
  // found name, then the expected one, in the order the message template names them.
  if (contract->schema != management_contract_schema) {
    return std::unexpected(FenwoldRuntimeManagerError(
        Kind::SchemaMismatch, {contract->schema, std::string(management_contract_schema)}));
  }
  return std::move(*contract);
}

}  // namespace fenwold_runtime_manager
