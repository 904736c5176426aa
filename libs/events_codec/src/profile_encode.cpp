/*
 * Converts a profile into metadata, and metadata into the kind, JSON content and tags of a profile
 * event. Plain texts are copied as they are, while the URL fields pass through a parser that can
 * refuse the whole profile. A profile type, when given, becomes a single tag beside the content.
 */
#include <array>

#include <fenwold/platform/url/url.hpp>

#include "compact_json.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold_events_codec/kinds.hpp"
#include "fenwold_events_codec/profile.hpp"

namespace fenwold_events_codec::profile {

using error::ProfileEncodeError;
using fenwold_events::profile::FenwoldProfile;
using fenwold_events::profile::FenwoldProfileType;

namespace {

// The URL fields in the order they are checked.
struct UrlField {
  // The name is what InvalidUrl reports; the two member pointers pair a source field with the
  // metadata field it fills.
  std::string_view name;
  std::optional<std::string> FenwoldProfile::*source;
  std::optional<std::string> ProfileMetadata::*target;
};

// Order decides the reported error: with website and banner both malformed, the result names
// website.
constexpr std::array<UrlField, 3> url_fields{{
    {"website", &FenwoldProfile::website, &ProfileMetadata::website},
    {"picture", &FenwoldProfile::picture, &ProfileMetadata::picture},
    {"banner", &FenwoldProfile::banner, &ProfileMetadata::banner},
}};

}  // namespace

std::expected<ProfileMetadata, ProfileEncodeError> to_metadata(
    const FenwoldProfile& profile) {
  ProfileMetadata metadata;
  metadata.name = profile.name;
  metadata.display_name = profile.display_name;
  metadata.about = profile.about;
  for (const UrlField& field : url_fields) {
    const std::optional<std::string>& text = profile.*field.source;
    // An absent URL leaves its target absent, but an empty string is present and goes to the
    // parser.
    if (!text) {
      continue;
    }
    auto url = fenwold::platform::url::Url::parse(*text);
    if (!url) {
      return std::unexpected(ProfileEncodeError::InvalidUrl{field.name, *text});
    }
    // The parser's serialized form is stored, which can differ from the text that was given.
    metadata.*field.target = url->serialization();
  }
  metadata.nip05 = profile.nip05;
  metadata.lud06 = profile.lud06;
  metadata.lud16 = profile.lud16;
  return metadata;
}

wire::TagList profile_type_tags(FenwoldProfileType type) {
  wire::TagList tags;
  wire::push_tag(
      tags, "t",
      "fenwold:type:" + std::string(fenwold_events::profile::to_string(type)));
  return tags;
}

std::expected<wire::WireEventParts, ProfileEncodeError>
to_wire_parts_with_profile_type(const FenwoldProfile& profile,
                                std::optional<FenwoldProfileType> type) {
  auto metadata = to_metadata(profile);
  FENWOLD_TRY(metadata);
  std::optional<std::string> content = compact_json(*metadata);
  if (!content) {
    return std::unexpected(ProfileEncodeError::Json{});
  }
  wire::WireEventParts parts;
  parts.kind = kinds::profile_metadata;
  parts.content = std::move(*content);
  // Without a type the tag list stays empty.
  if (type) {
    parts.tags = profile_type_tags(*type);
  }
  return parts;
}

}  // namespace fenwold_events_codec::profile
