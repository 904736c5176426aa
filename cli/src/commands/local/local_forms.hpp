#pragma once

#include <string_view>
#include <vector>

#include "commands/local/local_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How the `local` commands are rendered. Their Details rows are only the lifted
// "source: " lines.
namespace fenwold::render {

template <>
struct AlternativeForm<domain::LocalInit> {
  static constexpr std::string_view command_name = "local init";
  static Rendered render(OutputBuffer& buffer, const domain::LocalInitView& view);
  static std::vector<FieldRow> details(const domain::LocalInitView&) { return {}; }
};

template <>
struct AlternativeForm<domain::LocalStatus> {
  static constexpr std::string_view command_name = "local status";
  static Rendered render(OutputBuffer& buffer, const domain::LocalStatusView& view);
  static std::vector<FieldRow> details(const domain::LocalStatusView&) { return {}; }
};

template <>
struct AlternativeForm<domain::LocalBackup> {
  static constexpr std::string_view command_name = "local backup";
  static Rendered render(OutputBuffer& buffer, const domain::LocalBackupView& view);
  static std::vector<FieldRow> details(const domain::LocalBackupView&) { return {}; }
};

template <>
struct AlternativeForm<domain::LocalExport> {
  static constexpr std::string_view command_name = "local export";
  static Rendered render(OutputBuffer& buffer, const domain::LocalExportView& view);
  static std::vector<FieldRow> details(const domain::LocalExportView&) { return {}; }
};

// The closing lines of every replica view: "reason: {reason}" when there
// is one, "source: {source}", then the actions.
Rendered render_reason_source_actions(OutputBuffer& buffer,
                                      const std::optional<std::string>& reason,
                                      std::string_view source,
                                      const std::vector<std::string>& actions);

}  // namespace fenwold::render
