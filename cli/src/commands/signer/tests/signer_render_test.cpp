/*
 * Checks the human text of a signer status: the binding block against its full text, the whole
 * status by its opening title. The views set just the fields a case needs.
 */
#include "commands/signer/signer_status_human.hpp"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace fenwold::output {
namespace {

// The count is the one optional field set, so its line must follow the source line directly, with
// no empty labels between them.
TEST(RenderSignerBinding, WritesOnlyTheLinesItHas) {
  OutputBuffer buffer;
  ASSERT_TRUE(commands::signer::render_signer_binding(
                  buffer, {.capability_id = "signer.remote_nip46",
                           .provider_runtime_id = "sirl",
                           .binding_model = "m",
                           .state = services::signer::SignerBindingState::ambiguous,
                           .source = "src",
                           .matched_session_count = 2})
                  .has_value());
  EXPECT_EQ(buffer.take(),
            "signer binding\n  capability: signer.remote_nip46\n  provider: sirl\n  model: m\n"
            "  status: ambiguous\n  source: src\n  matched session count: 2\n");
}

TEST(RenderSignerStatus, TitlesFollowTheState) {
  using services::signer::SignerState;
  const std::pair<SignerState, std::string> cases[] = {
      {SignerState::ready, "signer · active\n"},
      {SignerState::degraded, "signer · degraded\n"},
      {SignerState::unavailable, "signer · unavailable\n"},
      {SignerState::unconfigured, "signer · unconfigured\n"},
      {SignerState::error, "signer · error\n"},
  };
  // A fresh buffer for each case keeps earlier text out of the comparison.
  for (const auto& [state, title] : cases) {
    OutputBuffer buffer;
    ASSERT_TRUE(commands::signer::render_signer_status(buffer, {.mode = "local", .state = state})
                    .has_value());
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with the title.
    EXPECT_EQ(buffer.take().rfind(title, 0), 0u) << title;
  }
}

}  // namespace
}  // namespace fenwold::output
