#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fenwold_runtime_manager::model {

// The records of the runtime-management contract. Plain data read once from
// the contract text; keys the records do not declare are skipped at every
// level, nothing is checked across fields, and the keyed sections iterate
// in ascending byte order of their keys.

// Contract-wide policy values, carried for the contract's consumers.
struct ManagementDefaults {
  std::string instance_cardinality;
  std::string managed_runtime_lookup;
  bool explicit_runtime_endpoint_overrides_precede_managed_instance_binding = false;
  bool global_path_mutation_forbidden = false;
};

// Runtime ids by group; each list may be left out and is then empty.
struct RuntimeGroups {
  std::vector<std::string> active;
  std::vector<std::string> defined;
  std::vector<std::string> bootstrap_only;
};

// The lifecycle vocabulary; each list may be left out and is then empty.
struct LifecycleContract {
  std::vector<std::string> actions;
  std::vector<std::string> destructive_actions;
  std::vector<std::string> health_states;
};

// The keys of an instance record; each list may be left out.
struct InstanceMetadataContract {
  std::vector<std::string> required_fields;
  std::vector<std::string> optional_fields;
};

// One management mode. Only a `contract_state` of exactly "active" makes a
// mode one the program manages under; `supported_profiles` holds path
// profile names. A tracking flag left out stays absent.
struct ManagementModeContract {
  std::string contract_state;
  std::vector<std::string> platforms;
  std::vector<std::string> supported_profiles;
  bool service_manager_integration = false;
  bool uses_absolute_binary_paths = false;
  std::string default_instance_cardinality;
  std::optional<bool> requires_explicit_pid_tracking;
  std::optional<bool> requires_explicit_log_tracking;
};

// Where one mode keeps its shared files: seven pairs of a root class
// ("config", "data", "cache", "logs", "run" or "secrets", checked only when
// resolved) and a path relative to that root.
struct ManagementPathContract {
  std::string shared_namespace;  // not used for resolving
  std::string instance_registry_root_class;
  std::string instance_registry_rel;
  std::string artifact_cache_root_class;
  std::string artifact_cache_rel;
  std::string install_root_class;
  std::string install_root_rel;
  std::string state_root_class;
  std::string state_root_rel;
  std::string logs_root_class;
  std::string logs_root_rel;
  std::string run_root_class;
  std::string run_root_rel;
  std::string secrets_root_class;
  std::string secrets_namespace_rel;
};

// How one runtime is set up as a managed instance. Looked up by its map
// key, which need not equal `runtime_id`.
struct BootstrapRuntimeContract {
  std::string runtime_id;
  std::string management_mode;
  std::string default_instance_id;
  std::string install_strategy;
  std::string config_format;
  bool requires_bootstrap_secret = false;
  bool requires_config_bootstrap = false;
  bool requires_signer_provider = false;
  std::string health_surface;
  bool preferred_cli_binding = false;
  std::optional<std::string> notes;
};

// The whole runtime-management contract.
struct FenwoldRuntimeManagementContract {
  std::string schema;
  std::uint32_t schema_version = 0;
  std::string owner_doc;
  std::string runtime_registry;
  std::string distribution_contract;
  std::string capabilities_contract;
  ManagementDefaults defaults;
  RuntimeGroups management_clients;
  RuntimeGroups managed_runtime_targets;
  LifecycleContract lifecycle;
  std::map<std::string, ManagementModeContract> mode;  // by mode name
  std::map<std::string, ManagementPathContract> paths;  // by mode name
  InstanceMetadataContract instance_metadata;
  std::map<std::string, BootstrapRuntimeContract> bootstrap;  // by runtime id
};

}  // namespace fenwold_runtime_manager::model
