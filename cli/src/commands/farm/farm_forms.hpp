#pragma once

#include <string_view>
#include <vector>

#include "commands/farm/farm_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How the farm commands are rendered. Only `farm publish` has Details rows: its
// lifted "source: " line.
namespace fenwold::commands::farm {

// The "Farm" block of a draft summary: Name, Scope, Place, Delivery.
output::Rendered render_farm_summary(output::OutputBuffer& buffer,
                                     const FarmConfigSummaryView& summary);

// One publish component as a block titled `title`.
output::Rendered render_farm_publish_component(output::OutputBuffer& buffer, std::string_view title,
                                               const FarmPublishComponentView& component);

}  // namespace fenwold::commands::farm

namespace fenwold::output {

template <>
struct AlternativeForm<commands::farm::FarmShow> {
  static constexpr std::string_view command_name = "farm show";
  static Rendered render(OutputBuffer& buffer, const commands::farm::FarmGetView& view);
  static std::vector<FieldRow> details(const commands::farm::FarmGetView&) { return {}; }
};

template <>
struct AlternativeForm<commands::farm::FarmSet> {
  static constexpr std::string_view command_name = "farm set";
  static Rendered render(OutputBuffer& buffer, const commands::farm::FarmSetView& view);
  static std::vector<FieldRow> details(const commands::farm::FarmSetView&) { return {}; }
};

template <>
struct AlternativeForm<commands::farm::FarmSetup> {
  // `farm init` and `farm setup` share the view; only `farm init` ends saved.
  static std::string_view command_name_of(const commands::farm::FarmSetupView& view) {
    return view.state == commands::farm::FarmSetupState::saved ? "farm init" : "farm setup";
  }
  static Rendered render(OutputBuffer& buffer, const commands::farm::FarmSetupView& view);
  static std::vector<FieldRow> details(const commands::farm::FarmSetupView&) { return {}; }
};

template <>
struct AlternativeForm<commands::farm::FarmCheck> {
  static constexpr std::string_view command_name = "farm check";
  static Rendered render(OutputBuffer& buffer, const commands::farm::FarmStatusView& view);
  static std::vector<FieldRow> details(const commands::farm::FarmStatusView&) { return {}; }
};

template <>
struct AlternativeForm<commands::farm::FarmPublish> {
  static constexpr std::string_view command_name = "farm publish";
  static Rendered render(OutputBuffer& buffer, const commands::farm::FarmPublishView& view);
  static std::vector<FieldRow> details(const commands::farm::FarmPublishView&) { return {}; }
};

}  // namespace fenwold::output
