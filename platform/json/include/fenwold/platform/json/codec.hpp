#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/token_reader.hpp"
#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// The JSON form of T. A specialisation provides
//   static Value write(const T&);
//   static std::expected<T, DecodeError> read(const Value&, ReadPath);
// where read may also take the value alone when the path does not matter.
// Built in: bool, the integer types, double, std::string, Value,
// std::optional<T>, std::vector<T>, and every type with a RecordSchema
// (record.hpp).
template <class T>
struct Codec;

// Reads `value` with the codec C, whichever of the two read forms it has.
template <class C, class T>
std::expected<T, DecodeError> read_with(const Value& value, ReadPath path) {
  if constexpr (requires { C::read(value, path); }) {
    return C::read(value, path);
  } else {
    return C::read(value);
  }
}

// Reads the next value of `reader` (inside `depth` arrays and objects) as a
// T with the codec C, straight from the tokens where C has
//   static std::optional<T> read_tokens(TokenReader&, std::size_t depth);
// and through a tree of that one value otherwise. Nothing means the text
// or the value was refused, for whatever reason: from_json then reads the
// whole text again through a tree to name the failure. A token reader may
// thus refuse more than read() does, but what it accepts must be what
// read() gives on the text path.
template <class C, class T>
std::optional<T> read_tokens_with(TokenReader& reader, std::size_t depth);

// The next value of `reader` as a tree, read as a T with C's read().
template <class C, class T>
std::optional<T> read_tree_of_tokens(TokenReader& reader, std::size_t depth) {
  Value value;
  if (!reader.read_value(value, depth)) {
    return std::nullopt;
  }
  auto decoded = read_with<C, T>(value, ReadPath::text);
  if (!decoded) {
    return std::nullopt;
  }
  return std::optional<T>(std::move(*decoded));
}

template <class C, class T>
std::optional<T> read_tokens_with(TokenReader& reader, std::size_t depth) {
  if constexpr (requires { C::read_tokens(reader, depth); }) {
    return C::read_tokens(reader, depth);
  } else {
    return read_tree_of_tokens<C, T>(reader, depth);
  }
}

// The string token at `reader` read with `parse` (text → std::expected);
// nothing for any other token, a syntax error or a refused text.
template <class Parse>
auto read_parsed_string_token(TokenReader& reader, Parse parse)
    -> std::optional<typename decltype(parse(std::string_view()))::value_type> {
  if (reader.peek() != '"') {
    return std::nullopt;
  }
  std::string scratch;
  std::string_view content;
  if (!reader.read_string(scratch, content)) {
    return std::nullopt;
  }
  auto parsed = parse(content);
  if (!parsed) {
    return std::nullopt;
  }
  return std::move(*parsed);
}

// The decoded value passed through `convert`, or the failure unchanged
// (std::expected::transform, which g++ 12 lacks).
template <class T, class Convert>
auto convert_decoded(std::expected<T, DecodeError>&& decoded, Convert&& convert)
    -> std::expected<decltype(convert(std::move(*decoded))), DecodeError> {
  if (!decoded) {
    return std::unexpected(std::move(decoded).error());
  }
  return convert(std::move(*decoded));
}

template <class T>
Value encode(const T& item) {
  return Codec<T>::write(item);
}

// Reads a T from `value`; errors are named at the positions the value
// carries.
template <class T>
std::expected<T, DecodeError> decode(const Value& value,
                                     ReadPath path = ReadPath::buffered) {
  return read_with<Codec<T>, T>(value, path);
}

template <>
struct Codec<bool> {
  static Value write(bool flag) { return Value(flag); }
  // "invalid type: {found}, expected a boolean" for anything but a boolean.
  static std::expected<bool, DecodeError> read(const Value& value);
};

template <>
struct Codec<double> {
  static Value write(double number) { return Value(number); }
  // Any JSON number; else "invalid type: {found}, expected f64".
  static std::expected<double, DecodeError> read(const Value& value);
};

template <>
struct Codec<std::string> {
  static Value write(const std::string& text) { return Value(text); }
  // "invalid type: {found}, expected a string" for anything but a string.
  static std::expected<std::string, DecodeError> read(const Value& value);
  static std::optional<std::string> read_tokens(TokenReader& reader, std::size_t) {
    return read_parsed_string_token(reader, [](std::string_view text) {
      return std::expected<std::string, DecodeError>(std::string(text));
    });
  }
};

// Any value, kept as it is.
template <>
struct Codec<Value> {
  static Value write(const Value& value) { return value; }
  static std::expected<Value, DecodeError> read(const Value& value) {
    return value;
  }
};

// Range checks behind the integer codecs: a JSON integer within the bounds,
// else "invalid value: integer `{n}`, expected {name}"; a value of another
// kind gives "invalid type: {found}, expected {name}".
std::expected<std::uint64_t, DecodeError> read_unsigned(const Value& value,
                                                        std::uint64_t max,
                                                        std::string_view name);
std::expected<std::int64_t, DecodeError> read_signed(const Value& value,
                                                     std::int64_t min,
                                                     std::int64_t max,
                                                     std::string_view name);

template <class I>
concept JsonInteger = std::integral<I> && !std::same_as<I, bool> &&
                      !std::same_as<I, char> && !std::same_as<I, char8_t> &&
                      !std::same_as<I, char16_t> && !std::same_as<I, char32_t> &&
                      !std::same_as<I, wchar_t>;

// "u8", "u16", "u32", "u64", "i8", "i16", "i32" or "i64".
template <JsonInteger I>
constexpr std::string_view integer_type_name() {
  constexpr std::array<std::string_view, 4> unsigned_names{"u8", "u16", "u32",
                                                           "u64"};
  constexpr std::array<std::string_view, 4> signed_names{"i8", "i16", "i32",
                                                         "i64"};
  constexpr std::size_t width_index = std::bit_width(sizeof(I)) - 1;
  return std::signed_integral<I> ? signed_names[width_index]
                                 : unsigned_names[width_index];
}

template <JsonInteger I>
struct Codec<I> {
  static Value write(I number) { return Value(number); }
  static std::expected<I, DecodeError> read(const Value& value) {
    constexpr std::string_view name = integer_type_name<I>();
    if constexpr (std::unsigned_integral<I>) {
      return convert_decoded(
          read_unsigned(value, std::numeric_limits<I>::max(), name),
          [](std::uint64_t number) { return static_cast<I>(number); });
    } else {
      return convert_decoded(
          read_signed(value, std::numeric_limits<I>::min(),
                      std::numeric_limits<I>::max(), name),
          [](std::int64_t number) { return static_cast<I>(number); });
    }
  }
};

// Null is absent; any other value is read as T. Absent is written as null.
template <class T>
struct Codec<std::optional<T>> {
  static Value write(const std::optional<T>& item) {
    return item ? encode(*item) : Value();
  }
  static std::expected<std::optional<T>, DecodeError> read(const Value& value,
                                                           ReadPath path) {
    if (value.is_null()) {
      return std::optional<T>();
    }
    return convert_decoded(decode<T>(value, path), [](T inner) {
      return std::optional<T>(std::move(inner));
    });
  }
  static std::optional<std::optional<T>> read_tokens(TokenReader& reader,
                                                     std::size_t depth) {
    if (reader.peek() == 'n') {
      Value null;
      if (!reader.read_value(null, depth)) {
        return std::nullopt;
      }
      // Built in place: g++ 12 at -O3 takes a copied empty optional for a
      // read of its uninitialised payload.
      return std::optional<std::optional<T>>(std::in_place);
    }
    auto inner = read_tokens_with<Codec<T>, T>(reader, depth);
    if (!inner) {
      return std::nullopt;
    }
    return std::optional<T>(std::move(*inner));
  }
};

// A JSON array, each element read as T with ElementCodec in order; the
// first failing element fails the whole list. Anything else: "invalid type:
// {found}, expected a sequence".
template <class T, class ElementCodec = Codec<T>>
struct ListCodec {
  static Value write(const std::vector<T>& items) {
    Array values;
    values.reserve(items.size());
    for (const T& item : items) {
      values.push_back(ElementCodec::write(item));
    }
    return Value(std::move(values));
  }
  static std::expected<std::vector<T>, DecodeError> read(const Value& value,
                                                         ReadPath path) {
    const Array* values = value.if_array();
    if (values == nullptr) {
      return std::unexpected(invalid_type(value, "a sequence"));
    }
    std::vector<T> items;
    items.reserve(values->size());
    for (const Value& element : *values) {
      auto item = read_with<ElementCodec, T>(element, path);
      if (!item) {
        return std::unexpected(std::move(item).error());
      }
      items.push_back(std::move(*item));
    }
    return items;
  }
  static std::optional<std::vector<T>> read_tokens(TokenReader& reader,
                                                   std::size_t depth) {
    if (reader.peek() != '[' || !reader.open_level(depth)) {
      return std::nullopt;
    }
    std::vector<T> items;
    for (int next = reader.peek(); next != ']';) {
      auto item = read_tokens_with<ElementCodec, T>(reader, depth + 1);
      if (!item) {
        return std::nullopt;
      }
      items.push_back(std::move(*item));
      next = reader.peek();
      if (next == ']') {
        break;
      }
      if (next != ',') {
        return std::nullopt;
      }
      reader.skip();
      if (reader.peek() == ']') {
        return std::nullopt;  // A trailing comma
      }
    }
    reader.skip();
    return items;
  }
};

template <class T>
struct Codec<std::vector<T>> : ListCodec<T> {};

}  // namespace fenwold::platform::json
