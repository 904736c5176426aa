/*
 * Adapts loosely typed arguments to the platform's job feedback builder, then adds the caller's
 * tags to its result.
 */
#include "fenwold_nostr/jobs.hpp"

#include "fenwold/platform/nostr/job_feedback.hpp"

namespace fenwold_nostr::events::jobs {

namespace nostr = fenwold::platform::nostr;

nostr::EventBuilder fenwold_nostr_build_event_job_feedback(
    const nostr::Event& request, std::string_view status,
    std::optional<std::string> extra_info,
    std::optional<std::vector<nostr::Tag>> extra_tags) {
  // An unknown status does not fail the call: "Success" and "done" both become Error.
  const nostr::JobStatus job_status =
      nostr::parse_job_status(status).value_or(nostr::JobStatus::Error);
  nostr::EventBuilder builder =
      nostr::job_feedback(request, job_status, std::move(extra_info).value_or(""));
  if (extra_tags) {
    // The vector is this function's own parameter, so its tags can be moved out.
    for (nostr::Tag& tag : *extra_tags) {
      builder.tags.push_back(std::move(tag));
    }
  }
  return builder;
}

}  // namespace fenwold_nostr::events::jobs
