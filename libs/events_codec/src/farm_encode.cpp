/*
 * Builds a farm event's tags and, around them, the unsigned event whose content is the farm as
 * compact JSON.
 */
#include "compact_json.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold_events_codec/farm/encode.hpp"
#include "fenwold_events_codec/kinds.hpp"
#include "geohash_tag.hpp"
#include "required_field.hpp"
#include "topic_tags.hpp"

namespace fenwold_events_codec::farm::encode {

using error::EventEncodeError;
using fenwold_events::farm::FenwoldFarm;

std::expected<wire::TagList, EventEncodeError> farm_build_tags(
    const FenwoldFarm& farm) {
  FENWOLD_TRY(required_field::require_d_tag(farm.d_tag, "d_tag"));
  if (auto named = required_field::require_not_blank(farm.name, "name");
      !named) {
    return std::unexpected(named.error());
  }
  wire::TagList tags;
  push_tag(tags, "d", farm.d_tag);
  push_topic_tags(tags, farm.tags);
  // A farm without a location, or whose location has no gcs, gets no geohash tag and no error.
  if (farm.location && farm.location->gcs) {
    FENWOLD_TRY(push_geohash_tag(tags, *farm.location->gcs));
  }
  return tags;
}

std::expected<wire::WireEventParts, EventEncodeError> to_wire_parts_with_kind(
    const FenwoldFarm& farm, std::uint32_t kind) {
  // Compared before the farm is looked at, so a wrong kind hides errors in the farm's fields.
  if (kind != kinds::farm) {
    return std::unexpected(EventEncodeError::InvalidKind{kind});
  }
  // Tags come before the content, so a bad field is reported ahead of a JSON failure.
  auto tags = farm_build_tags(farm);
  FENWOLD_TRY(tags);
  std::optional<std::string> content = compact_json(farm);
  if (!content) {
    return std::unexpected(EventEncodeError::Json{});
  }
  return wire::WireEventParts{kind, std::move(*content), std::move(*tags)};
}

}  // namespace fenwold_events_codec::farm::encode
