/*
 * Implements how each account result is shown. The render functions hand the buffer and view to
 * the matching human-readable renderer, the details functions return labelled rows, and the
 * quiet_line functions build a single line of text. Two local helpers build the rows, so equal
 * labels stay equal across the forms. Nothing here keeps state: all output comes from the view
 * passed in.
 */
#include "commands/account/account_family.hpp"

#include <string>

#include "commands/account/account_human.hpp"

namespace fenwold::commands::account {
namespace {

// The outer braces make the vector and the inner ones its single row, a label with its value.
std::vector<output::FieldRow> source_row(const std::string& source) { return {{"Source", source}}; }

// The source row comes first. The count is printed even when it is zero, so removing the last
// account gives the row "Remaining accounts" with "0".
std::vector<output::FieldRow> source_and_remaining(const std::string& source,
                                                   std::uint64_t remaining) {
  return {{"Source", source}, {"Remaining accounts", std::to_string(remaining)}};
}

}  // namespace

}  // namespace fenwold::commands::account

namespace fenwold::output {

// Only the migrated state gets its own wording; any other state reads as created. The id comes
// last in either case.
std::optional<std::string> AlternativeForm<commands::account::AccountCreate>::quiet_line(
    const commands::account::AccountNewView& view) {
  return std::string(view.state == commands::account::AccountNewState::migrated
                         ? "Account migrated: "
                         : "Account created: ") +
         view.account.id;
}

// Import has one wording, since its line does not depend on a state as the one for create does.
std::optional<std::string> AlternativeForm<commands::account::AccountImport>::quiet_line(
    const commands::account::AccountImportView& view) {
  return "Account imported: " + view.account.id;
}

std::optional<std::string> AlternativeForm<commands::account::AccountClearDefault>::quiet_line(
    const commands::account::AccountClearDefaultView& view) {
  // The test must come before the id is read, because there is no account to read it from when no
  // default was stored.
  if (!view.cleared_account) {
    return "No default account configured";
  }
  return "Default account cleared: " + view.cleared_account->id;
}

std::optional<std::string> AlternativeForm<commands::account::AccountRemove>::quiet_line(
    const commands::account::AccountRemoveView& view) {
  // Reads the id from the copy in the view, not from the account store.
  return "Account removed: " + view.removed_account.id;
}

Rendered AlternativeForm<commands::account::AccountCreate>::render(
    OutputBuffer& buffer, const commands::account::AccountNewView& view) {
  return commands::account::render_account_new(buffer, view);
}

// The row gives only the source; the new account's id is left to the quiet line and the renderer.
std::vector<FieldRow> AlternativeForm<commands::account::AccountCreate>::details(
    const commands::account::AccountNewView& view) {
  return commands::account::source_row(view.source);
}

Rendered AlternativeForm<commands::account::AccountImport>::render(
    OutputBuffer& buffer, const commands::account::AccountImportView& view) {
  return commands::account::render_account_import(buffer, view);
}

std::vector<FieldRow> AlternativeForm<commands::account::AccountImport>::details(
    const commands::account::AccountImportView& view) {
  return commands::account::source_row(view.source);
}

Rendered AlternativeForm<commands::account::AccountView>::render(
    OutputBuffer& buffer, const commands::account::AccountWhoamiView& view) {
  return commands::account::render_account_whoami(buffer, view);
}

std::vector<FieldRow> AlternativeForm<commands::account::AccountView>::details(
    const commands::account::AccountWhoamiView& view) {
  return commands::account::source_row(view.source);
}

Rendered AlternativeForm<commands::account::AccountList>::render(
    OutputBuffer& buffer, const commands::account::AccountListView& view) {
  return commands::account::render_account_list(buffer, view);
}

// The rows describe the list as a whole, while the accounts themselves are reached through
// `items`.
std::vector<FieldRow> AlternativeForm<commands::account::AccountList>::details(
    const commands::account::AccountListView& view) {
  return commands::account::source_row(view.source);
}

Rendered AlternativeForm<commands::account::AccountSelect>::render(
    OutputBuffer& buffer, const commands::account::AccountUseView& view) {
  return commands::account::render_account_use(buffer, view);
}

// Select leaves the number of accounts unchanged, so it reports the source alone.
std::vector<FieldRow> AlternativeForm<commands::account::AccountSelect>::details(
    const commands::account::AccountUseView& view) {
  return commands::account::source_row(view.source);
}

Rendered AlternativeForm<commands::account::AccountClearDefault>::render(
    OutputBuffer& buffer, const commands::account::AccountClearDefaultView& view) {
  return commands::account::render_account_clear_default(buffer, view);
}

// Clearing the default deletes no account; the count lets the user see how many are still there.
std::vector<FieldRow> AlternativeForm<commands::account::AccountClearDefault>::details(
    const commands::account::AccountClearDefaultView& view) {
  return commands::account::source_and_remaining(view.source, view.remaining_account_count);
}

Rendered AlternativeForm<commands::account::AccountRemove>::render(
    OutputBuffer& buffer, const commands::account::AccountRemoveView& view) {
  return commands::account::render_account_remove(buffer, view);
}

// Uses the same two rows as clear-default, here with the count the view reports for the removal.
std::vector<FieldRow> AlternativeForm<commands::account::AccountRemove>::details(
    const commands::account::AccountRemoveView& view) {
  return commands::account::source_and_remaining(view.source, view.remaining_account_count);
}

}  // namespace fenwold::output
