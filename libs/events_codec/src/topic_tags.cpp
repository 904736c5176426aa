/*
 * Appends topic words to a caller's tag list; an absent list and one holding nothing but blanks
 * both leave it unchanged.
 */
#include "topic_tags.hpp"

#include <fenwold/platform/text/white_space.hpp>

namespace fenwold_events_codec {

void push_topic_tags(wire::TagList& tags,
                     const std::optional<std::vector<std::string>>& words) {
  if (!words) {
    return;
  }
  for (const std::string& word : *words) {
    if (!fenwold::platform::text::is_blank(word)) {
      wire::push_tag(tags, "t", word);
    }
  }
}

}  // namespace fenwold_events_codec
