/*
 * Appends and finds tags; a found tag is a pointer into the caller's list, so it must not be used
 * after the list is changed or destroyed.
 */
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::wire {

void push_tag(TagList& tags, std::string_view name, std::string_view value) {
  tags.push_back(Tag{std::string(name), std::string(value)});
}

const Tag* first_tag_named(const TagList& tags, std::string_view name) {
  for (const Tag& tag : tags) {
    if (!tag.empty() && tag.front() == name) {
      return &tag;
    }
  }
  return nullptr;
}

}  // namespace fenwold_events_codec::wire
