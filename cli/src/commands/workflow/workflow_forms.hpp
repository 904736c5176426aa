#pragma once

#include <string_view>
#include <vector>

#include "commands/workflow/workflow_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `setup` and `status` are rendered: a checklist and the account
// resolution. Neither has Details rows of its own.

namespace fenwold::output {

template <>
struct AlternativeForm<commands::workflow::Setup> {
  static constexpr std::string_view command_name = "setup";
  static Rendered render(OutputBuffer& buffer, const commands::workflow::SetupView& view);
  static std::vector<FieldRow> details(const commands::workflow::SetupView&) { return {}; }
};

template <>
struct AlternativeForm<commands::workflow::Status> {
  static constexpr std::string_view command_name = "status";
  static Rendered render(OutputBuffer& buffer, const commands::workflow::StatusView& view);
  static std::vector<FieldRow> details(const commands::workflow::StatusView&) { return {}; }
};

}  // namespace fenwold::output
