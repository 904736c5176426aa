/*
 * Reports which provider serves each capability of a fixed table, and whether two of those
 * providers can run. A row merges the configured binding, if there is one, with the table's
 * defaults, and both resolvers start from such a row. The pemb resolver lays the result of the
 * status exchange over it; the workflow resolver checks binding and local setup and stops at the
 * first failure. Nothing is cached: config is read again on each call, and the workflow path also
 * looks at the disk. Failures become a state and a reason in the view, not an error to the caller.
 */
#include "services/provider/capability_providers.hpp"

#include <array>
#include <cassert>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "fenwold/platform/text/utf8.hpp"
#include "services/pemb/pemb_status.hpp"
#include "services/workflow/canonical_local_endpoints.hpp"
#include "services/workflow/loopback_endpoints.hpp"
#include "services/workflow/repo_local_worker_paths.hpp"
#include "services/workflow/workflow_binding_checks.hpp"

namespace fenwold::services::provider {
namespace {

struct CapabilityRow {
  std::string_view capability;
  std::string_view provider;
  std::string_view binding_model;
};

// The order here is the order of the rows returned to callers. Provider and binding model are
// defaults, used only when the config has no binding for the capability. The ids are spelled again
// as literals in inspect_row and in both resolvers, so a renamed id has to change there too.
constexpr std::array<CapabilityRow, 4> capability_table{{
    {"signer.remote_nip46", "sirl", "session_authorized_remote_signer"},
    {"write_plane.trade_jsonrpc", "fenwoldd", "daemon_backed_jsonrpc"},
    {"workflow.trade", "ulvo", "out_of_process_worker"},
    {"inference.pemb_stdio", "pemb", "stdio_service"},
}};

// Copied into every workflow view, whatever its state.
constexpr std::string_view helper_detail =
    "cli bindings do not imply an ulvo -> pemb helper path; any worker helper remains explicit "
    "and optional";

std::string_view source_text(config::CapabilityBindingSource source) {
  return source == config::CapabilityBindingSource::UserConfig
             ? "user config [[capability_binding]]"
             : "workspace config [[capability_binding]]";
}

// The first binding in config order wins when a capability is bound twice. The pointer points into
// `config`, so it must not outlive it or a change to its binding list. Null means the capability
// is not bound.
const config::CapabilityBindingConfig* binding_for(const config::RuntimeConfig& config,
                                                   std::string_view capability) {
  for (const config::CapabilityBindingConfig& binding : config.capability_bindings) {
    if (binding.capability_id == capability) return &binding;
  }
  return nullptr;
}

// A binding is looked for before the disabling settings, so it outranks them: with
// `inference.pemb_stdio` bound and pemb switched off, the row still says configured. The settings
// only matter for unbound capabilities.
CapabilityBindingInspection inspect_row(const config::RuntimeConfig& config,
                                        const CapabilityRow& row) {
  if (const config::CapabilityBindingConfig* binding = binding_for(config, row.capability)) {
    // Provider and model are shown as the binding spells them, even where they differ from the
    // table; judging them is left to the workflow checks.
    return {
        .capability_id = std::string(row.capability),
        .provider_runtime_id = binding->provider_runtime_id,
        .binding_model = binding->binding_model,
        .source = std::string(source_text(binding->source)),
        .target_kind = to_text(binding->target_kind),
        .target = binding->target,
        .managed_account_ref = binding->managed_account_ref,
        .signer_session_ref = binding->signer_session_ref,
        .state = CapabilityBindingState::configured,
    };
  }
  // The state is left at its default, not_configured; the branches below can only turn it into
  // disabled.
  CapabilityBindingInspection row_view{
      .capability_id = std::string(row.capability),
      .provider_runtime_id = std::string(row.provider),
      .binding_model = std::string(row.binding_model),
      .source = "no explicit capability binding",
  };
  if (row.capability == "signer.remote_nip46" && config.signer != config::SignerMode::Sirl) {
    row_view.state = CapabilityBindingState::disabled;
    row_view.source = "independent local signer mode";
  } else if (row.capability == "inference.pemb_stdio" && !config.pemb.enabled) {
    row_view.state = CapabilityBindingState::disabled;
    row_view.source = "pemb disabled by config";
  }
  return row_view;
}

// Meant for configured rows. It compares with the text that to_text gives for the target kind, so
// the two spellings must stay in step; a row without a target kind would count as explicit.
std::string provenance_of_binding(const CapabilityBindingInspection& row) {
  return row.target_kind == "managed_instance" ? "managed_default" : "explicit_binding";
}

// How the provider looks for the canonical relay: scheme-blind.
constexpr services::workflow::CanonicalRelayRule workflow_relay_rule{
    .empty_list_message = "canonical localhost relay config did not define any relay urls",
    .matches = &services::workflow::loopback_endpoint_matches,
};

struct WorkflowProviderFailure {
  WorkflowProviderState state;
  std::string reason;
};

std::unexpected<WorkflowProviderFailure> unavailable(std::string reason) {
  return std::unexpected(
      WorkflowProviderFailure{WorkflowProviderState::unavailable, std::move(reason)});
}

// A binding that names the wrong worker or target is incompatible; a local
// setup that cannot run it is unavailable.
WorkflowProviderState provider_state_of(services::workflow::WorkflowBindingCheck check) {
  using Check = services::workflow::WorkflowBindingCheck;
  // These three checks concern what the binding says, so only an edit of the binding cures them.
  // For example, provider `x` instead of `ulvo` gives incompatible, while a wrong paths profile
  // gives unavailable.
  const bool binding_itself =
      check == Check::provider || check == Check::target_kind || check == Check::target;
  return binding_itself ? WorkflowProviderState::incompatible : WorkflowProviderState::unavailable;
}

// The canonical relay URL when a configured workflow binding can run, else
// the first failing check: the shared ones, then the daemon and the
// worker's identity file.
std::expected<std::string, WorkflowProviderFailure> check_workflow_setup(
    const config::RuntimeConfig& config, const config::CapabilityBindingConfig& binding) {
  auto relay = services::workflow::check_workflow_binding(config, binding, workflow_relay_rule);
  if (!relay) {
    return std::unexpected(WorkflowProviderFailure{provider_state_of(relay.error().check),
                                                   std::move(relay.error().message)});
  }
  auto daemon = services::workflow::canonical_local_fenwoldd_url();
  if (!daemon) return unavailable(daemon.error());
  if (!services::workflow::loopback_endpoint_matches(config.rpc.url, *daemon)) {
    return unavailable(fmt::format(
        "workflow.trade progression requires canonical localhost fenwoldd `{}`", *daemon));
  }
  // The root is dereferenced without a test, so it must hold a value by now. Any change to the
  // checks above has to keep that true.
  auto worker = services::workflow::resolve_repo_local_worker_paths(*config.paths.repo_local_root);
  if (!worker) return unavailable(worker.error());
  std::error_code ignored;
  // The error_code overload does not throw. A missing file, a folder at that path and a failed
  // lookup all come out as false and give the same reason.
  if (!std::filesystem::is_regular_file(worker->identity_path, ignored)) {
    return unavailable(
        fmt::format("workflow.trade progression requires repo-local ulvo identity at {}",
                    platform::text::to_lossy_utf8(worker->identity_path.native())));
  }
  return std::move(*relay);
}

}  // namespace

std::vector<CapabilityBindingInspection> inspect_capability_bindings(
    const config::RuntimeConfig& config) {
  std::vector<CapabilityBindingInspection> rows;
  for (const CapabilityRow& row : capability_table) rows.push_back(inspect_row(config, row));
  return rows;
}

CapabilityBindingInspection inspect_binding(const config::RuntimeConfig& config,
                                            std::string_view capability_id) {
  // All rows are built to return one. The loop keeps the temporary vector alive, and the chosen
  // row is moved out of it.
  for (CapabilityBindingInspection& row : inspect_capability_bindings(config)) {
    if (row.capability_id == capability_id) return std::move(row);
  }
  // An unknown id stops a build with assertions on; with NDEBUG it yields a blank row in state
  // not_configured.
  assert(false && "provider capability binding inspection must exist");
  return {};
}

// State and reason come from the status exchange, never from the row, so a configured binding
// alone does not make the provider ready.
PembProviderView resolve_pemb_provider(const config::RuntimeConfig& config) {
  const CapabilityBindingInspection row = inspect_binding(config, "inference.pemb_stdio");
  services::pemb::PembStatusView status = services::pemb::resolve_runtime_status(config);
  const bool configured = row.state == CapabilityBindingState::configured;
  // A binding decides provenance and source when there is one. Otherwise the status supplies the
  // source, and provenance is `disabled` or `direct_config` depending on its state.
  PembProviderView view{
      .provider_runtime_id = row.provider_runtime_id,
      .binding_model = row.binding_model,
      .state = status.state,
      .provenance = configured ? provenance_of_binding(row)
                    : status.state == services::pemb::PembState::disabled ? "disabled"
                                                                          : "direct_config",
      .source = configured ? row.source : status.source,
      .executable = status.executable,
      .reason = status.reason,
      .protocol_version = status.protocol_version,
      .deterministic_available = status.deterministic_available,
  };
  if (configured) {
    view.target_kind = row.target_kind;
    view.target = row.target;
    // An explicit endpoint replaces the executable that the status reported; a managed instance's
    // target is a name, so the reported executable stays.
    if (row.target_kind == "explicit_endpoint" && row.target) view.executable = *row.target;
  } else if (config.pemb.enabled) {
    // Without a binding the configured executable is shown as the target. With pemb switched off
    // as well, both target fields stay empty.
    view.target_kind = "direct_config";
    view.target = platform::text::to_lossy_utf8(config.pemb.executable.native());
  }
  return view;
}

WorkflowProviderView resolve_workflow_provider(const config::RuntimeConfig& config) {
  const CapabilityBindingInspection row = inspect_binding(config, "workflow.trade");
  WorkflowProviderView view{
      .provider_runtime_id = row.provider_runtime_id,
      .binding_model = row.binding_model,
      .state = WorkflowProviderState::not_configured,
      .provenance = {},
      .source = row.source,
      .target_kind = row.target_kind,
      .target = row.target,
      .pemb_helper_state = PembHelperState::not_implied,
      .pemb_helper_detail = std::string(helper_detail),
  };
  switch (row.state) {
    case CapabilityBindingState::not_configured:
      view.state = WorkflowProviderState::not_configured;
      view.provenance = "unavailable";
      return view;
    case CapabilityBindingState::disabled:
      view.state = WorkflowProviderState::disabled;
      view.provenance = "disabled";
      return view;
    case CapabilityBindingState::configured:
      break;
  }
  view.provenance = provenance_of_binding(row);
  // The dereference holds because inspect_row says configured only when binding_for found a
  // binding, and the same lookup on the same config finds it again.
  auto relay = check_workflow_setup(config, *binding_for(config, row.capability_id));
  if (!relay) {
    // Provenance, source and target are already filled in, so a failed view still tells which
    // binding was tried.
    view.state = relay.error().state;
    view.reason = std::move(relay.error().reason);
    return view;
  }
  view.state = WorkflowProviderState::ready;
  view.reason = fmt::format(
      "canonical repo-local localhost workflow progression is executable via `{}` and `{}`", "ulvo",
      *relay);
  return view;
}

// resolve_workflow_provider sets a reason for each state that reads one here; the fallback texts
// serve views built without it.
std::string WorkflowProviderView::detail() const {
  switch (state) {
    case WorkflowProviderState::ready:
      return reason.value_or("canonical repo-local localhost workflow progression is executable");
    case WorkflowProviderState::disabled:
      return "workflow provider is disabled by config";
    case WorkflowProviderState::unavailable:
    case WorkflowProviderState::incompatible:
      return reason.value_or(
          "configured workflow binding is not currently executable on canonical localhost");
    case WorkflowProviderState::not_configured:
      return "optional workflow provider is not configured; canonical localhost workflow "
             "progression remains inactive";
  }
  // Every enumerator returns above. A new state needs its own case, since getting here is
  // undefined behaviour.
  std::unreachable();
}

}  // namespace fenwold::services::provider
