#pragma once

#include <string_view>
#include <vector>

#include "commands/runtime/runtime_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How the `runtime` commands are rendered. None has NDJSON items
// or a quiet line; their Details rows are only the lifted "source: " line.

namespace fenwold::output {

template <>
struct AlternativeForm<commands::runtime::RuntimeAction> {
  // "runtime install" ... "runtime config set" by the view's action.
  static std::string_view command_name_of(const commands::runtime::RuntimeActionView& view);
  static Rendered render(OutputBuffer& buffer, const commands::runtime::RuntimeActionView& view);
  static std::vector<FieldRow> details(const commands::runtime::RuntimeActionView&) { return {}; }
};

template <>
struct AlternativeForm<commands::runtime::RuntimeStatus> {
  static constexpr std::string_view command_name = "runtime status";
  static Rendered render(OutputBuffer& buffer, const commands::runtime::RuntimeStatusView& view);
  static std::vector<FieldRow> details(const commands::runtime::RuntimeStatusView&) { return {}; }
};

template <>
struct AlternativeForm<commands::runtime::RuntimeLogs> {
  static constexpr std::string_view command_name = "runtime logs";
  static Rendered render(OutputBuffer& buffer, const commands::runtime::RuntimeLogsView& view);
  static std::vector<FieldRow> details(const commands::runtime::RuntimeLogsView&) { return {}; }
};

template <>
struct AlternativeForm<commands::runtime::RuntimeConfigShow> {
  static constexpr std::string_view command_name = "runtime config show";
  static Rendered render(OutputBuffer& buffer,
                         const commands::runtime::RuntimeManagedConfigView& view);
  static std::vector<FieldRow> details(const commands::runtime::RuntimeManagedConfigView&) {
    return {};
  }
};

}  // namespace fenwold::output
