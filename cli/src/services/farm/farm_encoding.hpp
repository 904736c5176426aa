#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "fenwold_events_codec/wire.hpp"
#include "services/farm/farm_config_document.hpp"

// A farm draft as the two events publish sends: the farm profile and the
// farm record.
namespace fenwold::services::farm {

inline constexpr std::uint32_t profile_event_kind = 0;
inline constexpr std::uint32_t farm_event_kind = 30340;

// Why publish would refuse a draft that has every required field.
struct PublishRefusal {
  std::string message;             // the error publish fails with
  std::optional<std::string> fix;  // the command that fixes the field, when one does
};

// Whether an encoder refuses the draft (a profile URL that does not
// parse, a farm d tag with blanks around it, a geographic record without
// a geohash), or nothing when both events can be built. Readiness asks
// this so that it never calls a draft ready that publish then refuses.
std::optional<PublishRefusal> publish_refusal(const FarmConfigDocument& document);

struct EncodedDraft {
  fenwold_events_codec::wire::WireEventParts profile;
  fenwold_events_codec::wire::WireEventParts farm;
};

// Both events of the draft, the profile first, so a draft both encoders
// refuse reports the profile.
std::expected<EncodedDraft, PublishRefusal> encode_draft(const FarmConfigDocument& document);

}  // namespace fenwold::services::farm
