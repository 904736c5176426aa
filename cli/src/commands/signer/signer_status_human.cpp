/*
 * Writes the human text of a signer status into an output buffer, block by block. Each write
 * leaves its result in `step`, and a later write runs only while `step` holds success, so the
 * first failure stops the output and is what the caller receives. The binding block is a function
 * of its own, which the full status calls between the account resolution and the optional blocks.
 */
#include "commands/signer/signer_status_human.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "forms/account_resolution_human.hpp"
#include "output/layout.hpp"
#include "output/terminal_text.hpp"
#include "forms/sirl_status_human.hpp"

namespace fenwold::commands::signer {
namespace {

using platform::json::word_of;
using services::signer::SignerBindingStatusView;
using services::signer::SignerState;
using services::signer::SignerStatusView;

// Ready is the one state whose title differs from its name. The state must be one of the listed
// enumerators, since reaching the end is undefined behaviour.
std::string_view title_of(SignerState state) {
  switch (state) {
    case SignerState::ready:
      return "signer · active";
    case SignerState::degraded:
      return "signer · degraded";
    case SignerState::unavailable:
      return "signer · unavailable";
    case SignerState::unconfigured:
      return "signer · unconfigured";
    case SignerState::error:
      return "signer · error";
  }
  std::unreachable();
}

}  // namespace

output::Rendered render_signer_binding(output::OutputBuffer& buffer,
                                       const SignerBindingStatusView& binding) {
  output::Rendered step = buffer.append(output::filled(
      "signer binding\n  capability: {}\n  provider: {}\n  model: {}\n  status: {}\n  source: {}\n",
      binding.capability_id, binding.provider_runtime_id, binding.binding_model,
      word_of(binding.state), binding.source));
  // Holds the count as text so that it can share the loop with the string fields, and is declared
  // out here because the table points at it. A count that is present but 0 still prints its line.
  std::optional<std::string> matched;
  if (binding.matched_session_count) {
    matched = std::to_string(*binding.matched_session_count);
  }
  // The order of this table is the order of the printed lines.
  const std::pair<std::string_view, const std::optional<std::string>*> lines[] = {
      {"target kind", &binding.target_kind},
      {"target", &binding.target},
      {"managed account ref", &binding.managed_account_ref},
      {"signer session ref", &binding.signer_session_ref},
      {"resolved signer session id", &binding.resolved_signer_session_id},
      {"matched session count", &matched},
      {"reason", &binding.reason},
  };
  for (const auto& [label, value] : lines) {
    if (step && value->has_value()) {
      step = buffer.append(output::filled("  {}: {}\n", label, **value));
    }
  }
  return step;
}

output::Rendered render_signer_status(output::OutputBuffer& buffer, const SignerStatusView& view) {
  output::Rendered step = buffer.append(output::filled("{}\n\n", title_of(view.state)));
  std::vector<output::PairRow> rows{{"mode", view.mode}, {"status", word_of(view.state)}};
  // Without an account id the row is left out rather than printed blank.
  if (view.signer_account_id) {
    rows.push_back({"signer account id", *view.signer_account_id});
  }
  if (step) step = output::render_pairs(buffer, "signer", rows);
  if (step) step = buffer.append("\n");
  if (step) step = forms::render_account_resolution(buffer, view.account_resolution);
  if (step) step = output::render_reason_source_actions(buffer, view.reason, view.source, {});
  if (step) step = buffer.append("\n");
  if (step) step = render_signer_binding(buffer, view.binding);
  // The blank line is written with the optional block, so an absent block leaves no gap behind.
  if (step && view.local) {
    step = buffer.append("\n");
    if (step) step = forms::render_local_signer(buffer, "local account", *view.local);
  }
  if (step && view.sirl) {
    step = buffer.append("\n");
    // False asks for the form without a title, as this text already opened with one.
    if (step) step = forms::render_sirl_status(buffer, *view.sirl, false);
  }
  return step;
}

}  // namespace fenwold::commands::signer
