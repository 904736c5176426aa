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
#include "fenwold/platform/json/enumerators.hpp"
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

// A failing check of a word table calls one of these. They are not
// constexpr, so the table does not compile, and the compiler's error names
// the fault.
void word_table_repeats_an_enumerator_or_a_word();
void word_table_has_a_row_for_no_enumerator();

// A word table: one row for each enumerator of E, in the table's order. A
// table with more or fewer rows than E has enumerators, that repeats an
// enumerator or a word, or that has a row for a value that names no
// enumerator does not compile; so N distinct rows cover every enumerator.
template <class E, std::size_t N>
  requires std::is_scoped_enum_v<E>
class EnumWords {
  static_assert(N == enumerator_count<E>, "a word table has one row for each enumerator");

 public:
  consteval EnumWords(const EnumWord<E> (&rows)[N]) : rows_(std::to_array(rows)) {
    for (std::size_t i = 0; i < N; ++i) {
      if (!is_enumerator(rows_[i].value)) {
        word_table_has_a_row_for_no_enumerator();
      }
      for (std::size_t j = i + 1; j < N; ++j) {
        if (rows_[i].value == rows_[j].value || rows_[i].word == rows_[j].word) {
          word_table_repeats_an_enumerator_or_a_word();
        }
      }
    }
  }

  static constexpr std::size_t size() { return N; }
  constexpr const EnumWord<E>& operator[](std::size_t index) const { return rows_[index]; }
  constexpr auto begin() const { return rows_.begin(); }
  constexpr auto end() const { return rows_.end(); }

 private:
  std::array<EnumWord<E>, N> rows_;
};

// The word of `value` in `table`; empty for a value that names no
// enumerator.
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
