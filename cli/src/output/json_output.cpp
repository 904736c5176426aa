/*
 * Finishes JSON output: prunes empty action lists from a value, splices a streamed list's ready
 * items into pretty text, and hands the pieces to the writer.
 */
#include "output/json_output.hpp"

#include <algorithm>

namespace fenwold::output {
namespace {

namespace json = platform::json;

bool is_empty_actions(const json::Member& member) {
  const json::Array* items = member.value.if_array();
  return member.key == "actions" && items != nullptr && items->empty();
}

}  // namespace

Rendered write_json_once(OutputWriter& writer, const OutputText& text) {
  if (auto written = writer.write_pieces(text.pieces()); !written) {
    return std::unexpected(
        error::RuntimeError::wrap(error::RuntimeError::Kind::Json, written.error().message()));
  }
  return {};
}

OutputText with_streamed_items(std::string pretty, const StreamedList& list) {
  OutputText text;
  // Exactly two spaces after the line feed match a top-level member, not a deeper one with the
  // same key.
  const std::string member = fmt::format("\n  \"{}\": []", list.key);
  const std::size_t at = pretty.find(member);
  if (at == std::string::npos || list.pretty_items.empty()) {
    text.append(std::move(pretty) + "\n");
    return text;
  }
  // One before the end of the match is the closing bracket, so the items go in after "[" and "]"
  // moves to its own line.
  const std::size_t inside = at + member.size() - 1;
  text.append(pretty.substr(0, inside));
  list.pretty_items.borrow_into(text);
  text.append("\n  " + pretty.substr(inside) + "\n");
  return text;
}

void drop_empty_actions(json::Value& value) {
  if (json::Array* items = value.if_array()) {
    std::ranges::for_each(*items, drop_empty_actions);
    return;
  }
  json::Object* members = value.if_object();
  if (members == nullptr) {
    return;
  }
  // An object left without members by this stays in its parent.
  std::erase_if(*members, is_empty_actions);
  for (json::Member& member : *members) {
    drop_empty_actions(member.value);
  }
}

}  // namespace fenwold::output
