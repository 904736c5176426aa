/*
 * Supplies the rendering hooks for the `relay list` result: the human text is delegated, while the
 * detail rows are built here from the view.
 */
#include "commands/relay/relay_family.hpp"

#include <fmt/format.h>

#include "commands/relay/relay_list_human.hpp"

namespace fenwold::output {

Rendered AlternativeForm<commands::relay::RelayList>::render(
    OutputBuffer& buffer, const commands::relay::RelayListView& view) {
  return commands::relay::render_relay_list(buffer, view);
}

std::vector<FieldRow> AlternativeForm<commands::relay::RelayList>::details(
    const commands::relay::RelayListView& view) {
  // The reason is not among these rows; without relays the count row reads "0".
  return {{"Source", view.source},
          {"Relay count", fmt::format("{}", view.count)},
          {"Publish policy", view.publish_policy}};
}

}  // namespace fenwold::output
