#pragma once

#include <string_view>
#include <vector>

#include "commands/runtime/runtime_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How the `runtime` commands are rendered. None has NDJSON items
// or a quiet line; their Details rows are only the lifted "source: " line.
namespace fenwold::render {

template <>
struct AlternativeForm<domain::RuntimeAction> {
  // "runtime install" ... "runtime config set" by the view's action.
  static std::string_view command_name_of(const domain::RuntimeActionView& view);
  static Rendered render(OutputBuffer& buffer, const domain::RuntimeActionView& view);
  static std::vector<FieldRow> details(const domain::RuntimeActionView&) { return {}; }
};

template <>
struct AlternativeForm<domain::RuntimeStatus> {
  static constexpr std::string_view command_name = "runtime status";
  static Rendered render(OutputBuffer& buffer, const domain::RuntimeStatusView& view);
  static std::vector<FieldRow> details(const domain::RuntimeStatusView&) { return {}; }
};

template <>
struct AlternativeForm<domain::RuntimeLogs> {
  static constexpr std::string_view command_name = "runtime logs";
  static Rendered render(OutputBuffer& buffer, const domain::RuntimeLogsView& view);
  static std::vector<FieldRow> details(const domain::RuntimeLogsView&) { return {}; }
};

template <>
struct AlternativeForm<domain::RuntimeConfigShow> {
  static constexpr std::string_view command_name = "runtime config show";
  static Rendered render(OutputBuffer& buffer, const domain::RuntimeManagedConfigView& view);
  static std::vector<FieldRow> details(const domain::RuntimeManagedConfigView&) { return {}; }
};

}  // namespace fenwold::render
