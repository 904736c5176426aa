/*
 * Turns a list set into the kind, content and tags of a wire event. The kind is checked first,
 * then the d tag, and then the tags are built: "d", the descriptive texts that are present, and
 * one tag per entry in list order. The first failure ends the encoding and its error is returned
 * in place of the parts.
 */
#include <fenwold/platform/text/white_space.hpp>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_events_codec/kinds.hpp"
#include "fenwold_events_codec/list_set/encode.hpp"
#include "fenwold_events_codec/list_set/identifier.hpp"
#include "required_field.hpp"

namespace fenwold_events_codec::list_set::encode {

using error::EventEncodeError;
using fenwold::platform::text::is_blank;
using fenwold_events::list::FenwoldListEntry;
using fenwold_events::list_set::FenwoldListSet;

namespace {

// The tags besides "d" and the entries.
constexpr std::size_t fixed_tag_count = 4;

// An absent or blank text is skipped without an error. A kept text is passed on untrimmed, since
// blankness is tested but the original string is pushed.
void push_described(wire::TagList& tags, std::string_view name,
                    const std::optional<std::string>& text) {
  if (text && !is_blank(*text)) {
    push_tag(tags, name, *text);
  }
}

std::expected<void, EventEncodeError> push_entry(
    wire::TagList& tags, const FenwoldListEntry& entry) {
  if (is_blank(entry.tag)) {
    return std::unexpected(EventEncodeError::EmptyRequiredField{"entry.tag"});
  }
  // Only the first value must be non-blank; later values may be blank and are copied as they are,
  // which keeps their positions in the tag.
  if (entry.values.empty() || is_blank(entry.values.front())) {
    return std::unexpected(
        EventEncodeError::EmptyRequiredField{"entry.values"});
  }
  // The entry's name comes first and its values follow, so "p" with values "x" and "y" becomes
  // ["p", "x", "y"].
  wire::Tag tag;
  tag.reserve(entry.values.size() + 1);
  tag.push_back(entry.tag);
  tag.insert(tag.end(), entry.values.begin(), entry.values.end());
  tags.push_back(std::move(tag));
  return {};
}

}  // namespace

std::expected<wire::TagList, EventEncodeError> list_set_build_tags(
    const FenwoldListSet& list_set) {
  if (auto present = required_field::require_not_blank(list_set.d_tag, "d_tag");
      !present) {
    return std::unexpected(present.error());
  }
  // This constrains only identifiers that start with "farm:", "coop:" or "resource:", which need a
  // valid base and a non-blank rest after a second colon.
  if (!list_set_base64_id_is_valid(list_set.d_tag)) {
    return std::unexpected(EventEncodeError::InvalidField{"d_tag"});
  }
  wire::TagList tags;
  tags.reserve(list_set.entries.size() + fixed_tag_count);
  push_tag(tags, "d", list_set.d_tag);
  push_described(tags, "title", list_set.title);
  push_described(tags, "description", list_set.description);
  push_described(tags, "image", list_set.image);
  for (const FenwoldListEntry& entry : list_set.entries) {
    FENWOLD_TRY(push_entry(tags, entry));
  }
  return tags;
}

std::expected<wire::WireEventParts, EventEncodeError> to_wire_parts_with_kind(
    const FenwoldListSet& list_set, std::uint32_t kind) {
  if (!kinds::is_list_set_kind(kind)) {
    return std::unexpected(EventEncodeError::InvalidKind{kind});
  }
  auto tags = list_set_build_tags(list_set);
  FENWOLD_TRY(tags);
  return wire::WireEventParts{kind, list_set.content, std::move(*tags)};
}

}  // namespace fenwold_events_codec::list_set::encode
