#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::wire {

void push_tag(TagList& tags, std::string_view name, std::string_view value) {
  tags.push_back(Tag{std::string(name), std::string(value)});
}

}  // namespace fenwold_events_codec::wire
