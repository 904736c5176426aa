#include "commands/relay/relay_forms.hpp"

#include <fmt/format.h>

#include "commands/relay/relay_list_human.hpp"

namespace fenwold::render {

Rendered AlternativeForm<domain::RelayList>::render(OutputBuffer& buffer,
                                                    const domain::RelayListView& view) {
  return render_relay_list(buffer, view);
}

std::vector<FieldRow> AlternativeForm<domain::RelayList>::details(
    const domain::RelayListView& view) {
  return {{"Source", view.source},
          {"Relay count", fmt::format("{}", view.count)},
          {"Publish policy", view.publish_policy}};
}

}  // namespace fenwold::render
