#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/field_list.hpp"
#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// One line of a record's field table: the key, the member it fills and how.
// A std::optional member is optional (a missing key or null is absent); any
// other member is required unless or_default() makes a missing key give
// Member{}. The member is read and written with FieldCodec.
template <class Record, class Member, class FieldCodec = Codec<Member>,
          std::size_t AliasCount = 0>
struct Field {
  using record_type = Record;
  using member_type = Member;
  using codec = FieldCodec;
  static constexpr bool optional = IsOptional<Member>::value;

  std::string_view key;
  Member Record::*member;
  std::array<std::string_view, AliasCount> aliases{};  // Also read as key
  bool defaulted = false;         // A missing key gives Member{}
  bool omit_when_absent = false;  // An absent optional is left out, not null
  bool omit_when_empty = false;   // An empty list is left out

  // Further keys the reader takes for this field; a repeated field is still
  // reported by its main key.
  template <class... Names>
  constexpr Field<Record, Member, FieldCodec, AliasCount + sizeof...(Names)>
  also(Names... names) const {
    Field<Record, Member, FieldCodec, AliasCount + sizeof...(Names)> wider{
        key, member, {}, defaulted, omit_when_absent, omit_when_empty};
    std::size_t next = 0;
    for (std::string_view alias : aliases) {
      wider.aliases[next++] = alias;
    }
    ((wider.aliases[next++] = std::string_view(names)), ...);
    return wider;
  }

  // A missing key (in the array form: a missing value) gives Member{}.
  constexpr Field or_default() const {
    Field changed = *this;
    changed.defaulted = true;
    return changed;
  }

  // Writers leave the key out when the optional member is absent.
  constexpr Field omit_if_absent() const
    requires optional
  {
    Field changed = *this;
    changed.omit_when_absent = true;
    return changed;
  }

  // Writers leave the key out when the list member is empty; a reader
  // still needs or_default() to take the missing key as an empty list.
  constexpr Field omit_if_empty() const
    requires requires(const Member& list) { list.empty(); }
  {
    Field changed = *this;
    changed.omit_when_empty = true;
    return changed;
  }

  // Reads and writes this one member with C instead of Codec<Member>.
  template <class C>
  constexpr Field<Record, Member, C, AliasCount> with() const {
    return {key, member, aliases, defaulted, omit_when_absent, omit_when_empty};
  }

  constexpr bool answers_to(std::string_view name) const {
    if (name == key) {
      return true;
    }
    for (std::string_view alias : aliases) {
      if (name == alias) {
        return true;
      }
    }
    return false;
  }
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view key,
                                      Member Record::*member) {
  return {key, member};
}

// The field table of a record, specialised once per record type:
//   template <> struct RecordSchema<FenwoldCoreMoney> {
//     static constexpr std::string_view name = "FenwoldCoreMoney";
//     static constexpr FieldList fields{
//         field("amount", &FenwoldCoreMoney::amount),
//         field("currency", &FenwoldCoreMoney::currency)};
//   };
// Optional members of the specialisation:
//   static constexpr std::string_view expecting = "struct variant X::Y";
//     replaces "struct {name}" in the messages;
//   static constexpr bool closed = true;
//     refuses keys outside the table with "unknown field";
//   static constexpr bool object_only = true;
//     refuses the array form as a value of the wrong type (the data of a
//     struct variant must be an object);
//   static constexpr bool toml_ignores_extra_values = true;
//     on the TOML path, the array form ignores values beyond the fields.
// The record must be default-constructible; fields are listed in
// declaration order, which is the order of writing and of the array form.
template <class T>
struct RecordSchema;

template <class T>
concept Record = requires {
  RecordSchema<T>::name;
  RecordSchema<T>::fields;
};

// The record convention for every type with a RecordSchema.
//
// Reading an object: keys are matched exactly against each field's key and
// aliases; unknown keys are skipped (refused in a closed table); a field met
// twice fails with "duplicate field `{key}`" at the second key; each value
// is read as soon as its key is met; after the object, the first missing
// required field in table order fails with "missing field `{key}`" at the
// object's end.
// Reading an array: the field values in table order, optional ones as null.
// An array ending before a field that is not defaulted fails with "invalid
// length {index}, expected {expecting} with {n} elements" at the array's
// end; more values than fields fail as extra_elements() says, unless the
// table ignores them on the TOML path.
// Any other value: "invalid type: {found}, expected {expecting}".
// Writing: an object with the fields in table order.
template <Record T>
struct Codec<T> {
  static Value write(const T& record) {
    Object members;
    members.reserve(field_count);
    apply_fields(
        [&](const auto&... fields) { (write_field(fields, record, members), ...); },
        RecordSchema<T>::fields);
    return Value(std::move(members));
  }

  static std::expected<T, DecodeError> read(const Value& value, ReadPath path) {
    if (const Object* members = value.if_object()) {
      return read_object(*members, value.position(), path);
    }
    if (const Array* items = value.if_array(); items != nullptr && !object_only) {
      return read_array(*items, value.position(), path);
    }
    return std::unexpected(invalid_type(value, expecting()));
  }

  // An object read member by member as read_object() does, the member
  // values straight from the tokens; the array form and any other value
  // go through a tree of that value.
  static std::optional<T> read_tokens(TokenReader& reader, std::size_t depth) {
    if (reader.peek() != '{') {
      return read_tree_of_tokens<Codec, T>(reader, depth);
    }
    if (!reader.open_level(depth)) {
      return std::nullopt;
    }
    T record{};
    std::array<bool, field_count> seen{};
    std::string scratch;
    for (bool first = true; reader.peek() != '}'; first = false) {
      std::string_view key;
      if (!reader.read_member_key(first, scratch, key)) {
        return std::nullopt;
      }
      const std::size_t index = field_index(key);
      if (index == field_count) {
        Value skipped;
        if (closed || !reader.read_value(skipped, depth + 1)) {
          return std::nullopt;
        }
        continue;
      }
      if (seen[index]) {
        return std::nullopt;
      }
      seen[index] = true;
      bool read = false;
      on_field(index, [&](const auto& field) -> FieldError {
        using F = std::remove_cvref_t<decltype(field)>;
        auto item = read_tokens_with<typename F::codec, typename F::member_type>(reader, depth + 1);
        if (item) {
          record.*field.member = std::move(*item);
          read = true;
        }
        return std::nullopt;
      });
      if (!read) {
        return std::nullopt;
      }
    }
    reader.skip();
    if (fill_unseen(record, seen, Position{})) {
      return std::nullopt;
    }
    return record;
  }

  // "struct {name}", or the schema's own expecting text.
  static std::string expecting() {
    if constexpr (requires { RecordSchema<T>::expecting; }) {
      return std::string(RecordSchema<T>::expecting);
    } else {
      return "struct " + std::string(RecordSchema<T>::name);
    }
  }

 private:
  static constexpr std::size_t field_count =
      field_count_v<std::remove_cvref_t<decltype(RecordSchema<T>::fields)>>;

  static constexpr bool closed = [] {
    if constexpr (requires { RecordSchema<T>::closed; }) {
      return RecordSchema<T>::closed;
    } else {
      return false;
    }
  }();

  static constexpr bool object_only = [] {
    if constexpr (requires { RecordSchema<T>::object_only; }) {
      return RecordSchema<T>::object_only;
    } else {
      return false;
    }
  }();

  static constexpr bool toml_ignores_extra_values = [] {
    if constexpr (requires { RecordSchema<T>::toml_ignores_extra_values; }) {
      return RecordSchema<T>::toml_ignores_extra_values;
    } else {
      return false;
    }
  }();

  static constexpr std::array<std::string_view, field_count> keys =
      apply_fields(
          [](const auto&... fields) {
            return std::array<std::string_view, field_count>{fields.key...};
          },
          RecordSchema<T>::fields);

  using FieldError = std::optional<DecodeError>;

  template <class F>
  static void write_field(const F& field, const T& record, Object& members) {
    const auto& item = record.*field.member;
    if constexpr (F::optional) {
      if (field.omit_when_absent && !item) {
        return;
      }
    }
    if constexpr (requires { item.empty(); }) {
      if (field.omit_when_empty && item.empty()) {
        return;
      }
    }
    members.push_back(
        Member{std::string(field.key), F::codec::write(item), Position{}});
  }

  template <class F>
  static FieldError read_field(const F& field, T& record, const Value& value,
                               ReadPath path) {
    auto item = read_with<typename F::codec, typename F::member_type>(value, path);
    if (!item) {
      return std::move(item).error();
    }
    record.*field.member = std::move(*item);
    return std::nullopt;
  }

  // Runs `action` on the field with this index.
  template <class Action>
  static FieldError on_field(std::size_t index, Action&& action) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      FieldError error;
      (void)((index == I ? (error = action(field_at<I>(RecordSchema<T>::fields)), true)
                         : false) ||
             ...);
      return error;
    }(std::make_index_sequence<field_count>{});
  }

  // The index of the field answering to `key`, or field_count.
  static std::size_t field_index(std::string_view key) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      std::size_t found = field_count;
      (void)((field_at<I>(RecordSchema<T>::fields).answers_to(key) ? (found = I, true)
                                                                   : false) ||
             ...);
      return found;
    }(std::make_index_sequence<field_count>{});
  }

  static std::expected<T, DecodeError> read_object(const Object& members,
                                                   Position end,
                                                   ReadPath path) {
    T record{};
    std::array<bool, field_count> seen{};
    for (const Member& member : members) {
      const std::size_t index = field_index(member.key);
      if (index == field_count) {
        if (closed) {
          return std::unexpected(
              unknown_field(member.key, keys, member.key_position));
        }
        continue;
      }
      if (seen[index]) {
        return std::unexpected(duplicate_field(keys[index], member.key_position));
      }
      seen[index] = true;
      FieldError error = on_field(index, [&](const auto& field) {
        return read_field(field, record, member.value, path);
      });
      if (error) {
        return std::unexpected(std::move(*error));
      }
    }
    if (FieldError error = fill_unseen(record, seen, end)) {
      return std::unexpected(std::move(*error));
    }
    return record;
  }

  // Gives the fields not met their defaults; the first required one fails
  // with "missing field" at the object's `end`.
  static FieldError fill_unseen(T& record, const std::array<bool, field_count>& seen,
                                Position end) {
    for (std::size_t index = 0; index < field_count; ++index) {
      if (seen[index]) {
        continue;
      }
      FieldError error = on_field(index, [&](const auto& field) -> FieldError {
        using F = std::remove_cvref_t<decltype(field)>;
        if (!F::optional && !field.defaulted) {
          return missing_field(field.key, end);
        }
        record.*field.member = typename F::member_type{};
        return std::nullopt;
      });
      if (error) {
        return error;
      }
    }
    return std::nullopt;
  }

  static std::expected<T, DecodeError> read_array(const Array& items,
                                                  Position end, ReadPath path) {
    T record{};
    for (std::size_t index = 0; index < field_count; ++index) {
      FieldError error = on_field(index, [&](const auto& field) -> FieldError {
        using F = std::remove_cvref_t<decltype(field)>;
        if (index < items.size()) {
          return read_field(field, record, items[index], path);
        }
        if (!field.defaulted) {
          return invalid_length(index, with_element_count(expecting(), field_count),
                                end);
        }
        record.*field.member = typename F::member_type{};
        return std::nullopt;
      });
      if (error) {
        return std::unexpected(std::move(*error));
      }
    }
    if (items.size() > field_count && !(path == ReadPath::toml && toml_ignores_extra_values)) {
      return std::unexpected(extra_elements(items, field_count, end, path));
    }
    return record;
  }
};

}  // namespace fenwold::platform::json
