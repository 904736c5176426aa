#include "commands/account/account_forms.hpp"

#include <string>

#include "commands/account/account_human.hpp"
#include "commands/net/net_status_human.hpp"

namespace fenwold::render {
namespace {

std::vector<FieldRow> source_row(const std::string& source) { return {{"Source", source}}; }

std::vector<FieldRow> source_and_remaining(const std::string& source, std::uint64_t remaining) {
  return {{"Source", source}, {"Remaining accounts", std::to_string(remaining)}};
}

}  // namespace

std::optional<std::string> AlternativeForm<domain::AccountCreate>::quiet_line(
    const domain::AccountNewView& view) {
  return std::string(view.state == domain::AccountNewState::migrated ? "Account migrated: "
                                                                 : "Account created: ") +
         view.account.id;
}

std::optional<std::string> AlternativeForm<domain::AccountImport>::quiet_line(
    const domain::AccountImportView& view) {
  return "Account imported: " + view.account.id;
}

std::optional<std::string> AlternativeForm<domain::AccountClearDefault>::quiet_line(
    const domain::AccountClearDefaultView& view) {
  if (!view.cleared_account) {
    return "No default account configured";
  }
  return "Default account cleared: " + view.cleared_account->id;
}

std::optional<std::string> AlternativeForm<domain::AccountRemove>::quiet_line(
    const domain::AccountRemoveView& view) {
  return "Account removed: " + view.removed_account.id;
}

Rendered AlternativeForm<domain::AccountCreate>::render(OutputBuffer& buffer,
                                                        const domain::AccountNewView& view) {
  return render_account_new(buffer, view);
}
std::vector<FieldRow> AlternativeForm<domain::AccountCreate>::details(
    const domain::AccountNewView& view) {
  return source_row(view.source);
}

Rendered AlternativeForm<domain::AccountImport>::render(OutputBuffer& buffer,
                                                        const domain::AccountImportView& view) {
  return render_account_import(buffer, view);
}
std::vector<FieldRow> AlternativeForm<domain::AccountImport>::details(
    const domain::AccountImportView& view) {
  return source_row(view.source);
}

Rendered AlternativeForm<domain::AccountView>::render(OutputBuffer& buffer,
                                                      const domain::AccountWhoamiView& view) {
  return render_account_whoami(buffer, view);
}
std::vector<FieldRow> AlternativeForm<domain::AccountView>::details(
    const domain::AccountWhoamiView& view) {
  return source_row(view.source);
}

Rendered AlternativeForm<domain::AccountList>::render(OutputBuffer& buffer,
                                                      const domain::AccountListView& view) {
  return render_account_list(buffer, view);
}
std::vector<FieldRow> AlternativeForm<domain::AccountList>::details(
    const domain::AccountListView& view) {
  return source_row(view.source);
}

Rendered AlternativeForm<domain::AccountSelect>::render(OutputBuffer& buffer,
                                                        const domain::AccountUseView& view) {
  return render_account_use(buffer, view);
}
std::vector<FieldRow> AlternativeForm<domain::AccountSelect>::details(
    const domain::AccountUseView& view) {
  return source_row(view.source);
}

Rendered AlternativeForm<domain::AccountClearDefault>::render(
    OutputBuffer& buffer, const domain::AccountClearDefaultView& view) {
  return render_account_clear_default(buffer, view);
}
std::vector<FieldRow> AlternativeForm<domain::AccountClearDefault>::details(
    const domain::AccountClearDefaultView& view) {
  return source_and_remaining(view.source, view.remaining_account_count);
}

Rendered AlternativeForm<domain::AccountRemove>::render(OutputBuffer& buffer,
                                                        const domain::AccountRemoveView& view) {
  return render_account_remove(buffer, view);
}
std::vector<FieldRow> AlternativeForm<domain::AccountRemove>::details(
    const domain::AccountRemoveView& view) {
  return source_and_remaining(view.source, view.remaining_account_count);
}

Rendered AlternativeForm<domain::NetStatus>::render(OutputBuffer& buffer,
                                                    const domain::NetStatusView& view) {
  return render_net_status(buffer, view);
}
// The source line of the text becomes the Source row.
std::vector<FieldRow> AlternativeForm<domain::NetStatus>::details(const domain::NetStatusView&) {
  return {};
}

}  // namespace fenwold::render
