#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/event_builder.hpp"

namespace fenwold_nostr::events::jobs {

// A NIP-90 job feedback template (kind 7000) on `request`. The status is
// read exactly ("payment-required", "processing", "error", "success",
// "partial"); any other text is "error". The extra information is the text
// given, else empty. The extra tags follow the feedback's own.
fenwold::platform::nostr::EventBuilder fenwold_nostr_build_event_job_feedback(
    const fenwold::platform::nostr::Event& request, std::string_view status,
    std::optional<std::string> extra_info,
    std::optional<std::vector<fenwold::platform::nostr::Tag>> extra_tags);

}  // namespace fenwold_nostr::events::jobs
