/*
 * Holds the runtime management contract as TOML text compiled into the program, so it can be used
 * without finding a file at run time. Its tables refer to each other by name: a mode under [mode]
 * is matched to its locations by the same key under [paths], and bootstrap.fenwoldd names its mode
 * in management_mode. The path and report code depends on these names, so renaming a key or value
 * here can change which lookups succeed there.
 */
#include "fenwold_runtime_manager/contract_parser.hpp"

namespace fenwold_runtime_manager {

// The raw string ends at the first `)toml"`, so the text may hold quotes and parentheses but not
// that sequence. Each *_root_class value must be a name listed in root_classes in paths.cpp, or
// resolving fails with RootClassUnknown. logs_root_rel and run_root_rel are the same folder name
// and stay apart only through their root classes. The service_host_managed mode has no [paths]
// table, so resolve_shared_paths ends in ModePathsMissing once its earlier checks pass. The
// lifecycle actions status, logs and config_show have no entry in action_labels.
const std::string_view MANAGEMENT_CONTRACT_TOML = R"toml(schema = "fenwold-runtime-management"
schema_version = 1
owner_doc = "docs/runtime/management-contract.md"
composition_owner_doc = "docs/runtime/composition.md"
runtime_registry = "registry.toml"
distribution_contract = "distribution.toml"
capabilities_contract = "capabilities.toml"

[defaults]
instance_cardinality = "single_default_instance"
managed_runtime_lookup = "shared_instance_registry"
explicit_runtime_endpoint_overrides_precede_managed_instance_binding = true
global_path_mutation_forbidden = true

[management_clients]
active = ["cli"]
defined = ["brisolt-app-desktop"]

[managed_runtime_targets]
active = ["fenwoldd"]
defined = ["sirl", "ulvo"]
bootstrap_only = ["pemb"]

[lifecycle]
actions = ["install", "uninstall", "start", "stop", "restart", "status", "logs", "config_show", "config_set"]
destructive_actions = ["uninstall"]
health_states = ["not_installed", "stopped", "starting", "running", "degraded", "failed"]

[composition]
top_level_operator_surfaces = ["cli"]
shared_actor_signing_authority = "sirl"
independent_mode_operator_surfaces = ["cli"]
binding_artifact_owner = "cli"
binding_artifact_surface = "runtime_config_and_operator_commands"
raw_secret_material_in_bindings_forbidden = true
hidden_ambient_binding_defaults_forbidden = true
explicit_binding_records_required_for_critical_capabilities = true
binding_status_classes = ["configured_unavailable", "unavailable", "incompatible", "unauthorized", "disabled"]
incompatible_bindings_fail_before_mutation = true

[composition.provider_binding]
direct_bindable_runtimes = ["sirl", "fenwoldd", "ulvo", "pemb"]
managed_or_explicit_endpoint_binding = true
pre_management_explicit_endpoint_runtimes = ["sirl", "ulvo", "pemb"]

[mode.interactive_user_managed]
contract_state = "active"
platforms = ["linux", "macos", "windows"]
supported_profiles = ["interactive_user", "repo_local"]
service_manager_integration = false
uses_absolute_binary_paths = true
default_instance_cardinality = "single_default_instance"
requires_explicit_pid_tracking = true
requires_explicit_log_tracking = true

[mode.service_host_managed]
contract_state = "defined"
platforms = ["linux", "macos", "windows"]
supported_profiles = ["service_host"]
service_manager_integration = true
uses_absolute_binary_paths = true
default_instance_cardinality = "single_default_instance"

[paths.interactive_user_managed]
shared_namespace = "shared/runtime-manager"
instance_registry_root_class = "config"
instance_registry_rel = "shared/runtime-manager/instances.toml"
artifact_cache_root_class = "cache"
artifact_cache_rel = "shared/runtime-manager/artifacts"
install_root_class = "data"
install_root_rel = "shared/runtime-manager/installs"
state_root_class = "data"
state_root_rel = "shared/runtime-manager/state"
logs_root_class = "logs"
logs_root_rel = "shared/runtime-manager"
run_root_class = "run"
run_root_rel = "shared/runtime-manager"
secrets_root_class = "secrets"
secrets_namespace_rel = "shared/runtime-manager"

[instance_metadata]
required_fields = ["runtime_id", "instance_id", "management_mode", "install_state", "binary_path", "config_path", "logs_path", "run_path", "installed_version"]
optional_fields = ["health_endpoint", "secret_material_ref", "last_started_at", "last_stopped_at", "notes"]

[bootstrap.fenwoldd]
runtime_id = "fenwoldd"
management_mode = "interactive_user_managed"
default_instance_id = "local"
install_strategy = "archive_unpack"
config_format = "toml"
requires_bootstrap_secret = true
requires_config_bootstrap = true
requires_signer_provider = false
health_surface = "jsonrpc_status"
preferred_cli_binding = true
notes = "first-wave turnkey provider example; cli may bind to the managed instance when no explicit rpc override is set"
)toml";

}  // namespace fenwold_runtime_manager
