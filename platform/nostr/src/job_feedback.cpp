/*
 * Builds feedback events that answer a job request and maps job statuses to their wire texts and
 * back. One table serves both directions, so a status added there can be written and parsed alike.
 */
#include "fenwold/platform/nostr/job_feedback.hpp"

#include <array>
#include <utility>

namespace fenwold::platform::nostr {
namespace {

constexpr std::array<std::pair<JobStatus, std::string_view>, 5> status_texts{{
    {JobStatus::PaymentRequired, "payment-required"},
    {JobStatus::Processing, "processing"},
    {JobStatus::Error, "error"},
    {JobStatus::Success, "success"},
    {JobStatus::Partial, "partial"},
}};

}  // namespace

// A status without a row gives an empty view.
std::string_view job_status_text(JobStatus status) {
  for (const auto& [known, text] : status_texts) {
    if (known == status) {
      return text;
    }
  }
  return {};
}

// The comparison is exact, so "Error" is not recognised and gives nullopt.
std::optional<JobStatus> parse_job_status(std::string_view text) {
  for (const auto& [status, known] : status_texts) {
    if (known == text) {
      return status;
    }
  }
  return std::nullopt;
}

// Extra information becomes a third element of the status tag, as in ["status", "error",
// "reason"]. The `e` and `p` tags point back to the request and its author.
EventBuilder job_feedback(const Event& request, JobStatus status,
                          std::optional<std::string> extra_info) {
  Tag status_tag{"status", std::string(job_status_text(status))};
  if (extra_info) {
    status_tag.push_back(std::move(*extra_info));
  }
  return EventBuilder{
      .kind = job_feedback_kind,
      .content = {},
      .tags = {std::move(status_tag),
               {"e", request.id.to_hex()},
               {"p", request.pubkey.to_hex()}},
  };
}

}  // namespace fenwold::platform::nostr
