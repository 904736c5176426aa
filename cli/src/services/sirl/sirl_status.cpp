/*
 * Runs sirl's status command once and turns whatever happens into a status view. resolve_status()
 * passes the run through a series of gates: a configured path, a started child, a clean exit,
 * valid UTF-8 and valid JSON. The first gate that fails yields a view with a reason, and only a
 * document that passes them all reaches document_view(). No state is kept between calls, so each
 * call reports a fresh run.
 */
#include "services/sirl/sirl_status.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <variant>

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/process/process.hpp"
#include "fenwold/platform/text/control_escape.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_nostr_connect/permission.hpp"
#include "services/sirl/sirl_payload.hpp"

namespace fenwold::services::sirl {
namespace {

namespace process = fenwold::platform::process;
namespace text = fenwold::platform::text;
using fenwold_nostr_signer::capability::FenwoldNostrLocalSignerAvailability;

constexpr std::string_view status_source = "sirl status command · local first";

SirlStatusView unavailable(std::string_view executable, std::string reason) {
  return unavailable_status(executable, SirlState::unavailable, reason);
}

// Why the child could not be started or followed.
std::string process_error_reason(const process::ProcessError& error, std::string_view executable) {
  using Kind = process::ProcessError::Kind;
  // The generic category turns the errno value into text. It is worked out before the switch
  // because both the capture message and the common message at the end use it.
  const std::string cause = std::generic_category().message(error.error_number());
  switch (error.kind()) {
    case Kind::ProgramNotFound:
      return fmt::format("sirl executable was not found at {}", executable);
    case Kind::Communication:
      return fmt::format("failed to capture sirl status command output at {}: {}", executable,
                         cause);
    case Kind::OutputTooLarge:
      return fmt::format("sirl status command output is too large: more than {} bytes",
                         error.output_limit());
    // These kinds share the message after the switch, where the system's own text tells them
    // apart. Without a default label, compilers can warn when a new kind is not handled.
    case Kind::PermissionDenied:
    case Kind::WorkingDirectoryUnusable:
    case Kind::SpawnFailed:
      break;
  }
  return fmt::format("failed to start sirl status command at {}: {}", executable, cause);
}

// Why a child that ran did not succeed; none when it exited with 0.
std::optional<std::string> termination_reason(const process::ProcessResult& result) {
  // What sirl wrote is made one inert line before it joins the reason.
  const std::string standard_error = text::to_lossy_utf8(result.standard_error);
  // Trimming has to come before escaping. In the other order the newline that usually ends an
  // error message would already be visible escape text and could no longer be trimmed away.
  const std::string message = text::escape_control_characters(
      text::trim_white_space(standard_error), text::LineFeeds::Escape);
  if (const auto* exited = std::get_if<process::Exited>(&result.termination)) {
    // Anything written to standard error is dropped when the command succeeds.
    if (exited->code == 0) {
      return std::nullopt;
    }
    if (message.empty()) {
      return fmt::format("sirl status command exited with status code {}", exited->code);
    }
    return fmt::format("sirl status command exited with status code {}: {}", exited->code,
                       message);
  }
  // The reason names only the deadline; text the child wrote before it was stopped is left out.
  if (const auto* timed_out = std::get_if<process::TimedOut>(&result.termination)) {
    return fmt::format("sirl status command timed out after {}ms", timed_out->deadline.count());
  }
  // Reached by any outcome that is neither an exit nor a timeout.
  if (message.empty()) {
    return std::string("sirl status command terminated by signal");
  }
  return fmt::format("sirl status command terminated by signal: {}", message);
}

SirlCustodyIdentityView custody_identity_view(const SirlCustodyIdentityPayload& identity) {
  return {
      .resolved = identity.resolved,
      .selected_account_id = identity.selected_account_id,
      .selected_account_state = identity.selected_account_state,
      .identity_id = identity.identity_id,
      .public_key_hex = identity.public_key_hex,
      .error = identity.error,
  };
}

// None when no identity has any content.
std::optional<SirlCustodyView> custody_view(const SirlCustodyPayload& custody) {
  // A missing discovery app and one without content are treated alike, so the view never shows an
  // empty one.
  const bool discovery_app_empty = !custody.discovery_app || custody.discovery_app->is_empty();
  if (custody.signer.is_empty() && custody.user.is_empty() && discovery_app_empty) {
    return std::nullopt;
  }
  SirlCustodyView view{
      .signer = custody_identity_view(custody.signer),
      .user = custody_identity_view(custody.user),
  };
  if (!discovery_app_empty) {
    view.discovery_app = custody_identity_view(*custody.discovery_app);
  }
  return view;
}

SirlStatusView document_view(std::string_view executable, const SirlStatusPayload& payload) {
  const SirlSignerBackendPayload& backend = payload.signer_backend;
  // Borrows the common builder for the executable, source and initial state. `ready` is only
  // provisional and is replaced below if the document says otherwise.
  SirlStatusView view = unavailable_status(executable, SirlState::ready, "");
  view.service_status = payload.status;
  view.ready = payload.ready;
  view.reasons = payload.reasons;
  // The reported count may be missing or lower than the list. A count of 0 with two listed
  // sessions gives 2, while a count of 5 with two listed gives 5.
  view.remote_session_count = std::max<std::uint64_t>(backend.remote_session_count,
                                                      backend.remote_sessions.size());
  if (backend.local_signer) {
    view.local_signer = local_signer_status_view(*backend.local_signer);
  }
  for (const auto& session : backend.remote_sessions) {
    view.remote_sessions.push_back(remote_session_status_view(session));
  }
  view.custody = custody_view(payload.custody);
  // The ready flag decides, not the status word: a document with status `degraded` and ready true
  // keeps the ready state. When the flag is false, every word other than `degraded` counts as
  // unavailable.
  if (!payload.ready) {
    view.state = payload.status == "degraded" ? SirlState::degraded : SirlState::unavailable;
    // Falls back to the status word if no reasons are given, so `starting` yields "sirl reported
    // service status `starting`". Line feeds are escaped too, which keeps the reason on one line.
    view.reason = text::escape_control_characters(
        payload.reasons.empty() ? fmt::format("sirl reported service status `{}`", payload.status)
                                : payload.reasons.front(),
        text::LineFeeds::Escape);
  }
  return view;
}

SirlStatusView output_view(std::string_view executable, const std::string& output) {
  // Checked ahead of the parser so that bad bytes are reported as an encoding problem and not as
  // broken JSON.
  if (auto valid = text::validate_utf8(output); !valid) {
    return unavailable(executable,
                       fmt::format("sirl status output was not valid UTF-8: {}",
                                   valid.error().message()));
  }
  auto payload = platform::json::from_json<SirlStatusPayload>(output);
  if (!payload) {
    return unavailable(executable, fmt::format("sirl status output was not valid JSON: {}",
                                               payload.error().message()));
  }
  return document_view(executable, *payload);
}

}  // namespace

bool SirlCustodyIdentityPayload::is_empty() const {
  // Tests presence, not length: an identity_id that is present but empty still counts as content.
  return !resolved && !selected_account_id && !selected_account_state && !identity_id &&
         !public_key_hex && !error;
}

// Fills in what every status shares and leaves `ready` untouched. The state is the caller's
// choice, and an empty reason leaves the field absent rather than storing an empty text.
SirlStatusView unavailable_status(std::string_view executable, SirlState state,
                                  std::string_view reason) {
  SirlStatusView view{
      .executable = std::string(executable),
      .state = state,
      .source = std::string(status_source),
  };
  if (!reason.empty()) {
    view.reason = std::string(reason);
  }
  return view;
}

LocalSignerStatusView local_signer_status_view(
    const fenwold_nostr_signer::capability::FenwoldNostrLocalSignerCapability& capability) {
  // The availability word and the flag both come from this one value, so they cannot disagree.
  // Whatever is not SecretBacked is shown as `public_only`.
  const bool secret_backed =
      capability.availability == FenwoldNostrLocalSignerAvailability::SecretBacked;
  return {
      .account_id = capability.account_id.as_str(),
      .public_identity =
          services::account::IdentityPublicView::from_public_identity(capability.public_identity),
      .availability = secret_backed ? "secret_backed" : "public_only",
      .secret_backed = secret_backed,
      .backend = "sirl",
      .used_fallback = false,
  };
}

SirlRemoteSessionView remote_session_status_view(
    const fenwold_nostr_signer::capability::FenwoldNostrRemoteSessionSignerCapability& session) {
  SirlRemoteSessionView view{
      .connection_id = session.connection_id.as_str(),
      .signer_identity =
          services::account::IdentityPublicView::from_public_identity(session.signer_identity),
      .user_identity =
          services::account::IdentityPublicView::from_public_identity(session.user_identity),
      .relay_count = session.relays.size(),
  };
  // Permissions become text in their original order; the view holds no typed form of them.
  for (const auto& permission : session.permissions) {
    view.permissions.push_back(fenwold_nostr_connect::permission::permission_text(permission));
  }
  return view;
}

SirlStatusView resolve_status(const std::filesystem::path& executable) {
  // A path may hold bytes that are not valid UTF-8, so messages use this lossy copy while the
  // child is started from the original path.
  const std::string display = text::to_lossy_utf8(executable.native());
  // Caught before any process starts, so that a missing setting reads as `unconfigured` and not as
  // a program that was not found.
  if (executable.empty()) {
    return unavailable_status(display, SirlState::unconfigured,
                              "sirl executable path is not configured");
  }
  // A bare program name is looked up on the search path. The deadline and the output limit bound
  // the call: a child that hangs comes back as TimedOut, one that prints too much as
  // OutputTooLarge.
  const auto result = process::run_process(process::ProcessRequest{
      .program = executable,
      .arguments = {"status", "--view", "full"},
      .search_path = true,
      .inherit_environment = true,
      .deadline = status_timeout,
      .output_limit = status_output_limit,
  });
  if (!result) {
    return unavailable(display, process_error_reason(result.error(), display));
  }
  // Has to precede reading the output: a child that failed may have printed a partial document,
  // which must not be taken for a status.
  if (auto reason = termination_reason(*result)) {
    return unavailable(display, std::move(*reason));
  }
  return output_view(display, result->standard_output);
}

}  // namespace fenwold::services::sirl
