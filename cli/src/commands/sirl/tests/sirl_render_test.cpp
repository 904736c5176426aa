/*
 * Compares rendered sirl and signer statuses with expected text, in full where the layout matters
 * and by prefix where just the opening does. The sirl cases go through a helper that renders into
 * a fresh buffer and returns the text, while the signer cases call their renderers directly.
 */
#include "commands/sirl/sirl_status_human.hpp"

#include <string>

#include <gtest/gtest.h>

#include "commands/signer/signer_status_human.hpp"

namespace fenwold::output {
namespace {

// Uses EXPECT_TRUE because the ASSERT macros return without a value, which a function returning a
// string can't do. A failed render is recorded and the text written so far is still compared.
std::string sirl_text(const commands::sirl::SirlStatusView& view, bool stand_alone) {
  OutputBuffer buffer;
  EXPECT_TRUE(commands::sirl::render_sirl_status(buffer, view, stand_alone).has_value());
  return buffer.take();
}

TEST(RenderSirlStatus, WritesPairsReasonsSessionsAndCustody) {
  // The two sessions cover opposite cases: s1 has every printed field, s2 only its connection id.
  // In custody only the signer is set, which leaves the user at its defaults.
  const commands::sirl::SirlStatusView view{
      .executable = "/opt/sirl",
      .state = commands::sirl::SirlState::degraded,
      .source = "sirl status command · local first",
      .service_status = "degraded",
      .reason = "a",
      .reasons = {"a", "b", "c"},
      .remote_session_count = 2,
      .remote_sessions = {{.connection_id = "s1",
                           .signer_identity = {"sid", "shex", "snpub"},
                           .user_identity = {"uid", "uhex", "unpub"},
                           .relay_count = 2,
                           .permissions = {"ping", "sign_event:1"}},
                          {.connection_id = "s2"}},
      .custody =
          commands::sirl::SirlCustodyView{.signer = {.resolved = true, .identity_id = "sid"}},
  };
  // Values line up two spaces past the longest label: "remote session count" has 20 characters, so
  // "executable" with 10 is followed by 12 spaces. For s2 the identity lines stay with empty
  // values and the relay count prints 0, but the permissions line is dropped. The single reason
  // and the list of reasons both print, even though "a" is in each.
  EXPECT_EQ(sirl_text(view, true),
            "sirl · degraded\n\n"
            "sirl\n"
            "  executable            /opt/sirl\n"
            "  status                degraded\n"
            "  ready                 no\n"
            "  service status        degraded\n"
            "  remote session count  2\n\n"
            "reason: a\n"
            "reasons: a | b | c\n"
            "source: sirl status command · local first\n"
            "\nsirl remote session s1\n  signer id: sid\n  signer npub: snpub\n  user id: uid\n"
            "  user npub: unpub\n  relay count: 2\n  permissions: ping, sign_event:1\n"
            "\nsirl remote session s2\n  signer id: \n  signer npub: \n  user id: \n"
            "  user npub: \n  relay count: 0\n"
            "\nsirl custody signer\n  resolved: yes\n  identity id: sid\n"
            "sirl custody user\n  resolved: no\n");
}

TEST(RenderSirlStatus, TheEmbeddedFormHasNoTitle) {
  const commands::sirl::SirlStatusView view{.state = commands::sirl::SirlState::unconfigured,
                                            .source = "s"};
  // The prefix runs on past the first word because a title would also begin with "sirl"; the line
  // break and first label prove that the block starts at once. The executable is unset here, yet
  // its label is still expected.
  EXPECT_EQ(sirl_text(view, false).rfind("sirl\n  executable", 0), 0u);
}

// Six of the seven optional lines are absent, and the numeric count must come out as the text "2".
TEST(RenderSignerBinding, WritesOnlyTheLinesItHas) {
  OutputBuffer buffer;
  ASSERT_TRUE(commands::signer::render_signer_binding(
                  buffer, {.capability_id = "signer.remote_nip46",
                           .provider_runtime_id = "sirl",
                           .binding_model = "m",
                           .state = commands::signer::SignerBindingState::ambiguous,
                           .source = "src",
                           .matched_session_count = 2})
                  .has_value());
  EXPECT_EQ(buffer.take(),
            "signer binding\n  capability: signer.remote_nip46\n  provider: sirl\n  model: m\n"
            "  status: ambiguous\n  source: src\n  matched session count: 2\n");
}

// Each expected title includes its line break, so a longer title with the same beginning would
// fail. Ready is expected as "active", not by its own name.
TEST(RenderSignerStatus, TitlesFollowTheState) {
  using commands::signer::SignerState;
  const std::pair<SignerState, std::string> cases[] = {
      {SignerState::ready, "signer · active\n"},
      {SignerState::degraded, "signer · degraded\n"},
      {SignerState::unavailable, "signer · unavailable\n"},
      {SignerState::unconfigured, "signer · unconfigured\n"},
      {SignerState::error, "signer · error\n"},
  };
  for (const auto& [state, title] : cases) {
    OutputBuffer buffer;
    ASSERT_TRUE(commands::signer::render_signer_status(buffer, {.mode = "local", .state = state})
                    .has_value());
    EXPECT_EQ(buffer.take().rfind(title, 0), 0u) << title;
  }
}

}  // namespace
}  // namespace fenwold::output
