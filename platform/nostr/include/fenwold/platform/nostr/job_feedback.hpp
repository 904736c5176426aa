#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/event_builder.hpp"

namespace fenwold::platform::nostr {

// The NIP-90 job feedback kind.
inline constexpr Kind job_feedback_kind = 7000;

// The NIP-90 job statuses.
enum class JobStatus { PaymentRequired, Processing, Error, Success, Partial };

// "payment-required", "processing", "error", "success" or "partial".
std::string_view job_status_text(JobStatus status);

// The status written exactly so, else none.
std::optional<JobStatus> parse_job_status(std::string_view text);

// A kind 7000 feedback on `request` with the tags
//   ["status", status, extra_info]  (extra_info left out when none)
//   ["e", request id]
//   ["p", request author]
// and an empty content.
EventBuilder job_feedback(const Event& request, JobStatus status,
                          std::optional<std::string> extra_info);

}  // namespace fenwold::platform::nostr
