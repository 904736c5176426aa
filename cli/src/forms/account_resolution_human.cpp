/*
 * Writes the account resolution block: a heading, then a table of the source and whichever
 * accounts are known.
 */
#include "forms/account_resolution_human.hpp"

#include <vector>

#include "output/layout.hpp"
#include "output/value_texts.hpp"

namespace fenwold::forms {

using services::account::AccountResolutionView;


output::Rendered render_account_resolution(output::OutputBuffer& buffer,
                                           const AccountResolutionView& resolution) {
  output::Rendered step = buffer.append("Account resolution\n");
  // A machine label such as "invocation_override" is shown as "Invocation Override".
  std::vector<output::FieldRow> rows{{"Source", output::humanize_machine_label(resolution.source)}};
  if (resolution.resolved_account) {
    rows.push_back({"Resolved account", resolution.resolved_account->id});
  }
  if (resolution.default_account) {
    rows.push_back({"Default account", resolution.default_account->id});
  }
  // Rows are written only if the heading was, so the first failure is the one returned.
  if (step) step = output::render_field_rows(buffer, rows);
  return step;
}

}  // namespace fenwold::forms
