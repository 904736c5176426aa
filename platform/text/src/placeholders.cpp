/*
 * Fills each "{}" with the next field, leaving holes beyond the last field empty and surplus
 * fields unused.
 */
#include "fenwold/platform/text/placeholders.hpp"

namespace fenwold::platform::text {

std::string fill_placeholders(std::string_view pattern, std::span<const std::string> fields) {
  std::string text;
  std::size_t next_field = 0;
  std::size_t from = 0;
  for (std::size_t hole = pattern.find("{}"); hole != std::string_view::npos;
       hole = pattern.find("{}", from)) {
    text.append(pattern.substr(from, hole - from));
    if (next_field < fields.size()) {
      text += fields[next_field++];
    }
    // The search continues in the pattern, so "{}" inside a field stays literal.
    from = hole + 2;
  }
  text.append(pattern.substr(from));
  return text;
}

}  // namespace fenwold::platform::text
