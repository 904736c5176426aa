/*
 * Encodes a draft into its two events, or explains why an encoder refused it. encode_draft does
 * the work and publish_refusal reuses it, discarding the events, so the two cannot disagree about
 * a draft. On a refusal, the field named by the codec's error is looked up in a table of commands
 * to find a fix.
 */
#include "services/farm/farm_encoding.hpp"

#include <fmt/format.h>

#include <string_view>
#include <utility>
#include <variant>

#include "fenwold_events_codec/farm/encode.hpp"
#include "fenwold_events_codec/profile.hpp"

namespace fenwold::services::farm {
namespace {

using fenwold_events_codec::error::EventEncodeError;
using fenwold_events_codec::profile::error::ProfileEncodeError;

// The command that fixes a field an encoder refused, by the encoder's
// name for it; the other fields are only set by editing the draft.
struct FieldFix {
  std::string_view field;
  std::string_view command;
};

constexpr FieldFix field_fixes[] = {
    {"website", "fenwold farm set website <url>"},
    {"picture", "fenwold farm set picture <url>"},
    {"banner", "fenwold farm set banner <url>"},
    {"d_tag", "fenwold farm init --farm-d-tag <farm_d_tag>"},
};

// Names must match exactly. An unlisted name, or the empty one refused_field gives when the error
// names no field, yields no fix.
std::optional<std::string> fix_for(std::string_view field) {
  for (const FieldFix& row : field_fixes) {
    if (row.field == field) {
      return std::string(row.command);
    }
  }
  return std::nullopt;
}

std::string_view refused_field(const ProfileEncodeError& error) {
  const auto* url = std::get_if<ProfileEncodeError::InvalidUrl>(&error.alternative());
  return url != nullptr ? url->field : std::string_view{};
}

// Two of the alternatives are read for a field; any other gives an empty name and so a refusal
// without a fix.
std::string_view refused_field(const EventEncodeError& error) {
  if (const auto* empty = std::get_if<EventEncodeError::EmptyRequiredField>(&error.alternative())) {
    return empty->field;
  }
  const auto* invalid = std::get_if<EventEncodeError::InvalidField>(&error.alternative());
  return invalid != nullptr ? invalid->field : std::string_view{};
}

// Overloading picks the refused_field for the error type, so both encoders share this one builder.
template <class EncodeError>
PublishRefusal refusal(std::string_view prefix, const EncodeError& error) {
  return {fmt::format("{}: {}", prefix, error.message()), fix_for(refused_field(error))};
}

}  // namespace

// The first refusal returns at once, so a farm record problem shows only after the profile
// encodes.
std::expected<EncodedDraft, PublishRefusal> encode_draft(const FarmConfigDocument& document) {
  auto profile = fenwold_events_codec::profile::to_wire_parts_with_profile_type(
      document.profile, fenwold_events::profile::FenwoldProfileType::Farm);
  if (!profile) {
    return std::unexpected(refusal("invalid farm profile", profile.error()));
  }
  auto farm =
      fenwold_events_codec::farm::encode::to_wire_parts_with_kind(document.farm, farm_event_kind);
  if (!farm) {
    return std::unexpected(refusal("invalid farm contract", farm.error()));
  }
  return EncodedDraft{std::move(*profile), std::move(*farm)};
}

std::optional<PublishRefusal> publish_refusal(const FarmConfigDocument& document) {
  auto encoded = encode_draft(document);
  return encoded ? std::nullopt : std::optional(std::move(encoded.error()));
}

}  // namespace fenwold::services::farm
