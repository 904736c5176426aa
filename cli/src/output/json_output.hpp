#pragma once

#include <fmt/format.h>

#include <concepts>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/result/try.hpp"
#include "output/alternative_form.hpp"
#include "output/output_buffer.hpp"
#include "output/output_text.hpp"
#include "output/output_writer.hpp"
#include "error/runtime_error.hpp"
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

// Writes `text` in one write, so a reader never sees half a document and a
// failure leaves nothing half-written behind; a failed write is
// `error::RuntimeError::Json`.
Rendered write_json_once(OutputWriter& writer, const OutputText& text);

// The pretty view with its streamed list's items put between the brackets
// of the empty list its JSON value holds, and "\n".
OutputText with_streamed_items(std::string pretty, const StreamedList& list);

template <class Alternative>
concept HasItems = requires(const typename Alternative::view_type& view) {
  AlternativeForm<Alternative>::items(view);
};

template <class Alternative>
concept HasStreamedList = requires(const typename Alternative::view_type& view) {
  { AlternativeForm<Alternative>::streamed_list(view) } -> std::same_as<StreamedList>;
};

template <class Alternative>
concept KeepsEmptyActions = AlternativeForm<Alternative>::keeps_empty_actions;

// Printed JSON escapes what a terminal would hide or act on
// (platform::json::Escapes::Shown); the values read back are the same.

// One compact JSON line per item of the alternative's list; fails with
// "`{command}` does not support --ndjson" for an alternative without a
// list, `command` naming the command that ran.
template <class Alternative>
std::expected<OutputText, error::RuntimeError> ndjson_lines(const Alternative& chosen,
                                                     std::string_view command) {
  OutputText text;
  if constexpr (HasStreamedList<Alternative>) {
    AlternativeForm<Alternative>::streamed_list(chosen.view).lines.borrow_into(text);
    return text;
  } else if constexpr (HasItems<Alternative>) {
    std::string lines;
    for (const auto& item : AlternativeForm<Alternative>::items(chosen.view)) {
      lines += platform::json::write_compact(view_json(item), platform::json::Escapes::Shown);
      lines += '\n';
    }
    text.append(std::move(lines));
    return text;
  } else {
    return std::unexpected(error::RuntimeError::message(fmt::format(
        "`{}` does not support --ndjson", command)));
  }
}

// The whole view of the alternative's result, with empty `actions` lists
// left out unless the alternative keeps them.
template <class Alternative>
platform::json::Value alternative_json(const Alternative& chosen) {
  if constexpr (KeepsEmptyActions<Alternative>) {
    return platform::json::Codec<typename Alternative::view_type>::write(chosen.view);
  } else {
    return view_json(chosen.view);
  }
}

// The alternative's view as pretty JSON and "\n".
template <class Alternative>
OutputText pretty_text(const Alternative& chosen) {
  std::string pretty =
      platform::json::write_pretty(alternative_json(chosen), platform::json::Escapes::Shown);
  if constexpr (HasStreamedList<Alternative>) {
    return with_streamed_items(std::move(pretty),
                               AlternativeForm<Alternative>::streamed_list(chosen.view));
  } else {
    OutputText text;
    text.append(std::move(pretty) + "\n");
    return text;
  }
}

// Writes the chosen alternative's view record as pretty JSON and "\n" in
// one write; a failed write is `error::RuntimeError::Json`.
template <class Alternative>
Rendered render_chosen_json_to(OutputWriter& writer, const Alternative& chosen) {
  return write_json_once(writer, pretty_text(chosen));
}

// Writes one compact JSON line per item of the chosen alternative's list,
// all lines in one write; nothing for an empty list. A failed write is
// `error::RuntimeError::Json`. Fails with "`{command}` does not support --ndjson"
// for an alternative without a list, before writing anything.
template <class Alternative>
Rendered render_chosen_ndjson_to(OutputWriter& writer, const Alternative& chosen,
                                 std::string_view command) {
  auto text = ndjson_lines(chosen, command);
  FENWOLD_TRY(text);
  if (text->empty()) {
    return {};
  }
  return write_json_once(writer, *text);
}

// As render_chosen_json_to, for `output`'s result.
template <class Output>
Rendered render_json_to(OutputWriter& writer, const Output& output) {
  return std::visit([&writer](const auto& chosen) { return render_chosen_json_to(writer, chosen); },
                    output.result);
}

// As render_chosen_ndjson_to, for `output`'s result.
template <class Output>
Rendered render_ndjson_to(OutputWriter& writer, const Output& output, std::string_view command) {
  return std::visit(
      [&](const auto& chosen) { return render_chosen_ndjson_to(writer, chosen, command); },
      output.result);
}

}  // namespace fenwold::output
