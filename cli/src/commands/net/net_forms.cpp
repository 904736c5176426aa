/*
 * Turns a NetStatusView into terminal text, block by block, in one output buffer. Each block is
 * appended only if the one before it succeeded, and the last step's result goes back to the
 * caller.
 */
#include "commands/net/net_forms.hpp"

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "forms/account_resolution_human.hpp"
#include "output/layout.hpp"

namespace fenwold::commands::net {

output::Rendered render_net_status(output::OutputBuffer& buffer, const NetStatusView& view) {
  const std::string_view state = platform::json::word_of(view.state);
  output::Rendered step = buffer.append(fmt::format("network · {}\n\n", state));
  const std::string relay_count = std::to_string(view.relay_count);
  const output::PairRow rows[] = {{"status", state},
                                  {"session", view.session},
                                  {"relays configured", relay_count},
                                  {"publish policy", view.publish_policy},
                                  {"signer mode", view.signer_mode}};
  // A failed append skips the remaining steps and stays in step, so the caller gets the first
  // failure; text appended earlier is not taken back here.
  if (step) step = output::render_pairs(buffer, "network", rows);
  if (step) step = buffer.append("\n");
  if (step) step = forms::render_account_resolution(buffer, view.account_resolution);
  if (step) {
    step = output::render_reason_source_actions(buffer, view.reason, view.source, view.actions);
  }
  return step;
}

}  // namespace fenwold::commands::net
