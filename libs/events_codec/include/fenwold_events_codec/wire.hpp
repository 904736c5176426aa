#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenwold_events_codec::wire {

// A Nostr tag: the tag name first, then its values.
using Tag = std::vector<std::string>;
using TagList = std::vector<Tag>;

// Kind, content and tags of one unsigned Nostr event, as an encoder built
// them. Author, time stamp, id and signature are added by whoever publishes.
struct WireEventParts {
  std::uint32_t kind = 0;
  std::string content;
  TagList tags;  // In the order the encoder pushed them

  friend bool operator==(const WireEventParts&,
                         const WireEventParts&) = default;
};

// Appends the tag [name, value] to `tags`, both copied unchanged.
void push_tag(TagList& tags, std::string_view name, std::string_view value);

// The first tag whose name is exactly `name`, skipping empty tags, or null.
// Readers that take one tag of a name never consult later ones.
const Tag* first_tag_named(const TagList& tags, std::string_view name);

}  // namespace fenwold_events_codec::wire
