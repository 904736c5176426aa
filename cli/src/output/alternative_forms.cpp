#include "output/alternative_forms.hpp"

#include <fmt/format.h>

#include <variant>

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

std::string_view human_command_name(const domain::CommandOutput& output) {
  return std::visit(
      [](const auto& chosen) { return command_name_of(chosen); },
      output.result);
}

}  // namespace fenwold::render
