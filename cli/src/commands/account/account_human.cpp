/*
 * Writes the human-readable text of the account commands into an output buffer. The public
 * renderers print a heading, then combine shared blocks for the account, its npub, the remaining
 * count and the suggested actions. Each write yields a `Rendered` step, and the next write runs
 * only if that step succeeded, so the first failure stops the output and is returned. Text written
 * before a failure is not taken back here. Blank lines between blocks belong either to the heading
 * or to the start of the following block, so moving a block also moves its spacing.
 */
#include "commands/account/account_human.hpp"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "forms/account_resolution_human.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "output/layout.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::account {
namespace {

// Checks for presence before dereferencing, and treats a name of white space only as no name.
// Callers may dereference `display_name` only after this returned true.
bool has_name(const services::account::AccountSummaryView& account) {
  return account.display_name && !platform::text::is_blank(*account.display_name);
}

// Starts with a newline so that the block stands apart from whatever was printed before it;
// callers add no blank line themselves.
output::Rendered render_npub(output::OutputBuffer& buffer,
                             const services::account::IdentityPublicView& identity) {
  output::Rendered step = buffer.append("\nIdentity\n");
  const output::FieldRow rows[] = {{"npub", identity.public_key_npub}};
  if (step) step = output::render_field_rows(buffer, rows);
  return step;
}

// The account section, the npub block and the actions under `heading`.
output::Rendered render_new_account(output::OutputBuffer& buffer, std::string_view heading,
                                    const AccountNewView& view) {
  output::Rendered step = buffer.append(fmt::format("{}\n\n", heading));
  if (step) step = render_account_section(buffer, view.account);
  if (step) step = render_npub(buffer, view.public_identity);
  if (step) step = output::render_next_lines(buffer, view.actions);
  return step;
}

// Shared by remove and clear-default. Prints the row for zero as well, and opens with its own
// blank line.
output::Rendered render_remaining(output::OutputBuffer& buffer, std::uint64_t remaining) {
  output::Rendered step = buffer.append("\n");
  const output::FieldRow rows[] = {{"Remaining accounts", std::to_string(remaining)}};
  if (step) step = output::render_field_rows(buffer, rows);
  return step;
}

}  // namespace

output::Rendered render_account_section(output::OutputBuffer& buffer,
                                        const services::account::AccountSummaryView& account) {
  output::Rendered step = buffer.append("Account\n");
  std::vector<output::FieldRow> rows;
  // A missing or blank name drops the whole row instead of printing an empty value. The id row
  // below is always added, so the account stays identifiable.
  if (has_name(account)) {
    rows.push_back({"Name", *account.display_name});
  }
  rows.push_back({"Account", account.id});
  rows.push_back({"Signer", output::humanize_machine_label(account.signer)});
  rows.push_back({"Default", output::capitalized_yes_no(account.is_default)});
  if (step) step = output::render_field_rows(buffer, rows);
  return step;
}

// Only `migrated` changes the heading; any other state reads as created. Import therefore has its
// own renderer with a fixed heading, even though its view has the same type.
output::Rendered render_account_new(output::OutputBuffer& buffer, const AccountNewView& view) {
  return render_new_account(
      buffer, view.state == AccountNewState::migrated ? "Account migrated" : "Account created",
      view);
}

output::Rendered render_account_import(output::OutputBuffer& buffer,
                                       const AccountImportView& view) {
  return render_new_account(buffer, "Watch-only account imported", view);
}

output::Rendered render_account_use(output::OutputBuffer& buffer, const AccountUseView& view) {
  output::Rendered step = buffer.append("Default account selected\n\n");
  if (step) step = render_account_section(buffer, view.account);
  return step;
}

// An empty list gets a message and the actions instead of a count line. Otherwise each account is
// a heading followed by its rows.
output::Rendered render_account_list(output::OutputBuffer& buffer, const AccountListView& view) {
  if (view.accounts.empty()) {
    output::Rendered step = buffer.append("No accounts yet\n");
    if (step) step = output::render_actions(buffer, view.actions);
    return step;
  }
  // A count of 1 gives "1 account", 2 gives "2 accounts". The number comes from `count` while the
  // loop walks `accounts`, so whoever fills the view must keep them equal, as `list` does.
  output::Rendered step =
      buffer.append(fmt::format("{} account{}\n\n", view.count, view.count == 1 ? "" : "s"));
  // `step` is part of the loop condition, so a failed write ends the loop and the failure reaches
  // the return below.
  for (std::size_t index = 0; step && index < view.accounts.size(); ++index) {
    const auto& account = view.accounts[index];
    // The blank line goes before every entry but the first, so two accounts are separated by one
    // blank line and none trails the last.
    if (index > 0) {
      step = buffer.append("\n");
    }
    // The heading falls back to the id when there is no usable name; the id then appears twice,
    // here and in the Account row.
    if (step) step = buffer.append(fmt::format("{}\n", has_name(account) ? *account.display_name
                                                                        : account.id));
    const output::FieldRow rows[] = {{"Account", account.id},
                                     {"Signer", output::humanize_machine_label(account.signer)},
                                     {"Default", output::capitalized_yes_no(account.is_default)}};
    if (step) step = output::render_field_rows(buffer, rows);
  }
  if (step) step = output::render_actions(buffer, view.actions);
  return step;
}

// The heading tells the user whether the stored default went away together with the account.
output::Rendered render_account_remove(output::OutputBuffer& buffer,
                                       const AccountRemoveView& view) {
  output::Rendered step =
      buffer.append(view.default_cleared ? "Default account removed\n\n" : "Account removed\n\n");
  if (step) step = render_account_section(buffer, view.removed_account);
  if (step) step = render_remaining(buffer, view.remaining_account_count);
  if (step) step = output::render_actions(buffer, view.actions);
  return step;
}

output::Rendered render_account_clear_default(output::OutputBuffer& buffer,
                                              const AccountClearDefaultView& view) {
  output::Rendered step = buffer.append(view.state == AccountClearDefaultState::cleared
                                            ? "Default account cleared\n"
                                            : "No default account configured\n");
  // Nothing was cleared if no default was set, so the account section and the blank line before it
  // are skipped together.
  if (step && view.cleared_account) {
    step = buffer.append("\n");
    if (step) step = render_account_section(buffer, *view.cleared_account);
  }
  if (step) step = render_remaining(buffer, view.remaining_account_count);
  if (step) step = output::render_actions(buffer, view.actions);
  return step;
}

// Prints one of two layouts by state. The ready layout does not print `actions`, which `show`
// leaves empty in that case; the unconfigured one adds the reason, a Missing block and the
// actions.
output::Rendered render_account_whoami(output::OutputBuffer& buffer,
                                       const AccountWhoamiView& view) {
  if (view.state == AccountWhoamiState::ready) {
    output::Rendered step = buffer.append("Resolved account\n\n");
    // The optional is tested even in the ready state, so a view without a resolved account loses
    // the section instead of dereferencing an empty value.
    if (step && view.account_resolution.resolved_account) {
      step = render_account_section(buffer, *view.account_resolution.resolved_account);
    }
    if (step) step = buffer.append("\n");
    if (step) step = forms::render_account_resolution(buffer, view.account_resolution);
    if (step && view.public_identity) {
      step = render_npub(buffer, *view.public_identity);
    }
    return step;
  }
  output::Rendered step = buffer.append("Not ready yet\n");
  if (step && view.reason) {
    step = output::render_paragraph(buffer, *view.reason);
  }
  if (step) step = buffer.append("\n");
  if (step) step = forms::render_account_resolution(buffer, view.account_resolution);
  if (step) step = buffer.append("\nMissing\n  Resolved account\n");
  if (step) step = output::render_actions(buffer, view.actions);
  return step;
}

}  // namespace fenwold::commands::account
