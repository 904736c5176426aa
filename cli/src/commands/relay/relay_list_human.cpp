#include "commands/relay/relay_list_human.hpp"

#include <fmt/format.h>

#include "output/layout.hpp"
#include "output/value_texts.hpp"

namespace fenwold::render {
namespace {

Rendered render_relays(OutputBuffer& buffer, const domain::RelayListView& view) {
  Rendered step =
      buffer.append(fmt::format("{} relay{}\n\n", view.count, view.count == 1 ? "" : "s"));
  for (std::size_t index = 0; step && index < view.relays.size(); ++index) {
    const domain::RelayEntryView& relay = view.relays[index];
    if (index > 0) {
      step = buffer.append("\n");
    }
    if (step) step = buffer.append(relay.url);
    if (step) step = buffer.append("\n");
    const FieldRow rows[] = {{"Read", capitalized_yes_no(relay.read)},
                             {"Write", capitalized_yes_no(relay.write)}};
    if (step) step = render_field_rows(buffer, rows);
  }
  return step;
}

Rendered render_not_ready(OutputBuffer& buffer, const domain::RelayListView& view) {
  Rendered step = buffer.append("Not ready yet\n");
  if (step && view.reason) {
    step = buffer.append("\n");
    if (step) step = buffer.append(*view.reason);
    if (step) step = buffer.append("\n");
  }
  if (step) step = buffer.append("\nMissing\n  Relay configuration\n");
  return step;
}

}  // namespace

Rendered render_relay_list(OutputBuffer& buffer, const domain::RelayListView& view) {
  Rendered step =
      view.relays.empty() ? render_not_ready(buffer, view) : render_relays(buffer, view);
  if (step && !view.actions.empty()) {
    step = buffer.append("\n");
    if (step) step = render_item_section(buffer, "Next", view.actions);
  }
  return step;
}

}  // namespace fenwold::render
