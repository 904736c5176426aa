/*
 * Builds the readiness report behind the doctor command. Each helper turns part of the
 * configuration or a resolved service state into a check with a level, a detail and perhaps a next
 * command, and diagnose runs them in a fixed order. A final pass copies the checks into the view,
 * gathers the suggested commands and keeps the worst level, which sets both the state shown and
 * the outcome. Errors from the account steps end the run before a report exists; problems found by
 * the other checks become rows in it.
 */
#include "commands/doctor/doctor.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "services/account/accounts.hpp"
#include "services/signer/signer_status_work.hpp"
#include "config/environment.hpp"
#include "config/logging_state.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/fs/status.hpp"
#include "fenwold/platform/result/try.hpp"
#include "services/provider/capability_providers.hpp"

namespace fenwold::commands::doctor {
namespace {

using output::CommandOutcome;

// Ordered best to worst; fail and error both show as a failed check.
enum class CheckLevel { ok, warn, fail, error };

// Holds what a row of the view has no place for: fail and error as separate levels, which the
// outcome needs, and the next command, which diagnose copies into the report's shared list.
struct EvaluatedCheck {
  std::string name;
  CheckLevel level;
  std::string detail;
  std::optional<std::string> next_action{};
};

DoctorCheckStatus status_of(CheckLevel level) {
  switch (level) {
    case CheckLevel::ok:
      return DoctorCheckStatus::ok;
    case CheckLevel::warn:
      return DoctorCheckStatus::warn;
    case CheckLevel::fail:
    case CheckLevel::error:
      break;
  }
  return DoctorCheckStatus::fail;
}

// Unlike status_of, this keeps fail and error apart: fail ends as Unavailable and error as Error,
// though the report shows both as fail.
output::CommandOutcome outcome_of(CheckLevel level) {
  switch (level) {
    case CheckLevel::ok:
      return output::CommandOutcome::Success;
    case CheckLevel::warn:
      return output::CommandOutcome::Unconfigured;
    case CheckLevel::fail:
      return output::CommandOutcome::Unavailable;
    case CheckLevel::error:
      break;
  }
  return output::CommandOutcome::Error;
}

// This check is ok even when neither path exists; the detail then reads "defaults active".
EvaluatedCheck config_check(const fenwold::config::RuntimeConfig& config) {
  const bool user = platform::fs::is_present(config.paths.app_config_path);
  const bool workspace = platform::fs::is_present(config.paths.workspace_config_path);
  std::string detail = user && workspace ? "app and workspace config roots present"
                       : user            ? "app config root present"
                       : workspace       ? "workspace config root present"
                                         : "defaults active";
  return {"config", CheckLevel::ok, std::move(detail)};
}

// The empty store is tested first, so it suggests creating an account rather than listing none.
// With accounts present but none resolved, the reason is looked up, and a failure of that lookup
// is returned as the error instead of becoming a check.
std::expected<EvaluatedCheck, error::RuntimeError> account_check(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const services::account::AccountResolution& resolution,
    const services::account::AccountSnapshot& snapshot) {
  if (snapshot.accounts.empty()) {
    return EvaluatedCheck{"account", CheckLevel::warn,
                          fmt::format("no local accounts found in {}",
                                      config.account.store_path.string()),
                          "fenwold account new"};
  }
  if (!resolution.resolved_account) {
    auto reason = services::account::unresolved_account_reason(config, environment);
    FENWOLD_TRY(reason);
    return EvaluatedCheck{"account", CheckLevel::warn, std::move(*reason), "fenwold account ls"};
  }
  const std::string& resolved = resolution.resolved_account->record.account_id.as_str();
  std::string detail;
  switch (resolution.source) {
    case services::account::AccountResolutionSource::DefaultAccount:
      detail = fmt::format("resolved account {} via default account", resolved);
      break;
    case services::account::AccountResolutionSource::InvocationOverride:
      if (!resolution.default_account) {
        detail = fmt::format(
            "resolved account {} via invocation override; no default account is stored", resolved);
      } else {
        const std::string& stored = resolution.default_account->record.account_id.as_str();
        // The format is chosen at run time, hence fmt::runtime, and both texts take the resolved
        // id first. With resolved "a" and stored "b" the detail ends in "default account b remains
        // stored"; with "a" for both it ends in "default account a is also stored".
        detail = fmt::format(fmt::runtime(stored == resolved
                                 ? "resolved account {} via invocation override; default account "
                                   "{} is also stored"
                                 : "resolved account {} via invocation override; default account "
                                   "{} remains stored"),
                             resolved, stored);
      }
      break;
    case services::account::AccountResolutionSource::NoAccount:
      detail = fmt::format("resolved account {}", resolved);
      break;
  }
  return EvaluatedCheck{"account", CheckLevel::ok, std::move(detail)};
}

// Reads the configured list alone and contacts no relay, so three urls count as "3 configured"
// even if none would answer.
EvaluatedCheck relays_check(const fenwold::config::RuntimeConfig& config) {
  if (config.relay.urls.empty()) {
    return {"relays", CheckLevel::warn, "no relays configured", "fenwold relay ls"};
  }
  return {"relays", CheckLevel::ok,
          fmt::format("{} configured · policy {}", config.relay.urls.size(),
                      fenwold::config::to_text(config.relay.publish_policy))};
}

EvaluatedCheck signer_check(const services::signer::SignerStatusView& signer) {
  // The signer's own reason wins over the fallback. The fallback arrives as a parameter, so it
  // needs fmt::runtime, and its one placeholder is the mode: "{} signer is unavailable" with mode
  // "sirl" gives "sirl signer is unavailable".
  const auto detail = [&](std::string_view fallback) {
    return signer.reason.value_or(fmt::format(fmt::runtime(fallback), signer.mode));
  };
  switch (signer.state) {
    case services::signer::SignerState::ready:
      return {"signer", CheckLevel::ok, fmt::format("{} ready", signer.mode)};
    case services::signer::SignerState::unconfigured:
      return {"signer", CheckLevel::warn, detail("{} signer is not configured"),
              "fenwold signer status"};
    case services::signer::SignerState::degraded:
    case services::signer::SignerState::unavailable:
      return {"signer", CheckLevel::fail, detail("{} signer is unavailable"),
              signer.mode == "sirl" ? "fenwold sirl status" : "fenwold signer status"};
    // No other check yields the error level, so this state alone can make a finished report end
    // with the Error outcome.
    case services::signer::SignerState::error:
      return {"signer", CheckLevel::error, detail("{} signer reported an internal error"),
              "fenwold signer status --json"};
  }
  // Each state has to return above, because reaching this point is undefined behaviour; a new
  // signer state needs its own case.
  std::unreachable();
}

EvaluatedCheck sirl_check(const services::sirl::SirlStatusView& sirl) {
  switch (sirl.state) {
    case services::sirl::SirlState::ready:
      return {"sirl", CheckLevel::ok, sirl.service_status.value_or("service ready")};
    case services::sirl::SirlState::unconfigured:
      return {"sirl", CheckLevel::warn, sirl.reason.value_or("sirl is not configured"),
              "fenwold sirl status"};
    case services::sirl::SirlState::degraded:
    case services::sirl::SirlState::unavailable:
      return {"sirl", CheckLevel::fail, sirl.reason.value_or("sirl is unavailable"),
              "fenwold sirl status"};
  }
  std::unreachable();
}

// Disabled counts as ok, so turning pemb off does not lower the readiness, while unavailable fails
// the report.
EvaluatedCheck pemb_check(const services::provider::PembProviderView& pemb) {
  switch (pemb.state) {
    case services::pemb::PembState::disabled:
      return {"pemb", CheckLevel::ok, pemb.reason.value_or("disabled by config")};
    case services::pemb::PembState::ready:
      return {"pemb", CheckLevel::ok,
              pemb.reason.value_or("healthy · protocol 1 · deterministic available")};
    case services::pemb::PembState::unavailable:
      return {"pemb", CheckLevel::fail, pemb.reason.value_or("pemb is unavailable")};
  }
  std::unreachable();
}

// Only an incompatible provider fails the report. A missing, disabled or unavailable one is a
// warning, which still leaves the report's ok flag false and, with nothing worse, the outcome
// Unconfigured.
CheckLevel workflow_level(services::provider::WorkflowProviderState state) {
  using State = services::provider::WorkflowProviderState;
  switch (state) {
    case State::ready:
      return CheckLevel::ok;
    case State::not_configured:
    case State::disabled:
    case State::unavailable:
      return CheckLevel::warn;
    case State::incompatible:
      return CheckLevel::fail;
  }
  std::unreachable();
}

EvaluatedCheck workflow_check(const services::provider::WorkflowProviderView& workflow) {
  return {"workflow", workflow_level(workflow.state), workflow.detail()};
}

EvaluatedCheck logging_check(const fenwold::config::RuntimeConfig& config,
                             const std::optional<std::filesystem::path>& log_file) {
  const bool to_stdout = config.logging.stdout_enabled;
  if (!log_file) {
    return {"logging", CheckLevel::ok, to_stdout ? "stdout only" : "stdout off · no file sinks"};
  }
  return {"logging", CheckLevel::ok,
          fmt::format(fmt::runtime(to_stdout ? "stdout + file {}" : "file {}"),
                      log_file->string())};
}

// Informational, as the level is ok whatever the counts: two configured rows and a disabled one
// read "2 configured · 1 disabled · 0 not configured".
EvaluatedCheck bindings_check(const fenwold::config::RuntimeConfig& config) {
  std::size_t configured = 0, disabled = 0, not_configured = 0;
  for (const services::provider::CapabilityBindingInspection& row :
       services::provider::inspect_capability_bindings(config)) {
    switch (row.state) {
      case services::provider::CapabilityBindingState::configured:
        ++configured;
        break;
      case services::provider::CapabilityBindingState::disabled:
        ++disabled;
        break;
      case services::provider::CapabilityBindingState::not_configured:
        ++not_configured;
        break;
    }
  }
  return {"bindings", CheckLevel::ok,
          fmt::format("{} configured · {} disabled · {} not configured", configured, disabled,
                      not_configured)};
}

// Names a source only if it was switched on, so a local signer without pemb leaves just "local
// diagnostics".
std::string report_source(const fenwold::config::RuntimeConfig& config) {
  std::string source = "local diagnostics";
  if (config.signer == fenwold::config::SignerMode::Sirl) source += " + sirl status command";
  if (config.pemb.enabled) source += " + pemb status control request";
  return source;
}

}  // namespace

DoctorResult diagnose(const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const std::optional<std::filesystem::path>& log_file = context.logging.current_log_file;
  const fenwold::config::Environment& environment = context.environment;
  std::vector<EvaluatedCheck> checks{config_check(config)};

  // A failure in any of these account steps returns at once and drops the checks collected so far.
  // The resolution is used again below for the view, so the account row and the resolution block
  // agree.
  auto resolution = services::account::resolve_account_resolution(config, environment);
  FENWOLD_TRY(resolution);
  auto manager = services::account::account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = services::account::snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  auto account = account_check(config, environment, *resolution, *snapshot);
  FENWOLD_TRY(account);
  checks.push_back(std::move(*account));

  checks.push_back(relays_check(config));
  // Resolved once and shared, so the signer row and the sirl row describe the same status.
  const services::signer::SignerStatusView signer =
      services::signer::resolve_signer_status(config, environment);
  checks.push_back(signer_check(signer));
  // The test of signer.sirl also guards the dereference below, since the mode alone does not show
  // that the part is filled.
  if (config.signer == fenwold::config::SignerMode::Sirl && signer.sirl) {
    checks.push_back(sirl_check(*signer.sirl));
  }
  checks.push_back(pemb_check(services::provider::resolve_pemb_provider(config)));
  checks.push_back(workflow_check(services::provider::resolve_workflow_provider(config)));
  checks.push_back(logging_check(config, log_file));
  checks.push_back(bindings_check(config));

  // std::max compares enumerator values, so this relies on CheckLevel running from best to worst.
  // Levels ok, fail, warn leave fail, which gives the state fail and the outcome Unavailable.
  CheckLevel worst = CheckLevel::ok;
  DoctorView view{.account_resolution = services::account::account_resolution_view(*resolution),
                  .source = report_source(config)};
  for (const EvaluatedCheck& check : checks) {
    worst = std::max(worst, check.level);
    view.checks.push_back({check.name, status_of(check.level), check.detail});
    // Keeps the first mention of each command, in check order. An unavailable sirl signer and the
    // sirl check both suggest "fenwold sirl status", which is listed once.
    if (check.next_action &&
        std::ranges::find(view.actions, *check.next_action) == view.actions.end()) {
      view.actions.push_back(*check.next_action);
    }
  }
  view.ok = worst == CheckLevel::ok;
  view.state = status_of(worst);
  return DoctorOutput{Doctor{std::move(view)}, outcome_of(worst)};
}

}  // namespace fenwold::commands::doctor
