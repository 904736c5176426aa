/*
 * Turns a location record's geohash into a "g" tag. The blank check comes before the trim, so a
 * refused geohash leaves the tag list as it was.
 */
#include "geohash_tag.hpp"

#include <fenwold/platform/text/white_space.hpp>

#include "required_field.hpp"

namespace fenwold_events_codec {

std::expected<void, error::EventEncodeError> push_geohash_tag(
    wire::TagList& tags,
    const fenwold_events::resource_area::FenwoldGcsLocation& gcs) {
  if (auto present = required_field::require_not_blank(gcs.geohash,
                                                       "location.gcs.geohash");
      !present) {
    return present;
  }
  wire::push_tag(tags, "g",
                 fenwold::platform::text::trim_white_space(gcs.geohash));
  return {};
}

}  // namespace fenwold_events_codec
