/*
 * Checks the exact text of the account resolution block when an invocation override and a default
 * account are both present.
 */
#include "forms/account_resolution_human.hpp"

#include <string>

#include <gtest/gtest.h>

namespace fenwold::output {
namespace {

using services::account::AccountSummaryView;

// Parentheses matter: with braces this would be a two-character string instead of 64 letters.
const std::string id_a(64, 'a');
const std::string id_b(64, 'b');

TEST(AccountResolutionRender, OverrideShowsResolvedAndDefaultAccounts) {
  const services::account::AccountResolutionView resolution{
      .source = "invocation_override",
      .resolved_account = AccountSummaryView{id_a, std::nullopt, "local", false},
      .default_account = AccountSummaryView{id_b, std::nullopt, "local", true},
  };
  OutputBuffer buffer;
  ASSERT_TRUE(forms::render_account_resolution(buffer, resolution));
  // Values start two spaces after the longest label, "Resolved account", and a blank line ends the
  // table.
  EXPECT_EQ(buffer.text(),
            "Account resolution\n  Source            Invocation Override\n"
            "  Resolved account  " +
                id_a + "\n  Default account   " + id_b + "\n\n");
}

}  // namespace
}  // namespace fenwold::output
