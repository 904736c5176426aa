/*
 * Turns a JSON value tree into the text of a TOML document, appending to one buffer in a
 * depth-first walk. Each member is first given a placement: nulls are dropped, plain values become
 * lines under the current header, and objects or arrays of objects become sections of their own,
 * which recurse into the same steps. Below a plain value everything is written inline, apart from
 * lists the options ask to spread. The first failure stops the walk and is passed up with the raw
 * key path, so a caller gets either the whole text or an error.
 */
#include "fenwold/platform/toml/writer.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "fenwold/platform/text/utf8.hpp"
#include "toml_text.hpp"

namespace fenwold::platform::toml {
namespace {

// Where a member of a table goes in the text.
enum class Placement {
  left_out,         // A null: TOML has none, so the key is not written
  line,             // key = value
  table,            // [path]
  array_of_tables,  // [[path]], once per element
};

// Decides both which pass of `body` writes a member and whether its parent needs a header. An
// empty array must count as a line, since `all_of` holds for it and an array of tables without
// elements would leave no trace in the text. An array mixing objects with other values is a line
// too, its objects written as inline tables.
Placement placement_of(const json::Value& value) {
  if (value.is_null()) {
    return Placement::left_out;
  }
  if (value.if_object() != nullptr) {
    return Placement::table;
  }
  const json::Array* items = value.if_array();
  if (items != nullptr && !items->empty() &&
      std::all_of(items->begin(), items->end(),
                  [](const json::Value& item) { return item.if_object() != nullptr; })) {
    return Placement::array_of_tables;
  }
  return Placement::line;
}

// The dotted key of a value: the raw keys for messages, the written keys
// for headers.
struct KeyPath {
  std::string raw;
  std::string written;

  // The separator is chosen by `written` because only the root has that empty: an empty key is
  // written as "" in quotes, so a child `a` below it still gets its dot. From the root, `a` and
  // then `b c` give raw `a.b c` and written `a."b c"`.
  KeyPath then(std::string_view key) const {
    const std::string separator = written.empty() ? "" : ".";
    return {raw + separator + std::string(key),
            written + separator + key_text(key)};
  }
};

using Failure = std::optional<WriteError>;

bool has_plain_values(const json::Object& members) {
  return std::any_of(members.begin(), members.end(), [](const json::Member& member) {
    return placement_of(member.value) == Placement::line;
  });
}

bool has_sections(const json::Object& members) {
  return std::any_of(members.begin(), members.end(), [](const json::Member& member) {
    const Placement placement = placement_of(member.value);
    return placement == Placement::table || placement == Placement::array_of_tables;
  });
}

class DocumentWriter {
 public:
  explicit DocumentWriter(WriteOptions options) : options_(options) {}

  // The plain values of a table, then its sections.
  Failure body(const json::Object& members, const KeyPath& path) {
    // Lines come before sections because a `key = value` after a header belongs to that header's
    // table. With a table `t` followed by a number `n`, `n` is written first and [t] after it;
    // within each group the members keep their order.
    for (const json::Member& member : members) {
      if (placement_of(member.value) != Placement::line) {
        continue;
      }
      const KeyPath member_path = path.then(member.key);
      if (Failure failure = check_key(member.key, member_path)) {
        return failure;
      }
      std::string value;
      const json::Array* items = member.value.if_array();
      const Failure failure = options_.spread_lists && items != nullptr
                                  ? list_value(*items, member_path, value)
                                  : inline_value(member.value, member_path, value);
      if (failure) {
        return failure;
      }
      text_ += key_text(member.key) + " = " + value + "\n";
    }
    // Nulls and plain values pass through `section` without effect.
    for (const json::Member& member : members) {
      if (Failure failure = section(member, path.then(member.key))) {
        return failure;
      }
    }
    return std::nullopt;
  }

  // Moves the buffer out, so it is called once, after `body` has succeeded.
  std::string take_text() { return std::move(text_); }

 private:
  Failure table(const json::Object& members, const KeyPath& path,
                std::string_view open, std::string_view close) {
    // A header may be left out only if a section below implies the table: `a` holding just table
    // `b` needs no more than [a.b]. An empty table, or one with only nulls, keeps its header or it
    // would vanish, and "[[" is always written because it starts a new element.
    if (options_.implicit_parent_tables && open == "[" && !has_plain_values(members) &&
        has_sections(members)) {
      return body(members, path);
    }
    // A blank line parts sections, but none opens the document.
    text_ += text_.empty() ? "" : "\n";
    text_ += std::string(open) + path.written + std::string(close) + "\n";
    return body(members, path);
  }

  Failure section(const json::Member& member, const KeyPath& path) {
    const Placement placement = placement_of(member.value);
    if (placement != Placement::table && placement != Placement::array_of_tables) {
      return std::nullopt;
    }
    if (Failure failure = check_key(member.key, path)) {
      return failure;
    }
    if (placement == Placement::table) {
      return table(*member.value.if_object(), path, "[", "]");
    }
    // Each element is written with its own subsections before the next [[path]], since TOML
    // attaches a [path.sub] header to the latest element.
    for (const json::Value& element : *member.value.if_array()) {
      if (Failure failure = table(*element.if_object(), path, "[[", "]]")) {
        return failure;
      }
    }
    return std::nullopt;
  }

  static Failure check_key(std::string_view key, const KeyPath& path) {
    if (!text::is_valid_utf8(key)) {
      return WriteError(WriteError::Kind::invalid_utf8, path.raw);
    }
    return std::nullopt;
  }

  // The value as it stands after `key = ` or inside an array or inline
  // table.
  static Failure inline_value(const json::Value& value, const KeyPath& path,
                              std::string& written) {
    switch (value.kind()) {
      case json::Kind::null:
        // Nulls in tables are skipped before this point, so one that arrives here is an array
        // element. Dropping it would shift the elements after it, so it is an error; the path
        // names the array, not the index.
        return WriteError(WriteError::Kind::null_in_array, path.raw);
      case json::Kind::boolean:
        written += *value.if_bool() ? "true" : "false";
        return std::nullopt;
      case json::Kind::integer: {
        const auto number = value.as_i64();
        if (!number) {
          return WriteError(WriteError::Kind::integer_out_of_range, path.raw);
        }
        written += std::to_string(*number);
        return std::nullopt;
      }
      case json::Kind::floating:
        written += float_literal(*value.if_float());
        return std::nullopt;
      case json::Kind::string:
        // Checked first because `basic_string` copies bytes from 0x80 up unchanged.
        if (!text::is_valid_utf8(*value.if_string())) {
          return WriteError(WriteError::Kind::invalid_utf8, path.raw);
        }
        written += basic_string(*value.if_string());
        return std::nullopt;
      case json::Kind::array:
        return inline_array(*value.if_array(), path, written);
      case json::Kind::object:
        return inline_table(*value.if_object(), path, written);
    }
    return std::nullopt;
  }

  static Failure inline_array(const json::Array& items, const KeyPath& path,
                              std::string& written) {
    written += "[";
    for (std::size_t index = 0; index < items.size(); ++index) {
      written += index == 0 ? "" : ", ";
      if (Failure failure = inline_value(items[index], path, written)) {
        return failure;
      }
    }
    written += "]";
    return std::nullopt;
  }

  // Lists of one value or none stay on one line, as [1] or [].
  bool spreads(const json::Array& items) const {
    return options_.spread_lists && items.size() >= 2;
  }

  // A list after `key = `: spread when it has two or more values (one a
  // line, indented by four spaces and followed by a comma), else inline.
  Failure list_value(const json::Array& items, const KeyPath& path, std::string& written) {
    // The values 1 and 2 give "[", then "    1," and "    2," on their own lines, then "]"; TOML
    // allows the comma after the last value.
    const bool spread = spreads(items);
    written += spread ? "[\n" : "[";
    for (std::size_t index = 0; index < items.size(); ++index) {
      written += spread ? "    " : (index == 0 ? "" : ", ");
      if (Failure failure = element_value(items[index], path, written)) {
        return failure;
      }
      written += spread ? ",\n" : "";
    }
    written += "]";
    return std::nullopt;
  }

  // Reached only through `list_value`, so spreading nested lists takes effect only when
  // `spread_lists` is on too. Each nested list is then judged by its own size. Lists within inline
  // tables go through `inline_value` and stay on one line.
  Failure element_value(const json::Value& item, const KeyPath& path, std::string& written) {
    const json::Array* nested = item.if_array();
    if (options_.spread_nested_lists && nested != nullptr) {
      return list_value(*nested, path, written);
    }
    return inline_value(item, path, written);
  }

  static Failure inline_table(const json::Object& members, const KeyPath& path,
                              std::string& written) {
    // The separator also records whether a member has been written, which the first index could
    // not tell once nulls are skipped. Members 1 and 2 give `{ a = 1, b = 2 }`, while a table of
    // nulls leaves the opening "{ " unused and ends as `{}`.
    std::string_view separator = "{ ";
    for (const json::Member& member : members) {
      if (member.value.is_null()) {
        continue;
      }
      const KeyPath member_path = path.then(member.key);
      if (Failure failure = check_key(member.key, member_path)) {
        return failure;
      }
      written += std::string(separator) + key_text(member.key) + " = ";
      if (Failure failure = inline_value(member.value, member_path, written)) {
        return failure;
      }
      separator = ", ";
    }
    written += separator == "{ " ? "{}" : " }";
    return std::nullopt;
  }

  WriteOptions options_;
  std::string text_;
};

}  // namespace

// The root must be an object, as a TOML document is itself a table. It starts with an empty path,
// so top-level keys get no leading dot, and it has no header of its own.
std::expected<std::string, WriteError> write_document(const json::Value& root,
                                                     WriteOptions options) {
  const json::Object* members = root.if_object();
  if (members == nullptr) {
    return std::unexpected(WriteError(WriteError::Kind::not_a_table, ""));
  }
  DocumentWriter writer(options);
  if (Failure failure = writer.body(*members, KeyPath{})) {
    return std::unexpected(std::move(*failure));
  }
  return writer.take_text();
}

}  // namespace fenwold::platform::toml
