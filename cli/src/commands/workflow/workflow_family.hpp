#pragma once

#include <string_view>
#include <vector>

#include "cli/value_sets.hpp"
#include "commands/family.hpp"
#include "commands/workflow/workflow_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The workflow layer: `setup <ROLE>` and `status`. Each is unconfigured
// (exit 3) when its summary says so, success otherwise.
namespace fenwold::commands::workflow {

struct SetupArgs {
  cli::SetupRole role = cli::SetupRole::Both;
};

struct StatusArgs {};

using Setup = output::Alternative<struct SetupTag, SetupView>;
using Status = output::Alternative<struct StatusTag, StatusView>;

using SetupResults = output::AlternativeList<Setup>;
using SetupOutput = output::FamilyOutput<SetupResults>;
using SetupResult = output::FamilyResult<SetupResults>;
using StatusResults = output::AlternativeList<Status>;
using StatusOutput = output::FamilyOutput<StatusResults>;
using StatusResult = output::FamilyResult<StatusResults>;

extern const Family<SetupArgs, SetupResults> setup_family;
extern const Family<StatusArgs, StatusResults> status_family;

}  // namespace fenwold::commands::workflow

// How `setup` and `status` are rendered: a checklist and the account
// resolution. Neither has Details rows of its own.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::workflow::Setup> {
  static Rendered render(OutputBuffer& buffer, const commands::workflow::SetupView& view);
  static std::vector<FieldRow> details(const commands::workflow::SetupView&) { return {}; }
};

template <>
struct AlternativeForm<commands::workflow::Status> {
  static Rendered render(OutputBuffer& buffer, const commands::workflow::StatusView& view);
  static std::vector<FieldRow> details(const commands::workflow::StatusView&) { return {}; }
};

}  // namespace fenwold::output
