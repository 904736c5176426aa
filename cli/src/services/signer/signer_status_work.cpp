/*
 * Builds the signer status report for the configured mode. The local path goes through account
 * resolution, secret backend and the account's signing status, and returns at the first step that
 * prevents signing, keeping what was learned before it. The sirl path fetches the remote signer's
 * status once, resolves the capability binding against it, and merges the two into one state,
 * source and reason. Failures don't leave as errors: they become a state with a reason in the
 * view.
 */
#include "services/signer/signer_status_work.hpp"

#include <fmt/format.h>

#include <utility>
#include <variant>

#include "services/account/accounts.hpp"
#include "services/signer/signer_binding.hpp"
#include "services/sirl/sirl_status.hpp"

namespace fenwold::services::signer {
namespace {

using services::account::AccountSigningStatus;

constexpr std::string_view local_source = "shared account store · local first";

services::account::AccountResolutionView no_account_resolution() { return {.source = "none"}; }

// The local signer block of an account the store knows.
services::sirl::LocalSignerStatusView local_signer_view(
    const services::account::FenwoldNostrAccountRecord& record, bool secret_backed,
    const services::account::AccountSecretBackendStatus& backend) {
  return {
      .account_id = record.account_id.as_str(),
      .public_identity =
          services::account::IdentityPublicView::from_public_identity(record.public_identity),
      .availability = secret_backed ? "secret_backed" : "public_only",
      .secret_backed = secret_backed,
      .backend = backend.active_backend.value_or("unknown"),
      .used_fallback = backend.used_fallback,
  };
}

// Each return below sets `state` first, because the view starts out with the enum's first value,
// `ready`. The binding is the disabled one on all paths.
SignerStatusView local_status(const fenwold::config::RuntimeConfig& config,
                              const fenwold::config::Environment& environment) {
  SignerStatusView view{
      .mode = "local",
      .source = std::string(local_source),
      .binding = disabled_binding_status(),
  };
  const auto resolution = services::account::resolve_account_resolution(config, environment);
  if (!resolution) {
    view.state = SignerState::error;
    view.reason = resolution.error().message();
    view.account_resolution = no_account_resolution();
    return view;
  }
  view.account_resolution = services::account::account_resolution_view(*resolution);
  // Set before the backend is checked, so a report of a failing backend still says which account
  // was meant.
  if (resolution->resolved_account) {
    view.signer_account_id = resolution->resolved_account->record.account_id.as_str();
  }
  const services::account::AccountSecretBackendStatus backend =
      services::account::secret_backend_status(config, environment);
  // The backend is judged before the account's signing status, so a store that can't be used is
  // reported as its own problem and not as an account without a secret.
  switch (backend.state) {
    case services::account::SecretBackendState::ready:
      break;
    case services::account::SecretBackendState::unavailable:
      view.state = SignerState::unavailable;
      view.reason = backend.reason;
      return view;
    case services::account::SecretBackendState::error:
      view.state = SignerState::error;
      view.reason = backend.reason;
      return view;
  }
  const auto signing = services::account::resolved_account_signing_status(config, environment);
  if (!signing) {
    view.state = SignerState::error;
    view.reason = signing.error().message();
    return view;
  }
  if (std::holds_alternative<AccountSigningStatus::Unresolved>(signing->value)) {
    view.state = SignerState::unconfigured;
    // Drops the id that the resolution above may have set, so that an unresolved status doesn't
    // name an account.
    view.signer_account_id.reset();
    if (const auto reason = services::account::unresolved_account_reason(config, environment)) {
      view.reason = *reason;
    }
    return view;
  }
  // The account exists but can't sign. The state is unconfigured, yet the id and the local block
  // are filled, so the report shows which account lacks its secret.
  if (const auto* public_only = std::get_if<AccountSigningStatus::PublicOnly>(&signing->value)) {
    const std::string& id = public_only->record.account_id.as_str();
    view.state = SignerState::unconfigured;
    view.reason = fmt::format("local account {} is present but not secret-backed", id);
    view.signer_account_id = id;
    view.local = local_signer_view(public_only->record, false, backend);
    return view;
  }
  // std::get throws if another alternative is held. The two branches above have returned for
  // theirs, so a new alternative needs its own branch before this line.
  const auto& secret_backed = std::get<AccountSigningStatus::SecretBacked>(signing->value);
  view.state = SignerState::ready;
  view.signer_account_id = secret_backed.record.account_id.as_str();
  view.local = local_signer_view(secret_backed.record, true, backend);
  return view;
}

// The remote signer's own state wins unless it is ready; then the binding
// decides.
SignerState sirl_signer_state(const services::sirl::SirlStatusView& sirl,
                              const SignerBindingStatusView& binding) {
  // Example: a degraded signer gives degraded even though the binding resolved against it says
  // unavailable.
  switch (sirl.state) {
    case services::sirl::SirlState::ready:
      break;
    case services::sirl::SirlState::degraded:
      return SignerState::degraded;
    case services::sirl::SirlState::unavailable:
      return SignerState::unavailable;
    case services::sirl::SirlState::unconfigured:
      return SignerState::unconfigured;
  }
  // Reached with a ready signer. What configuration or approval has to solve, such as an ambiguous
  // or unauthorized binding, counts as unconfigured; just a missing session counts as unavailable.
  switch (binding.state) {
    case SignerBindingState::ready:
      return SignerState::ready;
    case SignerBindingState::unavailable:
      return SignerState::unavailable;
    case SignerBindingState::disabled:
    case SignerBindingState::unconfigured:
    case SignerBindingState::unsupported:
    case SignerBindingState::unauthorized:
    case SignerBindingState::ambiguous:
      return SignerState::unconfigured;
  }
  std::unreachable();
}

SignerStatusView sirl_status(const fenwold::config::RuntimeConfig& config,
                             const fenwold::config::Environment& environment) {
  // A failure here is not an error of the report: the resolution is shown with source `none`, and
  // the state comes from the remote signer and the binding alone.
  const auto resolution = services::account::resolve_account_resolution(config, environment);
  services::sirl::SirlStatusView sirl = services::sirl::resolve_status(config.sirl_executable);
  SirlBindingResolution binding = resolve_sirl_binding(config.capability_bindings, sirl);
  // Source and reason follow the same precedence as the state: a signer that isn't ready speaks
  // for itself, a ready one leaves it to the binding. If a degraded signer gives no reason, the
  // binding's reason is used, for a valid binding `sirl is not ready for remote signer bindings`.
  const bool signer_ready = sirl.state == services::sirl::SirlState::ready;
  SignerStatusView view{
      .mode = "sirl",
      .state = sirl_signer_state(sirl, binding.view),
      .source = signer_ready ? binding.view.source : sirl.source,
      .signer_account_id = binding.signer_identity_id,
      .account_resolution = resolution ? services::account::account_resolution_view(*resolution)
                                       : no_account_resolution(),
      .reason =
          signer_ready ? binding.view.reason : (sirl.reason ? sirl.reason : binding.view.reason),
  };
  // Moved in last, because the initialiser above still reads the source, the reason and the state
  // from both objects.
  view.binding = std::move(binding.view);
  view.sirl = std::move(sirl);
  return view;
}

}  // namespace

// Any mode other than Sirl takes the local path, which doesn't run the remote signer's status.
SignerStatusView resolve_signer_status(const fenwold::config::RuntimeConfig& config,
                                       const fenwold::config::Environment& environment) {
  return config.signer == fenwold::config::SignerMode::Sirl ? sirl_status(config, environment)
                                                            : local_status(config, environment);
}

}  // namespace fenwold::services::signer
