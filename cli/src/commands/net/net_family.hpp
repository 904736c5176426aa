#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "commands/family.hpp"
#include "commands/net/net_forms.hpp"
#include "commands/net/net_status_view.hpp"
#include "output/layout.hpp"

// The `net` family: the network posture.
namespace fenwold::commands::net {

// The parsed subcommand, one alternative per subcommand in table order.
struct NetCommand {
  struct Status {};
  std::variant<Status> value{};
};

struct NetArgs {
  NetCommand command;
};

using NetStatus = output::Alternative<struct NetStatusTag, NetStatusView>;

using NetResults = output::AlternativeList<NetStatus>;
using NetOutput = output::FamilyOutput<NetResults>;
using NetResult = output::FamilyResult<NetResults>;

extern const Family<NetArgs, NetResults> family;

}  // namespace fenwold::commands::net

namespace fenwold::output {

template <>
struct AlternativeForm<commands::net::NetStatus> {
  static Rendered render(OutputBuffer& buffer, const commands::net::NetStatusView& view) {
    return commands::net::render_net_status(buffer, view);
  }
  // The source line of the text becomes the Source row.
  static std::vector<FieldRow> details(const commands::net::NetStatusView&) { return {}; }
};

}  // namespace fenwold::output
