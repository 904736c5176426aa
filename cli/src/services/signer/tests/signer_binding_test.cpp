/*
 * Checks how a configured capability binding and a sirl status combine into one binding state. The
 * statuses are built by hand, so no process runs and each case depends on its two inputs alone. A
 * table walks through the outcomes, from an unsupported target through the signer's own state to
 * the choice of a session. Further tests cover which binding is picked, what happens without one,
 * and the view for local mode.
 */
#include "services/signer/signer_binding.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fenwold::services::signer {
namespace {

// Derives three distinguishable forms from one name: `aaaa` becomes `aaaa`, `aaaahex` and
// `npub1aaaa`. A test can therefore tell which form of the identity the resolver returned.
services::sirl::SirlRemoteSessionView session(std::string id, std::string signer,
                                              std::vector<std::string> permissions) {
  return {
      .connection_id = std::move(id),
      .signer_identity = {signer, signer + "hex", "npub1" + signer},
      .user_identity = {"user", "userhex", "npub1user"},
      .permissions = std::move(permissions),
  };
}

// Sets both the state and the ready flag, so cases built on it get past the signer checks and are
// decided by their sessions.
services::sirl::SirlStatusView ready_signer(
    std::vector<services::sirl::SirlRemoteSessionView> sessions) {
  return {.state = services::sirl::SirlState::ready,
          .ready = true,
          .remote_sessions = std::move(sessions)};
}

// Two of the three sessions may sign. conn-a qualifies through `sign_event` followed by a colon
// and a parameter, conn-b through the bare word. conn-c must not count: `sign_event_x` and
// `Sign_event` only resemble the permission, which shows that the match is exact and
// case-sensitive. It shares signer `bbbb` with conn-b, so a search by account has to filter by
// permission too.
const services::sirl::SirlStatusView two_signers = ready_signer({
    session("conn-a", "aaaa", {"get_public_key", "sign_event:30402"}),
    session("conn-b", "bbbb", {"sign_event"}),
    session("conn-c", "bbbb", {"ping", "sign_event_x", "Sign_event"}),
});

// Leaves target_kind and source at their defaults, which the cases below expect to be a managed
// instance and the user config. With neither argument the binding refers to no account and no
// session.
fenwold::config::CapabilityBindingConfig binding(
    std::optional<std::string> account = std::nullopt,
    std::optional<std::string> session_ref = std::nullopt) {
  return {
      .capability_id = "signer.remote_nip46",
      .provider_runtime_id = "sirl",
      .binding_model = "session_authorized_remote_signer",
      .target = "default",
      .managed_account_ref = std::move(account),
      .signer_session_ref = std::move(session_ref),
  };
}

// nullopt in the last three members is an expectation as well: the view must then leave that value
// unset.
struct BindingCase {
  std::string name;
  fenwold::config::CapabilityBindingConfig binding;
  services::sirl::SirlStatusView status;
  std::string state;
  std::optional<std::uint64_t> matched;
  std::optional<std::string> resolved;
  std::optional<std::string> reason;
};

TEST(ResolveSirlBinding, ReferencesAndSessionsDecideTheState) {
  // Only the target kind differs from a supported binding here, and only the target name in the
  // next one, so each refusal has a single cause.
  fenwold::config::CapabilityBindingConfig endpoint = binding();
  endpoint.target_kind = fenwold::config::CapabilityTargetKind::ExplicitEndpoint;
  fenwold::config::CapabilityBindingConfig other_target = binding();
  other_target.target = "staging";
  const services::sirl::SirlStatusView unconfigured{.state =
                                                        services::sirl::SirlState::unconfigured};
  // A degraded signer has no binding state of its own and becomes `unavailable`. The reason it
  // carries is passed on, while the status below has none and gets a fixed text.
  const services::sirl::SirlStatusView degraded{.state = services::sirl::SirlState::degraded,
                                                .reason = "store locked"};
  const services::sirl::SirlStatusView unavailable{.state = services::sirl::SirlState::unavailable};
  // A count of 1 does not imply `ready`. A session named by reference is counted once it is found,
  // even if it may not sign or belongs to another signer, and the resolved id stays absent. For
  // example, conn-c gives `unauthorized` with a count of 1, while the unknown conn-x gives
  // `unavailable` with 0. Where the target or the signer's state already decides, no count is set.
  const BindingCase cases[] = {
      {"explicit endpoint", endpoint, two_signers, "unsupported", std::nullopt, std::nullopt,
       "signer.remote_nip46 only supports target_kind `managed_instance`; got `explicit_endpoint`"},
      {"other target", other_target, two_signers, "unsupported", std::nullopt, std::nullopt,
       "managed sirl target `staging` is not supported yet; use target `default`"},
      {"signer unconfigured", binding(), unconfigured, "unconfigured", std::nullopt, std::nullopt,
       "sirl is not configured for composed signer bindings"},
      {"signer degraded", binding(), degraded, "unavailable", std::nullopt, std::nullopt,
       "store locked"},
      {"signer unavailable", binding(), unavailable, "unavailable", std::nullopt, std::nullopt,
       "sirl is not ready for remote signer bindings"},
      {"no references, two signing", binding(), two_signers, "ambiguous", 2, std::nullopt,
       "multiple authorized remote signer sessions expose `sign_event`; set managed_account_ref "
       "or signer_session_ref"},
      {"no references, none signing", binding(), ready_signer({session("c", "a", {"ping"})}),
       "unavailable", 0, std::nullopt,
       "no authorized remote signer session currently exposes `sign_event`"},
      {"no references, one signing", binding(),
       ready_signer({session("c", "a", {"sign_event:1"}), session("d", "b", {})}), "ready", 1, "c",
       std::nullopt},
      {"account with one signing session", binding("aaaa"), two_signers, "ready", 1, "conn-a",
       std::nullopt},
      {"account skips a session that may not sign", binding("bbbb"), two_signers, "ready", 1,
       "conn-b", std::nullopt},
      {"account without a session", binding("zzzz"), two_signers, "unavailable", 0, std::nullopt,
       "no authorized remote signer session currently matches managed account `zzzz`"},
      {"account with two sessions", binding("aaaa"),
       ready_signer({session("x", "aaaa", {"sign_event"}), session("y", "aaaa", {"sign_event"})}),
       "ambiguous", 2, std::nullopt,
       "multiple authorized remote signer sessions currently match managed account `aaaa`; set "
       "signer_session_ref"},
      {"session found", binding(std::nullopt, "conn-b"), two_signers, "ready", 1, "conn-b",
       std::nullopt},
      {"session missing", binding(std::nullopt, "conn-x"), two_signers, "unavailable", 0,
       std::nullopt, "configured signer session `conn-x` is not currently available"},
      {"session may not sign", binding(std::nullopt, "conn-c"), two_signers, "unauthorized", 1,
       std::nullopt, "configured signer session `conn-c` is not approved for `sign_event`"},
      {"session of another account", binding("bbbb", "conn-a"), two_signers, "unauthorized", 1,
       std::nullopt,
       "configured signer session `conn-a` resolves signer `aaaa` instead of managed account "
       "`bbbb`"},
      {"session of its account", binding("aaaa", "conn-a"), two_signers, "ready", 1, "conn-a",
       std::nullopt},
  };
  for (const BindingCase& expected : cases) {
    // Adds the case name to each failure message; without it a failing row of the table could not
    // be told from the others.
    SCOPED_TRACE(expected.name);
    const std::vector<fenwold::config::CapabilityBindingConfig> bindings{expected.binding};
    const SirlBindingResolution resolution = resolve_sirl_binding(bindings, expected.status);
    // Compares the published word rather than the enumerator, so the word table is checked along
    // with the resolver.
    EXPECT_EQ(platform::json::word_of(resolution.view.state), expected.state);
    EXPECT_EQ(resolution.view.matched_session_count, expected.matched);
    EXPECT_EQ(resolution.view.resolved_signer_session_id, expected.resolved);
    EXPECT_EQ(resolution.view.reason, expected.reason);
    EXPECT_EQ(resolution.view.source, "user config [[capability_binding]]");
    // The configured target kind is reported even when it is the very thing being refused.
    EXPECT_EQ(resolution.view.target_kind, fenwold::config::to_text(expected.binding.target_kind));
    // The signer's identity and key are handed out only together with a resolved session, so a
    // caller cannot pick up a key from a refused binding.
    EXPECT_EQ(resolution.signer_identity_id.has_value(), expected.resolved.has_value());
    EXPECT_EQ(resolution.signer_public_key_hex.has_value(), expected.resolved.has_value());
  }
}

TEST(ResolveSirlBinding, TakesTheFirstRemoteSignerBindingAndNamesItsSession) {
  // Comes first in the list and has a target that would be refused, so choosing a binding by
  // position instead of capability id would show up as `unsupported`.
  fenwold::config::CapabilityBindingConfig search = binding();
  search.capability_id = "search.index";
  search.target = "elsewhere";
  fenwold::config::CapabilityBindingConfig workspace = binding("bbbb");
  workspace.source = fenwold::config::CapabilityBindingSource::WorkspaceConfig;
  // Both remaining bindings would resolve to a ready session. The results below must all come from
  // `bbbb`, the earlier one, and not from `aaaa`.
  const std::vector<fenwold::config::CapabilityBindingConfig> bindings{search, workspace,
                                                                       binding("aaaa")};
  const SirlBindingResolution resolution = resolve_sirl_binding(bindings, two_signers);
  EXPECT_EQ(resolution.view.state, SignerBindingState::ready);
  EXPECT_EQ(resolution.view.source, "workspace config [[capability_binding]]");
  EXPECT_EQ(resolution.view.managed_account_ref, "bbbb");
  EXPECT_EQ(resolution.signer_identity_id, "bbbb");
  EXPECT_EQ(resolution.signer_public_key_hex, "bbbbhex");
}

TEST(ResolveSirlBinding, WithoutABindingNothingIsConsulted) {
  // The signer is ready and has sessions that may sign, yet the state must be `unconfigured`:
  // sessions are not used unless a binding asks for them.
  const SirlBindingResolution resolution = resolve_sirl_binding({}, two_signers);
  // Comparing the whole view also proves that the members not named here, such as the target and
  // the session count, stay absent.
  EXPECT_EQ(resolution.view,
            (SignerBindingStatusView{
                .capability_id = "signer.remote_nip46",
                .provider_runtime_id = "sirl",
                .binding_model = "session_authorized_remote_signer",
                .state = SignerBindingState::unconfigured,
                .source = "no explicit capability binding",
                .reason = "configure [[capability_binding]] for `signer.remote_nip46` before "
                          "using `--signer sirl`",
            }));
  EXPECT_FALSE(resolution.signer_identity_id.has_value());
}

TEST(DisabledBindingStatus, NamesLocalMode) {
  const SignerBindingStatusView view = disabled_binding_status();
  EXPECT_EQ(view.state, SignerBindingState::disabled);
  EXPECT_EQ(view.source, "independent local signer mode");
  EXPECT_EQ(view.reason, "remote sirl signer binding is disabled while cli signer mode is `local`");
  // No binding was looked at in local mode, so nothing about a target or sessions may be reported.
  EXPECT_FALSE(view.target_kind.has_value());
  EXPECT_FALSE(view.matched_session_count.has_value());
}

}  // namespace
}  // namespace fenwold::services::signer
