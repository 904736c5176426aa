/*
 * Compares the rendered sirl status with its expected text, once in full under its own title and
 * once in the embedded form. Both tests build a view with designated initializers, leaving the
 * other fields at their defaults, and render it through one helper.
 */
#include "forms/sirl_status_human.hpp"

#include <string>

#include <gtest/gtest.h>

namespace fenwold::output {
namespace {

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
std::string sirl_text(const services::sirl::SirlStatusView& view, bool stand_alone) {
  OutputBuffer buffer;
  EXPECT_TRUE(forms::render_sirl_status(buffer, view, stand_alone).has_value());
  return buffer.take();
}

TEST(RenderSirlStatus, WritesPairsReasonsSessionsAndCustody) {
  // The second session has only a connection id, to show that empty texts and a zero relay count
  // keep their lines while the permissions line disappears.
  const services::sirl::SirlStatusView view{
      .executable = "/opt/sirl",
      .state = services::sirl::SirlState::degraded,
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
          services::sirl::SirlCustodyView{.signer = {.resolved = true, .identity_id = "sid"}},
  };
  // Values line up two spaces after "remote session count", the longest label. Of each session
  // identity the id and npub are printed, so "shex" and "uhex" do not appear. The custody user is
  // left at its defaults and still gets a "resolved: no" line, whereas the absent local signer and
  // discovery app leave no trace.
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

// Without the title, the output has to open directly with the table heading.
TEST(RenderSirlStatus, TheEmbeddedFormHasNoTitle) {
  const services::sirl::SirlStatusView view{.state = services::sirl::SirlState::unconfigured,
                                            .source = "s"};
  // `rfind` with position 0 can match only at the very start, which makes this a prefix check; the
  // rest of the text is not compared.
  EXPECT_EQ(sirl_text(view, false).rfind("sirl\n  executable", 0), 0u);
}

}  // namespace
}  // namespace fenwold::output
