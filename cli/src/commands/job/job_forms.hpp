/*
 * Connects the job result types to the generic output layer by specialising AlternativeForm for
 * each. The layer finds a command name, a renderer and the detail rows there, and for list and
 * watch also the items.
 */
#pragma once

#include <string_view>
#include <vector>

#include "commands/job/job_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `job get`, `job list` and `job watch` are rendered. Their Details rows are
// only the lifted "source: " lines.
namespace fenwold::output {

// Get has no items(), since it shows one job and not a list.
template <>
struct AlternativeForm<commands::job::JobGet> {
  static constexpr std::string_view command_name = "job get";
  static Rendered render(OutputBuffer& buffer, const commands::job::JobGetView& view);
  static std::vector<FieldRow> details(const commands::job::JobGetView&) { return {}; }
};

template <>
struct AlternativeForm<commands::job::JobList> {
  static constexpr std::string_view command_name = "job list";
  static Rendered render(OutputBuffer& buffer, const commands::job::JobListView& view);
  static std::vector<FieldRow> details(const commands::job::JobListView&) { return {}; }
  // Returns a reference into the view, not a copy, so the view must outlive its use.
  static const std::vector<services::daemon::JobSummaryView>& items(
      const commands::job::JobListView& view) {
    return view.jobs;
  }
};

template <>
struct AlternativeForm<commands::job::JobWatch> {
  static constexpr std::string_view command_name = "job watch";
  static Rendered render(OutputBuffer& buffer, const commands::job::JobWatchView& view);
  static std::vector<FieldRow> details(const commands::job::JobWatchView&) { return {}; }
  // The items of a watch are its frames, one for each observation, again borrowed from the view.
  static const std::vector<commands::job::JobWatchFrameView>& items(
      const commands::job::JobWatchView& view) {
    return view.frames;
  }
};

}  // namespace fenwold::output
