#pragma once

#include "output/command_output.hpp"
#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/value.hpp"
#include "output/output_buffer.hpp"
#include "output/output_text.hpp"
#include "output/output_writer.hpp"

namespace fenwold::render {

// Leaves out every `actions` member holding an empty list, at any depth.
void drop_empty_actions(platform::json::Value& value);

// The JSON value of a view record: its fields in declaration order, absent
// optional fields and empty `actions` lists left out.
template <class View>
platform::json::Value view_json(const View& view) {
  platform::json::Value value = platform::json::Codec<View>::write(view);
  drop_empty_actions(value);
  return value;
}

// A list of a view written as JSON text while the view was made, for
// lists too long to hold as records: the key of the list among the view's
// own members (the view's JSON value holds an empty list there), its items
// as they stand between the brackets of the pretty view (each after its
// comma, line feed and indentation; no line feed before the closing
// bracket), and its NDJSON lines.
struct StreamedList {
  std::string_view key;
  std::string_view pretty_items;
  std::string_view lines;
};

// Writes the result's view record as pretty JSON and "\n" in one write; a
// failed write is `RuntimeError::Json`.
Rendered render_json_to(OutputWriter& writer, const domain::CommandOutput& output);

// Writes one compact JSON line per item of the result's list, all lines in
// one write; nothing for an empty list. A failed write is
// `RuntimeError::Json`. Fails with "`{name}` does not support --ndjson" for a
// result without a list, before writing anything.
Rendered render_ndjson_to(OutputWriter& writer, const domain::CommandOutput& output);

}  // namespace fenwold::render
