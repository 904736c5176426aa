#pragma once

#include "commands/account/account_views.hpp"
#include "output/output_buffer.hpp"

// Human text of the account commands. Each appends to `buffer` and fails
// only when appending does.
namespace fenwold::commands::account {

// "Account" and the Name (when not blank), Account, Signer and Default rows.
output::Rendered render_account_section(output::OutputBuffer& buffer,
                                        const services::account::AccountSummaryView& account);

output::Rendered render_account_new(output::OutputBuffer& buffer, const AccountNewView& view);
output::Rendered render_account_import(output::OutputBuffer& buffer, const AccountImportView& view);
output::Rendered render_account_use(output::OutputBuffer& buffer, const AccountUseView& view);
output::Rendered render_account_list(output::OutputBuffer& buffer, const AccountListView& view);
output::Rendered render_account_remove(output::OutputBuffer& buffer, const AccountRemoveView& view);
output::Rendered render_account_whoami(output::OutputBuffer& buffer, const AccountWhoamiView& view);
output::Rendered render_account_clear_default(output::OutputBuffer& buffer,
                                              const AccountClearDefaultView& view);

}  // namespace fenwold::commands::account
