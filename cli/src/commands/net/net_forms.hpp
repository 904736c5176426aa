#pragma once

#include <string_view>
#include <vector>

#include "commands/net/net_results.hpp"
#include "commands/net/net_status_view.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `net status` is rendered.
namespace fenwold::commands::net {

// Appends the human text of `net status`: the title, the network pairs,
// the account resolution block, the reason, the source and the actions.
output::Rendered render_net_status(output::OutputBuffer& buffer, const NetStatusView& view);

}  // namespace fenwold::commands::net

namespace fenwold::output {

template <>
struct AlternativeForm<commands::net::NetStatus> {
  static constexpr std::string_view command_name = "net status";
  static Rendered render(OutputBuffer& buffer, const commands::net::NetStatusView& view) {
    return commands::net::render_net_status(buffer, view);
  }
  // The source line of the text becomes the Source row.
  static std::vector<FieldRow> details(const commands::net::NetStatusView&) { return {}; }
};

}  // namespace fenwold::output
