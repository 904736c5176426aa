#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/job/daemon_failure.hpp"
#include "commands/job/job_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `job get`, `job list` and `job watch` are rendered. Their Details rows are
// only the lifted "source: " lines.
namespace fenwold::render {

template <>
struct AlternativeForm<domain::JobGet> {
  static constexpr std::string_view command_name = "job get";
  static Rendered render(OutputBuffer& buffer, const domain::JobGetView& view);
  static std::vector<FieldRow> details(const domain::JobGetView&) { return {}; }
};

template <>
struct AlternativeForm<domain::JobList> {
  static constexpr std::string_view command_name = "job list";
  static Rendered render(OutputBuffer& buffer, const domain::JobListView& view);
  static std::vector<FieldRow> details(const domain::JobListView&) { return {}; }
  static const std::vector<domain::JobSummaryView>& items(const domain::JobListView& view) {
    return view.jobs;
  }
};

template <>
struct AlternativeForm<domain::JobWatch> {
  static constexpr std::string_view command_name = "job watch";
  static Rendered render(OutputBuffer& buffer, const domain::JobWatchView& view);
  static std::vector<FieldRow> details(const domain::JobWatchView&) { return {}; }
  static const std::vector<domain::JobWatchFrameView>& items(const domain::JobWatchView& view) {
    return view.frames;
  }
};

// The first line of a watch that ended before it could watch because the
// daemon failed: "Could not complete the command", "Unavailable right now"
// or "Not ready yet".
std::string_view watch_failure_line(runtime::job::DaemonFailureState state);

// "\n{text}\n": a paragraph after an empty line.
Rendered render_paragraph(OutputBuffer& buffer, std::string_view text);

// "Next" and the actions each indented by two spaces, without an empty
// line before; nothing without actions.
Rendered render_next_lines(OutputBuffer& buffer, std::span<const std::string> actions);

}  // namespace fenwold::render
