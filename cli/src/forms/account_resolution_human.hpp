#pragma once

#include "services/account/account_summary_views.hpp"
#include "output/output_buffer.hpp"

// Human text of the account block that views embed to show which account
// an invocation acts as. Appends to `buffer` and fails only when appending does.
namespace fenwold::forms {

// "Account resolution" and the Source, Resolved account and Default account rows.
output::Rendered render_account_resolution(output::OutputBuffer& buffer,
                                           const services::account::AccountResolutionView& resolution);

}  // namespace fenwold::forms
