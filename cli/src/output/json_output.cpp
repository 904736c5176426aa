#include "output/json_output.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <variant>

#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/result/try.hpp"
#include "output/alternative_forms.hpp"

namespace fenwold::output {
namespace {

namespace json = platform::json;

bool is_empty_actions(const json::Member& member) {
  const json::Array* items = member.value.if_array();
  return member.key == "actions" && items != nullptr && items->empty();
}

// The whole text goes out in one write, so a reader never sees half a
// document and a failure leaves nothing half-written behind.
Rendered write_once(OutputWriter& writer, const OutputText& text) {
  if (auto written = writer.write_pieces(text.pieces()); !written) {
    return std::unexpected(
        RuntimeError::wrap(RuntimeError::Kind::Json, written.error().message()));
  }
  return {};
}

template <class Alternative>
concept HasItems = requires(const typename Alternative::view_type& view) {
  AlternativeForm<Alternative>::items(view);
};

template <class Alternative>
concept HasStreamedList = requires(const typename Alternative::view_type& view) {
  { AlternativeForm<Alternative>::streamed_list(view) } -> std::same_as<StreamedList>;
};

template <class Alternative>
std::expected<OutputText, RuntimeError> ndjson_lines(const Alternative& chosen) {
  OutputText text;
  if constexpr (HasStreamedList<Alternative>) {
    text.borrow(AlternativeForm<Alternative>::streamed_list(chosen.view).lines);
    return text;
  } else if constexpr (HasItems<Alternative>) {
    std::string lines;
    for (const auto& item : AlternativeForm<Alternative>::items(chosen.view)) {
      lines += json::write_compact(view_json(item));
      lines += '\n';
    }
    text.append(std::move(lines));
    return text;
  } else {
    return std::unexpected(RuntimeError::message(fmt::format(
        "`{}` does not support --ndjson", command_name_of(chosen))));
  }
}

template <class Alternative>
concept KeepsEmptyActions = AlternativeForm<Alternative>::keeps_empty_actions;

// The whole view of the alternative's result, with empty `actions` lists
// left out unless the alternative keeps them.
template <class Alternative>
json::Value alternative_json(const Alternative& chosen) {
  if constexpr (KeepsEmptyActions<Alternative>) {
    return json::Codec<typename Alternative::view_type>::write(chosen.view);
  } else {
    return view_json(chosen.view);
  }
}

// The pretty view with its streamed list's items put between the brackets
// of the empty list its JSON value holds.
OutputText with_streamed_items(std::string pretty, const StreamedList& list) {
  OutputText text;
  const std::string member = fmt::format("\n  \"{}\": []", list.key);
  const std::size_t at = pretty.find(member);
  if (at == std::string::npos || list.pretty_items.empty()) {
    text.append(std::move(pretty) + "\n");
    return text;
  }
  const std::size_t inside = at + member.size() - 1;
  text.append(pretty.substr(0, inside));
  text.borrow(list.pretty_items);
  text.append("\n  " + pretty.substr(inside) + "\n");
  return text;
}

template <class Alternative>
OutputText pretty_text(const Alternative& chosen) {
  std::string pretty = json::write_pretty(alternative_json(chosen));
  if constexpr (HasStreamedList<Alternative>) {
    return with_streamed_items(std::move(pretty),
                               AlternativeForm<Alternative>::streamed_list(chosen.view));
  } else {
    OutputText text;
    text.append(std::move(pretty) + "\n");
    return text;
  }
}

}  // namespace

void drop_empty_actions(json::Value& value) {
  if (json::Array* items = value.if_array()) {
    std::ranges::for_each(*items, drop_empty_actions);
    return;
  }
  json::Object* members = value.if_object();
  if (members == nullptr) {
    return;
  }
  std::erase_if(*members, is_empty_actions);
  for (json::Member& member : *members) {
    drop_empty_actions(member.value);
  }
}

Rendered render_json_to(OutputWriter& writer, const CommandOutput& output) {
  const OutputText text =
      std::visit([](const auto& chosen) { return pretty_text(chosen); }, output.result);
  return write_once(writer, text);
}

Rendered render_ndjson_to(OutputWriter& writer, const CommandOutput& output) {
  auto text = std::visit([](const auto& chosen) { return ndjson_lines(chosen); }, output.result);
  FENWOLD_TRY(text);
  if (text->empty()) {
    return {};
  }
  return write_once(writer, *text);
}

}  // namespace fenwold::output
