#pragma once

#include <string_view>

#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::trade::tag_lookup {

// The first tag whose name is exactly `name`, skipping empty tags, or null.
// Later tags of the same name are never consulted by trade readers.
inline const wire::Tag* first_tag_named(const wire::TagList& tags,
                                        std::string_view name) {
  for (const wire::Tag& tag : tags) {
    if (!tag.empty() && tag.front() == name) {
      return &tag;
    }
  }
  return nullptr;
}

}  // namespace fenwold_events_codec::trade::tag_lookup
