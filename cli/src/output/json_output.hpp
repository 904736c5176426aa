#pragma once

#include "output/command_output.hpp"
#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/value.hpp"
#include "output/output_buffer.hpp"
#include "output/output_text.hpp"
#include "output/output_writer.hpp"
#include "output/streamed_list.hpp"

namespace fenwold::output {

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

// Writes the result's view record as pretty JSON and "\n" in one write; a
// failed write is `RuntimeError::Json`.
Rendered render_json_to(OutputWriter& writer, const CommandOutput& output);

// Writes one compact JSON line per item of the result's list, all lines in
// one write; nothing for an empty list. A failed write is
// `RuntimeError::Json`. Fails with "`{name}` does not support --ndjson" for a
// result without a list, before writing anything.
Rendered render_ndjson_to(OutputWriter& writer, const CommandOutput& output);

}  // namespace fenwold::output
