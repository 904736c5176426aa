#include "output/json_output.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <variant>

#include "fenwold/platform/json/writer.hpp"
#include "output/alternative_forms.hpp"

namespace fenwold::render {
namespace {

namespace json = platform::json;
using domain::RuntimeError;

bool is_empty_actions(const json::Member& member) {
  const json::Array* items = member.value.if_array();
  return member.key == "actions" && items != nullptr && items->empty();
}

Rendered write_as(OutputWriter& writer, std::string_view text, RuntimeError::Kind kind) {
  if (auto written = writer.write(text); !written) {
    return std::unexpected(RuntimeError::wrap(kind, written.error().message()));
  }
  return {};
}

template <class Alternative>
concept HasItems = requires(const typename Alternative::view_type& view) {
  AlternativeForm<Alternative>::items(view);
};

template <class Alternative>
Rendered write_items(OutputWriter& writer, const Alternative& chosen) {
  if constexpr (HasItems<Alternative>) {
    for (const auto& item : AlternativeForm<Alternative>::items(chosen.view)) {
      Rendered step =
          write_as(writer, json::write_compact(view_json(item)), RuntimeError::Kind::Json);
      if (step) step = write_as(writer, "\n", RuntimeError::Kind::Io);
      if (!step) {
        return step;
      }
    }
    return {};
  } else {
    return std::unexpected(RuntimeError::message(fmt::format(
        "`{}` does not support --ndjson", AlternativeForm<Alternative>::command_name)));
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

Rendered render_json_to(OutputWriter& writer, const domain::CommandOutput& output) {
  const std::string text = std::visit(
      [](const auto& chosen) { return json::write_pretty(view_json(chosen.view)); },
      output.result);
  Rendered step = write_as(writer, text, RuntimeError::Kind::Json);
  if (step) step = write_as(writer, "\n", RuntimeError::Kind::Io);
  return step;
}

Rendered render_ndjson_to(OutputWriter& writer, const domain::CommandOutput& output) {
  return std::visit([&](const auto& chosen) { return write_items(writer, chosen); },
                    output.result);
}

}  // namespace fenwold::render
