#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "commands/family.hpp"
#include "forms/sirl_status_human.hpp"
#include "services/sirl/sirl_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `sirl` family: the remote signer's status.
namespace fenwold::commands::sirl {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct SirlCommand {
  struct Status {};
  std::variant<Status> value{};
};

// The group record: the chosen subcommand.
struct SirlArgs {
  SirlCommand command;
};

using SirlStatus = output::Alternative<struct SirlStatusTag, services::sirl::SirlStatusView>;

using SirlResults = output::AlternativeList<SirlStatus>;
using SirlOutput = output::FamilyOutput<SirlResults>;
using SirlResult = output::FamilyResult<SirlResults>;

extern const Family<SirlArgs, SirlResults> family;

}  // namespace fenwold::commands::sirl

// How `sirl status` is rendered.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::sirl::SirlStatus> {
  static Rendered render(OutputBuffer& buffer, const services::sirl::SirlStatusView& view) {
    return forms::render_sirl_status(buffer, view, true);
  }
  static std::vector<FieldRow> details(const services::sirl::SirlStatusView&) { return {}; }
};

}  // namespace fenwold::output
