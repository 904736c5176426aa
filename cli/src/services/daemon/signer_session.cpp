/*
 * Picks the daemon session that is to sign an actor's event. resolve_signer_session_id() resolves
 * the write plane target, fetches its sessions once and hands the list to explicit_choice() when
 * the caller named a session, or else to automatic_choice(). Both apply the same four tests:
 * authorized, signer key equal to the actor's, permission for the kind, matching authority. The
 * explicit path stops at the first failed test and names it; the automatic path filters and then
 * insists on exactly one remaining session.
 */
#include "services/daemon/signer_session.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/ascii_case.hpp"
#include "services/daemon/client.hpp"
#include "services/provider/write_plane.hpp"

namespace fenwold::services::daemon {
namespace {

using Kind = DaemonRpcError::Kind;

DaemonRpcError unconfigured(std::string message) {
  return {Kind::Unconfigured, std::move(message)};
}

// The tests of explicit_choice() as a single yes or no. A test added to one belongs in the other
// too, or a session could be chosen automatically yet refused when named. The error text of the
// authority check is dropped here.
bool passes_every_test(const Nip46SessionRemote& session, std::string_view actor_public_key,
                       std::uint32_t kind,
                       const std::optional<ActorWriteSignerAuthority>& required) {
  return session.authorized &&
         platform::text::equals_ignoring_ascii_case(session.signer_pubkey, actor_public_key) &&
         sign_event_allowed(session.permissions, kind) &&
         validate_signer_authority(session, required).has_value();
}

std::expected<std::string, DaemonRpcError> explicit_choice(
    const std::vector<Nip46SessionRemote>& sessions, std::string_view role,
    std::string_view actor_public_key, std::uint32_t kind, const std::string& requested,
    const std::optional<ActorWriteSignerAuthority>& required) {
  // The id must match exactly, case included. If two entries had the same id, the first would be
  // taken.
  const auto found = std::ranges::find(sessions, requested, &Nip46SessionRemote::session_id);
  if (found == sessions.end()) {
    return std::unexpected(
        unconfigured(fmt::format("requested signer session `{}` was not found", requested)));
  }
  const Nip46SessionRemote& session = *found;
  // The order of the tests decides which reason the user reads: a session that is unauthorized and
  // also has another key is reported as not authorized.
  if (!session.authorized) {
    return std::unexpected(unconfigured(
        fmt::format("requested signer session `{}` is not authorized", session.session_id)));
  }
  // Letter case does not count in keys, so `AB12` and `ab12` are equal. The message shows both as
  // they were given.
  if (!platform::text::equals_ignoring_ascii_case(session.signer_pubkey, actor_public_key)) {
    return std::unexpected(unconfigured(fmt::format(
        "requested signer session `{}` signer pubkey `{}` does not match {} pubkey `{}`",
        session.session_id, session.signer_pubkey, role, actor_public_key)));
  }
  if (!sign_event_allowed(session.permissions, kind)) {
    return std::unexpected(
        unconfigured(fmt::format("requested signer session `{}` is not approved for sign_event:{}",
                                 session.session_id, kind)));
  }
  FENWOLD_TRY(validate_signer_authority(session, required));
  return session.session_id;
}

std::expected<std::string, DaemonRpcError> automatic_choice(
    const std::vector<Nip46SessionRemote>& sessions, std::string_view role,
    std::string_view actor_public_key, std::uint32_t kind,
    const std::optional<ActorWriteSignerAuthority>& required) {
  // All matches are gathered instead of stopping at the first, because one match and several lead
  // to different answers.
  std::vector<std::string> kept;
  for (const Nip46SessionRemote& session : sessions) {
    if (passes_every_test(session, actor_public_key, kind, required)) {
      kept.push_back(session.session_id);
    }
  }
  if (kept.empty()) {
    return std::unexpected(unconfigured(fmt::format(
        "no authorized signer session matched {} pubkey `{}` for sign_event:{}; connect a signer "
        "session or pass --signer-session-id",
        role, actor_public_key, kind)));
  }
  // Several fitting sessions are refused, so the order of the daemon's list does not decide which
  // one signs.
  if (kept.size() > 1) {
    return std::unexpected(unconfigured(fmt::format(
        "multiple authorized signer sessions matched {} pubkey `{}` for sign_event:{}; pass "
        "--signer-session-id",
        role, actor_public_key, kind)));
  }
  return std::move(kept.front());
}

}  // namespace

// One fitting entry is enough, and an empty list allows nothing. Whole strings are compared: for
// kind 30402, "sign_event" and "sign_event:30402" pass, while "sign_event:3040" does not.
bool sign_event_allowed(const std::vector<std::string>& permissions, std::uint32_t kind) {
  const std::string for_kind = fmt::format("sign_event:{}", kind);
  return std::ranges::any_of(permissions, [&](const std::string& permission) {
    return permission == "sign_event" || permission == for_kind;
  });
}

std::expected<void, DaemonRpcError> validate_signer_authority(
    const Nip46SessionRemote& session, const std::optional<ActorWriteSignerAuthority>& required) {
  if (!required) return {};
  // Once an authority is required, a session without one is refused. This also makes the
  // dereference below valid.
  if (!session.signer_authority) {
    return std::unexpected(unconfigured(fmt::format(
        "requested signer session `{}` is missing signer authority continuity metadata",
        session.session_id)));
  }
  const ActorWriteSignerAuthority& held = *session.signer_authority;
  if (held.provider_runtime_id != required->provider_runtime_id) {
    return std::unexpected(unconfigured(fmt::format(
        "requested signer session `{}` provider `{}` does not match required provider `{}`",
        session.session_id, held.provider_runtime_id, required->provider_runtime_id)));
  }
  if (held.account_identity_id != required->account_identity_id) {
    return std::unexpected(unconfigured(fmt::format(
        "requested signer session `{}` account identity `{}` does not match required account `{}`",
        session.session_id, held.account_identity_id, required->account_identity_id)));
  }
  if (held.provider_signer_session_id != required->provider_signer_session_id) {
    return std::unexpected(unconfigured(fmt::format(
        "requested signer session `{}` provider signer session `{}` does not match required "
        "provider session `{}`",
        session.session_id, held.provider_signer_session_id.value_or("<none>"),
        required->provider_signer_session_id.value_or("<none>"))));
  }
  return {};
}

std::expected<std::string, DaemonRpcError> resolve_signer_session_id(
    const config::RuntimeConfig& config, std::string_view role, std::string_view actor_public_key,
    std::uint32_t kind, const std::optional<std::string>& requested_session_id,
    const std::optional<ActorWriteSignerAuthority>& required_authority) {
  auto target = services::provider::resolve_actor_write_plane_target(config);
  if (!target) return std::unexpected(unconfigured(std::move(target.error())));
  auto sessions = nip46_sessions_with_target(*target);
  FENWOLD_TRY(sessions);
  // A named session that fails its tests is not replaced by an automatic choice; the caller gets
  // the refusal.
  if (requested_session_id) {
    return explicit_choice(*sessions, role, actor_public_key, kind, *requested_session_id,
                           required_authority);
  }
  return automatic_choice(*sessions, role, actor_public_key, kind, required_authority);
}

}  // namespace fenwold::services::daemon
