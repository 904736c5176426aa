#pragma once

#include <string_view>
#include <vector>

#include "commands/farm/farm_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How the farm commands are rendered. Only `farm publish` has Details rows: its
// lifted "source: " line.
namespace fenwold::render {

template <>
struct AlternativeForm<domain::FarmShow> {
  static constexpr std::string_view command_name = "farm show";
  static Rendered render(OutputBuffer& buffer, const domain::FarmGetView& view);
  static std::vector<FieldRow> details(const domain::FarmGetView&) { return {}; }
};

template <>
struct AlternativeForm<domain::FarmSet> {
  static constexpr std::string_view command_name = "farm set";
  static Rendered render(OutputBuffer& buffer, const domain::FarmSetView& view);
  static std::vector<FieldRow> details(const domain::FarmSetView&) { return {}; }
};

template <>
struct AlternativeForm<domain::FarmSetup> {
  // `farm init` and `farm setup` share the view; only `farm init` ends saved.
  static std::string_view command_name_of(const domain::FarmSetupView& view) {
    return view.state == domain::FarmSetupState::saved ? "farm init" : "farm setup";
  }
  static Rendered render(OutputBuffer& buffer, const domain::FarmSetupView& view);
  static std::vector<FieldRow> details(const domain::FarmSetupView&) { return {}; }
};

template <>
struct AlternativeForm<domain::FarmCheck> {
  static constexpr std::string_view command_name = "farm check";
  static Rendered render(OutputBuffer& buffer, const domain::FarmStatusView& view);
  static std::vector<FieldRow> details(const domain::FarmStatusView&) { return {}; }
};

template <>
struct AlternativeForm<domain::FarmPublish> {
  static constexpr std::string_view command_name = "farm publish";
  static Rendered render(OutputBuffer& buffer, const domain::FarmPublishView& view);
  static std::vector<FieldRow> details(const domain::FarmPublishView&) { return {}; }
};

// The "Farm" block of a draft summary: Name, Scope, Place, Delivery.
Rendered render_farm_summary(OutputBuffer& buffer, const domain::FarmConfigSummaryView& summary);

// One publish component as a block titled `title`.
Rendered render_farm_publish_component(OutputBuffer& buffer, std::string_view title,
                                       const domain::FarmPublishComponentView& component);

}  // namespace fenwold::render
