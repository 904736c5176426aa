/*
 * Writes a value as JSON by recursing over its type: append_value picks a branch at compile time,
 * and arrays and records come back to it for each element or field, one level deeper. All calls
 * append to the same string, so the text grows in output order. The depth they hand down serves
 * only to indent the pretty layout.
 */
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fenwold/platform/json/float_text.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "fenwold/platform/json/writer.hpp"

// JSON text of a record written straight from its field table, for results
// too many to build as JSON values first: the text is the one the view's
// JSON value would give through write_compact or write_pretty with
// Escapes::Shown, empty `actions` lists left out. Every field must use its
// type's own codec.
namespace fenwold::output::json_text {

enum class Layout { Compact, Pretty };

// Declared ahead of the helpers because the recursion is mutual: they call it for elements and
// fields, and its definition calls them.
template <class T>
void append_value(std::string& out, const T& value, Layout layout, std::size_t depth);

namespace detail {

namespace json = platform::json;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Compact layout adds nothing here, so callers need no layout test of their own. In pretty layout,
// depth 2 gives a line feed and four blanks.
inline void new_line(std::string& out, Layout layout, std::size_t depth) {
  if (layout == Layout::Pretty) {
    out += '\n';
    out.append(2 * depth, ' ');
  }
}

template <class T>
void append_array(std::string& out, const std::vector<T>& items, Layout layout,
                  std::size_t depth) {
  out += '[';
  for (std::size_t at = 0; at < items.size(); ++at) {
    if (at > 0) {
      out += ',';
    }
    new_line(out, layout, depth + 1);
    append_value(out, items[at], layout, depth + 1);
  }
  // An empty array stays "[]" in both layouts; otherwise the bracket returns to the depth of the
  // array itself, one level above its items.
  if (!items.empty()) {
    new_line(out, layout, depth);
  }
  out += ']';
}

// Whether the writers leave the field of `record` out.
template <class F, class T>
bool omitted(const F& field, const T& record) {
  const auto& item = record.*field.member;
  // An absent optional whose field does not set omit_when_absent is kept, and append_value then
  // writes it as null.
  if constexpr (F::optional) {
    return field.omit_when_absent && !item;
  } else if constexpr (IsVector<typename F::member_type>::value) {
    return item.empty() && (field.omit_when_empty || field.key == "actions");
  } else {
    return false;
  }
}

template <class T>
void append_record(std::string& out, const T& record, Layout layout, std::size_t depth) {
  out += '{';
  bool first = true;
  const auto append_field = [&](const auto& field) {
    using F = std::remove_cvref_t<decltype(field)>;
    // Such a codec could write something other than the member's plain text, so the build stops
    // here instead of letting the two forms differ.
    static_assert(std::is_same_v<typename F::codec, json::Codec<typename F::member_type>>,
                  "a field with a codec of its own has no direct text");
    if (omitted(field, record)) {
      return;
    }
    // The comma depends on what has been written, not on the field's position: when the first
    // field is omitted, the second starts the object without one.
    if (!first) {
      out += ',';
    }
    first = false;
    new_line(out, layout, depth + 1);
    json::append_string(out, field.key, json::Escapes::Shown);
    out += layout == Layout::Pretty ? ": " : ":";
    append_value(out, record.*field.member, layout, depth + 1);
  };
  // The fold runs left to right, so keys come out in the order of the schema's fields.
  json::apply_fields([&](const auto&... fields) { (append_field(fields), ...); },
                     json::RecordSchema<T>::fields);
  if (!first) {
    new_line(out, layout, depth);
  }
  out += '}';
}

}  // namespace detail

// Appends `value`, standing `depth` containers deep, as JSON text.
template <class T>
void append_value(std::string& out, const T& value, Layout layout, std::size_t depth) {
  // The order of the tests matters: bool is also std::integral, so it has to be caught before the
  // number branch.
  if constexpr (std::is_same_v<T, std::string>) {
    platform::json::append_string(out, value, platform::json::Escapes::Shown);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::integral<T>) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion fits
    // and `error` needs no check.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
  } else if constexpr (std::is_same_v<T, double>) {
    // JSON has no number for NaN or the infinities.
    out += std::isfinite(value) ? platform::json::float_text(value) : "null";
  } else if constexpr (requires { platform::json::Codec<T>::words; }) {
    platform::json::append_string(out, platform::json::word_of(value),
                                   platform::json::Escapes::Shown);
  } else if constexpr (requires { value.has_value(); }) {
    if (value) {
      // An optional is no container, so the depth stays the same.
      append_value(out, *value, layout, depth);
    } else {
      out += "null";
    }
  } else if constexpr (detail::IsVector<T>::value) {
    detail::append_array(out, value, layout, depth);
  } else {
    static_assert(platform::json::Record<T>, "no direct JSON text for this type");
    detail::append_record(out, value, layout, depth);
  }
}

}  // namespace fenwold::output::json_text
