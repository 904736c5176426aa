#pragma once

#include "commands/account/account_views.hpp"
#include "output/output_buffer.hpp"

// Human text of the account commands and of the account blocks other
// views embed. Each appends to `buffer` and fails only when appending does.
namespace fenwold::render {

// "Account" and the Name (when not blank), Account, Signer and Default rows.
Rendered render_account_section(OutputBuffer& buffer, const domain::AccountSummaryView& account);
// "Account resolution" and the Source, Resolved account and Default account rows.
Rendered render_account_resolution(OutputBuffer& buffer,
                                   const domain::AccountResolutionView& resolution);

Rendered render_account_new(OutputBuffer& buffer, const domain::AccountNewView& view);
Rendered render_account_import(OutputBuffer& buffer, const domain::AccountImportView& view);
Rendered render_account_use(OutputBuffer& buffer, const domain::AccountUseView& view);
Rendered render_account_list(OutputBuffer& buffer, const domain::AccountListView& view);
Rendered render_account_remove(OutputBuffer& buffer, const domain::AccountRemoveView& view);
Rendered render_account_whoami(OutputBuffer& buffer, const domain::AccountWhoamiView& view);
Rendered render_account_clear_default(OutputBuffer& buffer,
                                      const domain::AccountClearDefaultView& view);

}  // namespace fenwold::render
