/*
 * Ties each result type of the `local` family to its command name, its text renderer and its
 * Details rows by specializing AlternativeForm on the type. A render call gets the buffer to write
 * to and the view to show, and returns a Rendered. The specializations have only static members,
 * so no state is carried from one command to another.
 */
#pragma once

#include <string_view>
#include <vector>

#include "commands/local/local_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How the `local` commands are rendered. Their Details rows are only the lifted
// "source: " lines.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::local::LocalInit> {
  static constexpr std::string_view command_name = "local init";
  static Rendered render(OutputBuffer& buffer, const commands::local::LocalInitView& view);
  // The view is left unnamed because it is not read: the list is empty for a success and for an
  // unconfigured replica alike.
  static std::vector<FieldRow> details(const commands::local::LocalInitView&) { return {}; }
};

template <>
struct AlternativeForm<commands::local::LocalStatus> {
  static constexpr std::string_view command_name = "local status";
  static Rendered render(OutputBuffer& buffer, const commands::local::LocalStatusView& view);
  static std::vector<FieldRow> details(const commands::local::LocalStatusView&) { return {}; }
};

template <>
struct AlternativeForm<commands::local::LocalBackup> {
  static constexpr std::string_view command_name = "local backup";
  static Rendered render(OutputBuffer& buffer, const commands::local::LocalBackupView& view);
  static std::vector<FieldRow> details(const commands::local::LocalBackupView&) { return {}; }
};

template <>
struct AlternativeForm<commands::local::LocalExport> {
  static constexpr std::string_view command_name = "local export";
  static Rendered render(OutputBuffer& buffer, const commands::local::LocalExportView& view);
  static std::vector<FieldRow> details(const commands::local::LocalExportView&) { return {}; }
};

}  // namespace fenwold::output
