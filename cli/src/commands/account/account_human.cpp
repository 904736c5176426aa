#include "commands/account/account_human.hpp"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "fenwold/platform/text/white_space.hpp"
#include "output/layout.hpp"
#include "output/value_texts.hpp"

namespace fenwold::render {
namespace {

bool has_name(const domain::AccountSummaryView& account) {
  return account.display_name && !platform::text::is_blank(*account.display_name);
}

Rendered render_npub(OutputBuffer& buffer, const domain::IdentityPublicView& identity) {
  Rendered step = buffer.append("\nIdentity\n");
  const FieldRow rows[] = {{"npub", identity.public_key_npub}};
  if (step) step = render_field_rows(buffer, rows);
  return step;
}

// The account section, the npub block and the actions under `heading`.
Rendered render_new_account(OutputBuffer& buffer, std::string_view heading,
                            const domain::AccountNewView& view) {
  Rendered step = buffer.append(fmt::format("{}\n\n", heading));
  if (step) step = render_account_section(buffer, view.account);
  if (step) step = render_npub(buffer, view.public_identity);
  if (step && !view.actions.empty()) {
    step = render_item_section(buffer, "Next", view.actions);
  }
  return step;
}

Rendered render_remaining(OutputBuffer& buffer, std::uint64_t remaining) {
  Rendered step = buffer.append("\n");
  const FieldRow rows[] = {{"Remaining accounts", std::to_string(remaining)}};
  if (step) step = render_field_rows(buffer, rows);
  return step;
}

}  // namespace

Rendered render_account_section(OutputBuffer& buffer, const domain::AccountSummaryView& account) {
  Rendered step = buffer.append("Account\n");
  std::vector<FieldRow> rows;
  if (has_name(account)) {
    rows.push_back({"Name", *account.display_name});
  }
  rows.push_back({"Account", account.id});
  rows.push_back({"Signer", humanize_machine_label(account.signer)});
  rows.push_back({"Default", capitalized_yes_no(account.is_default)});
  if (step) step = render_field_rows(buffer, rows);
  return step;
}

Rendered render_account_resolution(OutputBuffer& buffer,
                                   const domain::AccountResolutionView& resolution) {
  Rendered step = buffer.append("Account resolution\n");
  std::vector<FieldRow> rows{{"Source", humanize_machine_label(resolution.source)}};
  if (resolution.resolved_account) {
    rows.push_back({"Resolved account", resolution.resolved_account->id});
  }
  if (resolution.default_account) {
    rows.push_back({"Default account", resolution.default_account->id});
  }
  if (step) step = render_field_rows(buffer, rows);
  return step;
}

Rendered render_account_new(OutputBuffer& buffer, const domain::AccountNewView& view) {
  return render_new_account(
      buffer, view.state == domain::AccountNewState::migrated ? "Account migrated"
                                                                : "Account created", view);
}

Rendered render_account_import(OutputBuffer& buffer, const domain::AccountImportView& view) {
  return render_new_account(buffer, "Watch-only account imported", view);
}

Rendered render_account_use(OutputBuffer& buffer, const domain::AccountUseView& view) {
  Rendered step = buffer.append("Default account selected\n\n");
  if (step) step = render_account_section(buffer, view.account);
  return step;
}

Rendered render_account_list(OutputBuffer& buffer, const domain::AccountListView& view) {
  if (view.accounts.empty()) {
    Rendered step = buffer.append("No accounts yet\n");
    if (step) step = render_actions(buffer, view.actions);
    return step;
  }
  Rendered step =
      buffer.append(fmt::format("{} account{}\n\n", view.count, view.count == 1 ? "" : "s"));
  for (std::size_t index = 0; step && index < view.accounts.size(); ++index) {
    const auto& account = view.accounts[index];
    if (index > 0) {
      step = buffer.append("\n");
    }
    if (step) step = buffer.append(fmt::format("{}\n", has_name(account) ? *account.display_name
                                                                        : account.id));
    const FieldRow rows[] = {{"Account", account.id},
                             {"Signer", humanize_machine_label(account.signer)},
                             {"Default", capitalized_yes_no(account.is_default)}};
    if (step) step = render_field_rows(buffer, rows);
  }
  if (step) step = render_actions(buffer, view.actions);
  return step;
}

Rendered render_account_remove(OutputBuffer& buffer, const domain::AccountRemoveView& view) {
  Rendered step = buffer.append(view.default_cleared ? "Default account removed\n\n"
                                                     : "Account removed\n\n");
  if (step) step = render_account_section(buffer, view.removed_account);
  if (step) step = render_remaining(buffer, view.remaining_account_count);
  if (step) step = render_actions(buffer, view.actions);
  return step;
}

Rendered render_account_clear_default(OutputBuffer& buffer,
                                      const domain::AccountClearDefaultView& view) {
  Rendered step = buffer.append(view.state == domain::AccountClearDefaultState::cleared
                                    ? "Default account cleared\n"
                                    : "No default account configured\n");
  if (step && view.cleared_account) {
    step = buffer.append("\n");
    if (step) step = render_account_section(buffer, *view.cleared_account);
  }
  if (step) step = render_remaining(buffer, view.remaining_account_count);
  if (step) step = render_actions(buffer, view.actions);
  return step;
}

Rendered render_account_whoami(OutputBuffer& buffer, const domain::AccountWhoamiView& view) {
  if (view.state == domain::AccountWhoamiState::ready) {
    Rendered step = buffer.append("Resolved account\n\n");
    if (step && view.account_resolution.resolved_account) {
      step = render_account_section(buffer, *view.account_resolution.resolved_account);
    }
    if (step) step = buffer.append("\n");
    if (step) step = render_account_resolution(buffer, view.account_resolution);
    if (step && view.public_identity) {
      step = render_npub(buffer, *view.public_identity);
    }
    return step;
  }
  Rendered step = buffer.append("Not ready yet\n");
  if (step && view.reason) {
    step = buffer.append(fmt::format("\n{}\n", *view.reason));
  }
  if (step) step = buffer.append("\n");
  if (step) step = render_account_resolution(buffer, view.account_resolution);
  if (step) step = buffer.append("\nMissing\n  Resolved account\n");
  if (step) step = render_actions(buffer, view.actions);
  return step;
}

}  // namespace fenwold::render
