/*
 * Holds the data model of the `config show` report and its mapping to JSON. The first half
 * declares plain structs with defaults, one for each section or list row, gathered in
 * `ConfigShowView`; the second half gives each struct a `RecordSchema` that pairs JSON keys with
 * member pointers. A new member therefore has to be added twice, in the struct and in its schema,
 * or it will not be part of the written record. Optional members are either left out when absent,
 * where the schema says `omit_if_absent`, or written as null. The one member type that needs its
 * own `Codec` is the variant holding a provider's state.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "services/account/account_summary_views.hpp"
#include "config/paths_config.hpp"
#include "fenwold/platform/json/record.hpp"
#include "services/pemb/pemb_status.hpp"
#include "services/provider/capability_providers.hpp"
#include "services/provider/write_plane.hpp"

namespace fenwold::commands::config {

// `config show`: the effective configuration of the invocation, section by
// section. Paths are text; no secret is part of any section.

struct OutputRuntimeView {
  std::string format{};     // "human", "json", "ndjson"
  std::string verbosity{};  // "quiet", "normal", "verbose", "trace"
  // The defaults in these structs apply to a view built without a value; `show` sets both flags
  // from the configuration.
  bool color = true;
  bool dry_run = false;
};

// Carries the configuration's flags unchanged. Whether prompts and confirmations are allowed is
// decided before the view is built and is not derived here from the terminal flags.
struct InteractionRuntimeView {
  bool input_enabled = false;
  bool assume_yes = false;
  bool stdin_tty = false;
  bool stdout_tty = false;
  bool prompts_allowed = false;
  bool confirmations_allowed = false;
};

// Whether the two configuration files exist.
struct ConfigFilesRuntimeView {
  // Concerns the file named by `app_config_path` in the paths section.
  bool user_present = false;
  // Concerns the file named by `workspace_config_path` in the paths section.
  bool workspace_present = false;
};

// Member order is binding: `paths_view` fills this struct with designated initializers, which must
// name members in declaration order. The path members hold display text, so they serve for reading
// and not for opening files.
struct PathsRuntimeView {
  std::string profile{};
  std::string profile_source{};
  std::vector<std::string> allowed_profiles{};
  std::string root_source{};
  // Absent when the configuration has no such root; the JSON then lacks the key altogether instead
  // of showing an empty string.
  std::optional<std::string> repo_local_root{};
  // Separately optional: nothing here ties it to `repo_local_root`, so a reader should check each
  // on its own.
  std::optional<std::string> repo_local_root_source{};
  std::string subordinate_path_override_source{};
  std::string app_namespace{};
  std::string shared_accounts_namespace{};
  std::string shared_identities_namespace{};
  std::string app_config_path{};
  std::string workspace_config_path{};
  std::string app_data_root{};
  std::string app_logs_root{};
  std::string shared_accounts_data_root{};
  std::string shared_accounts_secrets_root{};
  std::string default_identity_path{};
};

// One location of an older layout.
struct LegacyPathRuntimeView {
  std::string id{};
  std::string description{};
  // Display text of the detected location, converted with possible loss.
  std::string path{};
  // Absent when the configuration holds an empty destination path, so an empty string is not used
  // to mean "none".
  std::optional<std::string> destination{};
  std::string import_hint{};
};

// Describes what was detected and what the user can do about it; building or writing this record
// moves no files.
struct MigrationRuntimeView {
  std::string posture{};
  // Kept as the enum, so the JSON layer picks the word for it and no text is chosen here.
  fenwold::config::MigrationState state{};
  bool silent_startup_relocation = false;
  std::string compatibility_window{};
  // Its emptiness decides `actions`: with no entries there is no advice, with one or more there is
  // a fixed pair of sentences.
  std::vector<LegacyPathRuntimeView> detected_legacy_paths{};
  std::vector<std::string> actions{};  // written even when empty
};

// Combines two sources: `initialized` and `current_file` come from the running logging state, the
// other members from the configuration. The two can differ, for example a directory may be
// configured while no file is open.
struct LoggingRuntimeView {
  bool initialized = false;
  std::string filter{};
  bool stdout_enabled = false;  // key "stdout"
  std::optional<std::string> directory{};     // null when absent
  std::optional<std::string> current_file{};  // null when absent
};

// The contract members, `allowed_backends` and `host_vault_policy` state what the configuration
// lays down; `configured_primary` and the members after it come from the backend status taken for
// this report. Only names and states are held, no secret value.
struct AccountSecretRuntimeView {
  std::string contract_default_backend{};
  std::optional<std::string> contract_default_fallback{};
  std::vector<std::string> allowed_backends{};
  std::optional<std::string> host_vault_policy{};
  // The same in each report: `account_view` sets it to true, as the default here does.
  bool uses_protected_store = true;
  std::string configured_primary{};
  std::optional<std::string> configured_fallback{};
  // Value-initialized, so that a default-built view holds a defined value rather than an
  // indeterminate one. The other enum members in these structs do the same.
  services::account::SecretBackendState state{};
  // Optional apart from `configured_primary`, so a report can name the configured backend without
  // naming an active one.
  std::optional<std::string> active_backend{};
  bool used_fallback = false;
  // Left out of the JSON when the status gives no reason.
  std::optional<std::string> reason{};
};

// The paths here come from the account settings, except `identity_path`, which is a top-level
// value of the configuration.
struct AccountRuntimeView {
  // Absent when no account was selected in the configuration, and then omitted from the JSON.
  std::optional<std::string> selector{};
  std::string store_path{};
  std::string secrets_dir{};
  std::string identity_path{};
  AccountSecretRuntimeView secret_backend{};
};

// A section with a single word, written as an object with the key "mode" and not as a bare string.
struct SignerRuntimeView {
  std::string mode{};  // "local" or "sirl"
};

// Both the count and the list derive from the same configured relay list; the policy and source
// are words chosen by the configuration's own text functions.
struct RelayRuntimeView {
  // Taken from the configured list, not from `urls` below. Three configured relays give 3.
  std::uint64_t count = 0;
  // Display forms of the addresses, which need not equal the strings used to connect.
  std::vector<std::string> urls{};
  std::string publish_policy{};
  std::string source{};
};

// Locations as configured. Filling them does not check that they exist, unlike the two files in
// `ConfigFilesRuntimeView`.
struct LocalRuntimeView {
  std::string root{};
  std::string replica_db_path{};
  std::string backups_dir{};
  std::string exports_dir{};
};

// Reported whatever the signer mode is, so a path here does not mean that `sirl` is the signer in
// use.
struct SirlRuntimeView {
  std::string executable{};
};

// The write-plane provider; its endpoint's token is never part of it.
struct WritePlaneRuntimeView {
  std::string provider_runtime_id{};
  std::string binding_model{};
  // Obtained from the resolution's `state()` and also shown in the "write_plane.trade_jsonrpc"
  // row.
  services::provider::WritePlaneState state{};
  std::string provenance{};
  std::string source{};
  std::optional<std::string> target_kind{};
  // Filled from the resolution's `target_text`, the form meant for printing.
  std::optional<std::string> target{};
  // A plain string, so the key is written even when there is nothing to say and the text is empty.
  std::string detail{};
  // Tells whether authentication is configured, which is as much as the report reveals about the
  // token.
  bool bridge_auth_configured = false;
};

// Has the common provider members plus the pemb helper's state and detail, since the workflow
// resolution reports on that helper as well.
struct WorkflowRuntimeView {
  std::string provider_runtime_id{};
  std::string binding_model{};
  services::provider::WorkflowProviderState state{};
  std::string provenance{};
  std::string source{};
  std::optional<std::string> target_kind{};
  std::optional<std::string> target{};
  // Its own enum type, distinct from the `PembState` that the pemb provider section uses, so the
  // words of the two need not match.
  services::provider::PembHelperState pemb_helper_state{};
  std::string pemb_helper_detail{};
};

// The outcome of resolving the provider, whereas `PembRuntimeView` repeats the settings. Comparing
// the two shows whether the resolution agrees with the configuration.
struct PembProviderRuntimeView {
  std::string provider_runtime_id{};
  std::string binding_model{};
  services::pemb::PembState state{};
  std::string provenance{};
  std::string source{};
  std::optional<std::string> target_kind{};
  std::optional<std::string> target{};
  // Already text in the resolution, so it is not converted with `path_text`.
  std::string executable{};
  std::optional<std::string> reason{};
  // Optional so that an unknown version can be told from a reported 0: the first omits the key,
  // the second writes the number.
  std::optional<std::uint64_t> protocol_version{};
  // Has three outcomes: true, false, or absent when the resolution gives no answer. A plain bool
  // would turn "not known" into false.
  std::optional<bool> deterministic_available{};
};

// The configured switch and path, as they stand before any provider is resolved.
struct PembRuntimeView {
  bool enabled = false;
  std::string executable{};
};

// The address is in display form and the bearer token is represented by a flag alone; keep it so
// when adding members.
struct RpcRuntimeView {
  std::string url{};
  bool bridge_auth_configured = false;
};

// One configured capability binding.
struct CapabilityBindingRuntimeView {
  std::string capability_id{};
  std::string provider_runtime_id{};
  std::string binding_model{};
  // Belongs to the binding itself and is a different type from the provider states in
  // `ResolvedProviderState`.
  services::provider::CapabilityBindingState state{};
  std::string source{};
  std::optional<std::string> target_kind{};
  // Passed through `display_url` by `binding_row` when present; an absent target stays absent.
  std::optional<std::string> target{};
  std::optional<std::string> managed_account_ref{};
  std::optional<std::string> signer_session_ref{};
};

// A resolved provider's row carries that provider's own state.
using ResolvedProviderState = std::variant<services::provider::WritePlaneState,
                                           services::provider::WorkflowProviderState,
                                           services::pemb::PembState>;

// The word of whichever state the row holds.
inline std::string_view word_of(const ResolvedProviderState& state) {
  // The lambda is instantiated for each alternative, and `std::visit` requires the same return
  // type from all of them. The `platform::json::` qualifier matters: an unqualified `word_of`
  // would find this function, and as each enum converts to the variant, the call could recurse
  // without end.
  return std::visit([](auto each) { return platform::json::word_of(each); }, state);
}

// A uniform summary row, so the three providers can be listed together although their sections
// differ. The values repeat those of the matching section.
struct ResolvedProviderRuntimeView {
  std::string capability_id{};
  std::string provider_runtime_id{};
  std::string binding_model{};
  // The alternative held depends on the row: "workflow.trade" holds a `WorkflowProviderState`, for
  // example. A default-built row holds the first alternative, `WritePlaneState`.
  ResolvedProviderState state{};
  std::string provenance{};
  std::string source{};
  std::optional<std::string> target_kind{};
  std::optional<std::string> target{};
};

// The root of the report. `show` fills it with designated initializers, so reordering members here
// requires the same change there.
struct ConfigShowView {
  // A fixed phrase set by `show`, not a value read from the configuration.
  std::string source{};
  OutputRuntimeView output{};
  InteractionRuntimeView interaction{};
  ConfigFilesRuntimeView config_files{};
  PathsRuntimeView paths{};
  MigrationRuntimeView migration{};
  LoggingRuntimeView logging{};
  AccountRuntimeView account{};
  SignerRuntimeView signer{};
  RelayRuntimeView relay{};
  LocalRuntimeView local{};
  SirlRuntimeView sirl{};
  WritePlaneRuntimeView write_plane{};
  WorkflowRuntimeView workflow{};
  // The resolved provider; the `pemb` member below holds the configured values. The names are
  // close and easily swapped.
  PembProviderRuntimeView pemb_provider{};
  PembRuntimeView pemb{};
  RpcRuntimeView rpc{};
  // Appended after the rest of the view is initialized, one row for each inspected binding, so it
  // may be empty.
  std::vector<CapabilityBindingRuntimeView> capability_bindings{};
  // Holds the three rows built by `resolved_rows` from the same resolutions as the provider
  // sections above.
  std::vector<ResolvedProviderRuntimeView> resolved_providers{};
};

}  // namespace fenwold::commands::config

namespace fenwold::platform::json {

// These schemas must stay below the structs, whose member pointers they take, and must be declared
// before any code makes the JSON layer use them for the type. Otherwise the primary template would
// be picked and the program would be ill-formed.
template <>
struct RecordSchema<commands::config::OutputRuntimeView> {
  using View = commands::config::OutputRuntimeView;
  // Repeats the struct's name by hand, without its namespace; renaming the struct does not update
  // it.
  static constexpr std::string_view name = "OutputRuntimeView";
  // Keys are string literals independent of the member names, so renaming a member leaves the JSON
  // unchanged, while editing a key changes what consumers read.
  static constexpr FieldList fields{field("format", &View::format),
                                    field("verbosity", &View::verbosity),
                                    field("color", &View::color),
                                    field("dry_run", &View::dry_run)};
};

// All members are plain flags, so each key is written whether the value is true or false.
template <>
struct RecordSchema<commands::config::InteractionRuntimeView> {
  using View = commands::config::InteractionRuntimeView;
  static constexpr std::string_view name = "InteractionRuntimeView";
  static constexpr FieldList fields{field("input_enabled", &View::input_enabled),
                                    field("assume_yes", &View::assume_yes),
                                    field("stdin_tty", &View::stdin_tty),
                                    field("stdout_tty", &View::stdout_tty),
                                    field("prompts_allowed", &View::prompts_allowed),
                                    field("confirmations_allowed", &View::confirmations_allowed)};
};

template <>
struct RecordSchema<commands::config::ConfigFilesRuntimeView> {
  using View = commands::config::ConfigFilesRuntimeView;
  static constexpr std::string_view name = "ConfigFilesRuntimeView";
  // A missing file shows as false and not as a missing key.
  static constexpr FieldList fields{field("user_present", &View::user_present),
                                    field("workspace_present", &View::workspace_present)};
};

template <>
struct RecordSchema<commands::config::PathsRuntimeView> {
  using View = commands::config::PathsRuntimeView;
  static constexpr std::string_view name = "PathsRuntimeView";
  // The two `repo_local_*` members are the optional ones here and both are omitted when absent.
  // The remaining keys are present in each record, with an empty string or list where there is no
  // value.
  static constexpr FieldList fields{
      field("profile", &View::profile),
      field("profile_source", &View::profile_source),
      field("allowed_profiles", &View::allowed_profiles),
      field("root_source", &View::root_source),
      field("repo_local_root", &View::repo_local_root).omit_if_absent(),
      field("repo_local_root_source", &View::repo_local_root_source).omit_if_absent(),
      field("subordinate_path_override_source", &View::subordinate_path_override_source),
      field("app_namespace", &View::app_namespace),
      field("shared_accounts_namespace", &View::shared_accounts_namespace),
      field("shared_identities_namespace", &View::shared_identities_namespace),
      field("app_config_path", &View::app_config_path),
      field("workspace_config_path", &View::workspace_config_path),
      field("app_data_root", &View::app_data_root),
      field("app_logs_root", &View::app_logs_root),
      field("shared_accounts_data_root", &View::shared_accounts_data_root),
      field("shared_accounts_secrets_root", &View::shared_accounts_secrets_root),
      field("default_identity_path", &View::default_identity_path)};
};

template <>
struct RecordSchema<commands::config::LegacyPathRuntimeView> {
  using View = commands::config::LegacyPathRuntimeView;
  static constexpr std::string_view name = "LegacyPathRuntimeView";
  // A legacy path without a destination gives a record with no "destination" key, so consumers
  // must test for the key and not for an empty string.
  static constexpr FieldList fields{field("id", &View::id),
                                    field("description", &View::description),
                                    field("path", &View::path),
                                    field("destination", &View::destination).omit_if_absent(),
                                    field("import_hint", &View::import_hint)};
};

template <>
struct RecordSchema<commands::config::MigrationRuntimeView> {
  using View = commands::config::MigrationRuntimeView;
  static constexpr std::string_view name = "MigrationRuntimeView";
  // Both lists are written without `omit_if_absent`: a run with nothing detected yields two empty
  // lists, which keeps the keys stable for consumers.
  static constexpr FieldList fields{
      field("posture", &View::posture),
      field("state", &View::state),
      field("silent_startup_relocation", &View::silent_startup_relocation),
      field("compatibility_window", &View::compatibility_window),
      field("detected_legacy_paths", &View::detected_legacy_paths),
      field("actions", &View::actions)};
};

template <>
struct RecordSchema<commands::config::LoggingRuntimeView> {
  using View = commands::config::LoggingRuntimeView;
  static constexpr std::string_view name = "LoggingRuntimeView";
  // The key "stdout" differs from the member `stdout_enabled` because `stdout` is a macro in the C
  // library and is unsuitable as a member name. `directory` and `current_file` are optional but
  // not marked `omit_if_absent`, so they appear as null; adding the mark would change the format.
  static constexpr FieldList fields{field("initialized", &View::initialized),
                                    field("filter", &View::filter),
                                    field("stdout", &View::stdout_enabled),
                                    field("directory", &View::directory),
                                    field("current_file", &View::current_file)};
};

template <>
struct RecordSchema<commands::config::AccountSecretRuntimeView> {
  using View = commands::config::AccountSecretRuntimeView;
  static constexpr std::string_view name = "AccountSecretRuntimeView";
  // Each optional member carries `omit_if_absent`, so a backend without a fallback, for example,
  // has no "configured_fallback" key, while "used_fallback" is still written as false or true.
  static constexpr FieldList fields{
      field("contract_default_backend", &View::contract_default_backend),
      field("contract_default_fallback", &View::contract_default_fallback).omit_if_absent(),
      field("allowed_backends", &View::allowed_backends),
      field("host_vault_policy", &View::host_vault_policy).omit_if_absent(),
      field("uses_protected_store", &View::uses_protected_store),
      field("configured_primary", &View::configured_primary),
      field("configured_fallback", &View::configured_fallback).omit_if_absent(),
      field("state", &View::state),
      field("active_backend", &View::active_backend).omit_if_absent(),
      field("used_fallback", &View::used_fallback),
      field("reason", &View::reason).omit_if_absent()};
};

template <>
struct RecordSchema<commands::config::AccountRuntimeView> {
  using View = commands::config::AccountRuntimeView;
  static constexpr std::string_view name = "AccountRuntimeView";
  // `secret_backend` nests a whole record, written through the schema above; an absent selector
  // drops its key.
  static constexpr FieldList fields{field("selector", &View::selector).omit_if_absent(),
                                    field("store_path", &View::store_path),
                                    field("secrets_dir", &View::secrets_dir),
                                    field("identity_path", &View::identity_path),
                                    field("secret_backend", &View::secret_backend)};
};

template <>
struct RecordSchema<commands::config::SignerRuntimeView> {
  using View = commands::config::SignerRuntimeView;
  static constexpr std::string_view name = "SignerRuntimeView";
  static constexpr FieldList fields{field("mode", &View::mode)};
};

template <>
struct RecordSchema<commands::config::RelayRuntimeView> {
  using View = commands::config::RelayRuntimeView;
  static constexpr std::string_view name = "RelayRuntimeView";
  // "count" is redundant with the length of "urls" for a reader but is stored separately, so both
  // must be kept in step when the view is filled.
  static constexpr FieldList fields{field("count", &View::count), field("urls", &View::urls),
                                    field("publish_policy", &View::publish_policy),
                                    field("source", &View::source)};
};

template <>
struct RecordSchema<commands::config::LocalRuntimeView> {
  using View = commands::config::LocalRuntimeView;
  static constexpr std::string_view name = "LocalRuntimeView";
  // Plain strings throughout, so these keys do not disappear when a location is empty.
  static constexpr FieldList fields{field("root", &View::root),
                                    field("replica_db_path", &View::replica_db_path),
                                    field("backups_dir", &View::backups_dir),
                                    field("exports_dir", &View::exports_dir)};
};

template <>
struct RecordSchema<commands::config::SirlRuntimeView> {
  using View = commands::config::SirlRuntimeView;
  static constexpr std::string_view name = "SirlRuntimeView";
  static constexpr FieldList fields{field("executable", &View::executable)};
};

template <>
struct RecordSchema<commands::config::WritePlaneRuntimeView> {
  using View = commands::config::WritePlaneRuntimeView;
  static constexpr std::string_view name = "WritePlaneRuntimeView";
  // "target_kind" and "target" vanish independently when absent; "detail" and the authentication
  // flag stay. There is no key for the token, and one must not be added.
  static constexpr FieldList fields{
      field("provider_runtime_id", &View::provider_runtime_id),
      field("binding_model", &View::binding_model),
      field("state", &View::state),
      field("provenance", &View::provenance),
      field("source", &View::source),
      field("target_kind", &View::target_kind).omit_if_absent(),
      field("target", &View::target).omit_if_absent(),
      field("detail", &View::detail),
      field("bridge_auth_configured", &View::bridge_auth_configured)};
};

template <>
struct RecordSchema<commands::config::WorkflowRuntimeView> {
  using View = commands::config::WorkflowRuntimeView;
  static constexpr std::string_view name = "WorkflowRuntimeView";
  // The helper's two keys are always written, even if the provider itself has no target.
  static constexpr FieldList fields{
      field("provider_runtime_id", &View::provider_runtime_id),
      field("binding_model", &View::binding_model),
      field("state", &View::state),
      field("provenance", &View::provenance),
      field("source", &View::source),
      field("target_kind", &View::target_kind).omit_if_absent(),
      field("target", &View::target).omit_if_absent(),
      field("pemb_helper_state", &View::pemb_helper_state),
      field("pemb_helper_detail", &View::pemb_helper_detail)};
};

template <>
struct RecordSchema<commands::config::PembProviderRuntimeView> {
  using View = commands::config::PembProviderRuntimeView;
  static constexpr std::string_view name = "PembProviderRuntimeView";
  // Anything the resolution could not establish is left out rather than written as null. With no
  // protocol version known, for instance, "protocol_version" is missing, and a present `false` for
  // "deterministic_available" is a real answer.
  static constexpr FieldList fields{
      field("provider_runtime_id", &View::provider_runtime_id),
      field("binding_model", &View::binding_model),
      field("state", &View::state),
      field("provenance", &View::provenance),
      field("source", &View::source),
      field("target_kind", &View::target_kind).omit_if_absent(),
      field("target", &View::target).omit_if_absent(),
      field("executable", &View::executable),
      field("reason", &View::reason).omit_if_absent(),
      field("protocol_version", &View::protocol_version).omit_if_absent(),
      field("deterministic_available", &View::deterministic_available).omit_if_absent()};
};

template <>
struct RecordSchema<commands::config::PembRuntimeView> {
  using View = commands::config::PembRuntimeView;
  static constexpr std::string_view name = "PembRuntimeView";
  static constexpr FieldList fields{field("enabled", &View::enabled),
                                    field("executable", &View::executable)};
};

template <>
struct RecordSchema<commands::config::RpcRuntimeView> {
  using View = commands::config::RpcRuntimeView;
  static constexpr std::string_view name = "RpcRuntimeView";
  // The flag's key has the same name as in the write-plane section but reports the rpc setting
  // `config.rpc.bearer_token`, so the two are separate values.
  static constexpr FieldList fields{field("url", &View::url),
                                    field("bridge_auth_configured", &View::bridge_auth_configured)};
};

template <>
struct RecordSchema<commands::config::CapabilityBindingRuntimeView> {
  using View = commands::config::CapabilityBindingRuntimeView;
  static constexpr std::string_view name = "CapabilityBindingRuntimeView";
  // The four optional members are each omitted on their own, so two bindings in one list can have
  // different sets of keys.
  static constexpr FieldList fields{
      field("capability_id", &View::capability_id),
      field("provider_runtime_id", &View::provider_runtime_id),
      field("binding_model", &View::binding_model),
      field("state", &View::state),
      field("source", &View::source),
      field("target_kind", &View::target_kind).omit_if_absent(),
      field("target", &View::target).omit_if_absent(),
      field("managed_account_ref", &View::managed_account_ref).omit_if_absent(),
      field("signer_session_ref", &View::signer_session_ref).omit_if_absent()};
};

// Lets the variant serve as a field of a record. It has to be declared before the JSON layer first
// needs a codec for this type, hence its place ahead of the schema below. It defines writing and
// no reading.
template <>
struct Codec<commands::config::ResolvedProviderState> {
  static Value write(const commands::config::ResolvedProviderState& state) {
    // Writes the bare word, with no sign of which enum it came from; the row's "capability_id"
    // tells the provider. The `string_view` is copied into a string before it is passed on.
    return Value(std::string(commands::config::word_of(state)));
  }
};

template <>
struct RecordSchema<commands::config::ResolvedProviderRuntimeView> {
  using View = commands::config::ResolvedProviderRuntimeView;
  static constexpr std::string_view name = "ResolvedProviderRuntimeView";
  // "state" goes through the codec above, so a row carries the same kind of plain word as a
  // section whose state is a single enum.
  static constexpr FieldList fields{
      field("capability_id", &View::capability_id),
      field("provider_runtime_id", &View::provider_runtime_id),
      field("binding_model", &View::binding_model),
      field("state", &View::state),
      field("provenance", &View::provenance),
      field("source", &View::source),
      field("target_kind", &View::target_kind).omit_if_absent(),
      field("target", &View::target).omit_if_absent()};
};

// Comes last, as its members use the schemas defined before it.
template <>
struct RecordSchema<commands::config::ConfigShowView> {
  using View = commands::config::ConfigShowView;
  static constexpr std::string_view name = "ConfigShowView";
  // The sections have no `omit_if_absent`, so each top-level key is present in each report,
  // including "capability_bindings" with an empty list. A section added to `ConfigShowView` needs
  // an entry here to reach the JSON.
  static constexpr FieldList fields{field("source", &View::source),
                                    field("output", &View::output),
                                    field("interaction", &View::interaction),
                                    field("config_files", &View::config_files),
                                    field("paths", &View::paths),
                                    field("migration", &View::migration),
                                    field("logging", &View::logging),
                                    field("account", &View::account),
                                    field("signer", &View::signer),
                                    field("relay", &View::relay),
                                    field("local", &View::local),
                                    field("sirl", &View::sirl),
                                    field("write_plane", &View::write_plane),
                                    field("workflow", &View::workflow),
                                    field("pemb_provider", &View::pemb_provider),
                                    field("pemb", &View::pemb),
                                    field("rpc", &View::rpc),
                                    field("capability_bindings", &View::capability_bindings),
                                    field("resolved_providers", &View::resolved_providers)};
};

}  // namespace fenwold::platform::json
