/*
 * Writes the human text of `relay list` piece by piece into a buffer. Each append yields a step
 * that tests false on failure; later pieces are then skipped and that failed step is returned to
 * the caller.
 */
#include "commands/relay/relay_list_human.hpp"

#include <fmt/format.h>

#include "output/layout.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::relay {
namespace {

output::Rendered render_relays(output::OutputBuffer& buffer, const RelayListView& view) {
  // The header takes its number from `count`, not from the vector: 1 gives "1 relay", while 0 or 2
  // takes the plural.
  output::Rendered step =
      buffer.append(fmt::format("{} relay{}\n\n", view.count, view.count == 1 ? "" : "s"));
  for (std::size_t index = 0; step && index < view.relays.size(); ++index) {
    const RelayEntryView& relay = view.relays[index];
    // Separates blocks only, since the header already ends with a blank line.
    if (index > 0) {
      step = buffer.append("\n");
    }
    if (step) step = buffer.append(relay.url);
    if (step) step = buffer.append("\n");
    const output::FieldRow rows[] = {{"Read", output::capitalized_yes_no(relay.read)},
                                     {"Write", output::capitalized_yes_no(relay.write)}};
    if (step) step = output::render_field_rows(buffer, rows);
  }
  return step;
}

output::Rendered render_not_ready(output::OutputBuffer& buffer, const RelayListView& view) {
  output::Rendered step = buffer.append("Not ready yet\n");
  if (step && view.reason) step = output::render_paragraph(buffer, *view.reason);
  if (step) step = buffer.append("\nMissing\n  Relay configuration\n");
  return step;
}

}  // namespace

output::Rendered render_relay_list(output::OutputBuffer& buffer, const RelayListView& view) {
  // The choice rests on the entries, not on `state`; the actions follow either text.
  output::Rendered step =
      view.relays.empty() ? render_not_ready(buffer, view) : render_relays(buffer, view);
  if (step) step = output::render_actions(buffer, view.actions);
  return step;
}

}  // namespace fenwold::commands::relay
