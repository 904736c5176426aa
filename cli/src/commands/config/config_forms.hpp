#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/config/config_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `config show` is rendered. No NDJSON items and no quiet line.

namespace fenwold::commands::config {

// The binding's runtime target, then " · account {ref}" and
// " · session {ref}" for the references present; "" without a target.
std::string format_capability_binding_target(const CapabilityBindingRuntimeView& binding);

}  // namespace fenwold::commands::config

namespace fenwold::output {

template <>
struct AlternativeForm<commands::config::ConfigShow> {
  static constexpr std::string_view command_name = "config show";
  // The migration section lists its actions even when there are none.
  static constexpr bool keeps_empty_actions = true;
  static Rendered render(OutputBuffer& buffer, const commands::config::ConfigShowView& view);
  static std::vector<FieldRow> details(const commands::config::ConfigShowView&) { return {}; }
};

}  // namespace fenwold::output
