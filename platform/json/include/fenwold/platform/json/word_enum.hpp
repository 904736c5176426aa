#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/json/variant_names.hpp"

namespace fenwold::platform::json {

// One row of an enumeration's word table: an enumerator and the word it is
// written as.
template <class E>
  requires std::is_enum_v<E>
struct EnumWord {
  E value;
  std::string_view word;
};

// A word table: one row for each enumerator of E.
template <class E, std::size_t N>
using EnumWords = std::array<EnumWord<E>, N>;

// True when no enumerator and no word has two rows; a table states this
// with a static_assert beside it.
template <class E, std::size_t N>
constexpr bool rows_are_distinct(const EnumWords<E, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (table[i].value == table[j].value || table[i].word == table[j].word) {
        return false;
      }
    }
  }
  return true;
}

// The word of `value` in `table`. `table` must have a row for `value`.
template <class E, std::size_t N>
constexpr std::string_view word_of(const EnumWords<E, N>& table, E value) {
  const auto row = std::find_if(table.begin(), table.end(),
                                [value](const EnumWord<E>& each) { return each.value == value; });
  return row == table.end() ? std::string_view() : row->word;
}

// The words of `Table` in its order, for the reading side.
template <const auto& Table>
inline constexpr auto table_words = [] {
  std::array<std::string_view, Table.size()> words{};
  std::transform(Table.begin(), Table.end(), words.begin(),
                 [](const auto& row) { return row.word; });
  return words;
}();

// The codec of an enumeration written as its word in `Table`, a constant
// EnumWords with static storage:
//   enum class LocalInitState { initialized, ready };
//   inline constexpr EnumWords<LocalInitState, 2> local_init_state_words{{
//       {LocalInitState::initialized, "initialized"},
//       {LocalInitState::ready, "ready"}}};
//   template <> struct Codec<LocalInitState>
//       : WordEnumCodec<LocalInitState, local_init_state_words> {};
// Reading takes what read_variant_name takes, with the table's words as the
// names.
template <class E, const auto& Table>
  requires std::is_enum_v<E>
struct WordEnumCodec {
  static constexpr const auto& words = Table;
  static Value write(E item) { return Value(std::string(word_of(Table, item))); }
  static std::expected<E, DecodeError> read(const Value& value) {
    return convert_decoded(read_variant_name(value, table_words<Table>),
                           [](std::size_t index) { return Table[index].value; });
  }
};

// The word of `value` in the table of its codec, for the human forms.
template <class E>
  requires requires { Codec<E>::words; }
constexpr std::string_view word_of(E value) {
  return word_of(Codec<E>::words, value);
}

}  // namespace fenwold::platform::json
