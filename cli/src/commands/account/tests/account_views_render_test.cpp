/*
 * Pins the exact text that account views render into an output buffer. The list test compares the
 * whole output, blank lines included, so a spacing or column change breaks it. The other checks
 * look only at a missing label or the opening heading.
 */
#include "commands/account/account_human.hpp"

#include <string>

#include <gtest/gtest.h>

namespace fenwold::output {
namespace {

using services::account::AccountSummaryView;

const std::string id_a(64, 'a');
const std::string id_b(64, 'b');

// The first label is two spaces, so that entry is titled by its id, while the second is titled
// "farm". The raw signer word "watch_only" is expected as "Watch Only".
TEST(AccountViewsRender, BlankLabelsShowNoNameAndListTitlesByIdAndCount) {
  const commands::account::AccountListView view{
      .source = "shared account store · local first",
      .count = 2,
      .accounts = {{id_a, "  ", "watch_only", false}, {id_b, "farm", "local", true}},
      .actions = {},
  };
  OutputBuffer buffer;
  ASSERT_TRUE(commands::account::render_account_list(buffer, view));
  EXPECT_EQ(buffer.text(),
            "2 accounts\n\n" + id_a + "\n  Account  " + id_a +
                "\n  Signer   Watch Only\n  Default  No\n\n\nfarm\n  Account  " + id_b +
                "\n  Signer   Local\n  Default  Yes\n\n");

  // The same blank-labelled account, rendered alone, must omit the name row rather than print it
  // empty.
  OutputBuffer section;
  ASSERT_TRUE(commands::account::render_account_section(section, view.accounts[0]));
  EXPECT_EQ(section.text().find("Name"), std::string::npos);
}

TEST(AccountViewsRender, HeadingsFollowTheState) {
  const AccountSummaryView account{id_a, std::nullopt, "local", true};
  struct Case {
    commands::account::AccountNewState state;
    std::string heading;
  };
  // `imported` has no heading of its own here and shares "Account created".
  for (const Case& c : {Case{commands::account::AccountNewState::migrated, "Account migrated\n"},
                        Case{commands::account::AccountNewState::created, "Account created\n"},
                        Case{commands::account::AccountNewState::imported, "Account created\n"}}) {
    OutputBuffer buffer;
    ASSERT_TRUE(commands::account::render_account_new(buffer, {c.state, "", account, {}, {}}));
    EXPECT_TRUE(buffer.text().starts_with(c.heading)) << c.heading;
  }
  OutputBuffer removed;
  ASSERT_TRUE(commands::account::render_account_remove(
      removed, {commands::account::AccountRemoveState::removed, "", account, true, 0, {}}));
  EXPECT_TRUE(removed.text().starts_with("Default account removed\n\n"));
}

}  // namespace
}  // namespace fenwold::output
