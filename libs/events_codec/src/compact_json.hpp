#pragma once

#include <optional>
#include <string>

#include <fenwold/platform/json/json.hpp>
#include <fenwold/platform/text/utf8.hpp>

namespace fenwold_events_codec {

// The compact JSON text of `item`, or nothing when a text inside it is not
// UTF-8: JSON text must be UTF-8, so such a value has no JSON form and the
// encoders report their JSON failure instead of publishing broken content.
template <class T>
std::optional<std::string> compact_json(const T& item) {
  std::string text = fenwold::platform::json::to_json_compact(item);
  if (!fenwold::platform::text::is_valid_utf8(text)) {
    return std::nullopt;
  }
  return text;
}

}  // namespace fenwold_events_codec
