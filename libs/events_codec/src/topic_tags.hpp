#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec {

// One ["t", word] per entry of `words` that is not blank, untrimmed and in
// order; repeats stay.
void push_topic_tags(wire::TagList& tags,
                     const std::optional<std::vector<std::string>>& words);

}  // namespace fenwold_events_codec
