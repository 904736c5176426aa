#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "cli/arg_matches.hpp"
#include "cli/command_traits.hpp"
#include "cli/record_readers.hpp"
#include "fenwold/platform/result/try.hpp"

// How the command table is written: a row per subcommand word, in the
// order of its group's enumeration, saying how to read the alternative
// and, for a leaf, what the command is. Each family writes its group's
// rows in its own `<family>_rows.cpp`; the spine's table joins them.
namespace fenwold::cli::table {

using cli::records::Read;

template <class Enumeration>
using VariantOf = decltype(Enumeration::value);

template <class Variant>
using Reader = Read<Variant> (*)(ArgMatches&);

// How a group's row finds the traits of the leaf chosen below it.
template <class Variant>
using ChosenTraits = const CommandTraits& (*)(const Variant&);

template <class Variant>
struct SubcommandRow {
  std::string_view word;
  Reader<Variant> read;
  std::size_t alternative;  // the index in `Variant` that `read` fills
  CommandTraits traits{};   // a leaf's
  ChosenTraits<Variant> chosen = nullptr;  // a group's
  const CommandTraits* (*find_leaf)(std::string_view word) = nullptr;  // a group's
};

// What a family's folder gives the top of the table for its alternative
// of `Command`: how to read that record and the traits of the leaf it
// chose.
template <class Record>
struct FamilyRows {
  Reader<Record> read;
  const CommandTraits& (*traits)(const Record& chosen);
  const CommandTraits* (*find_leaf)(std::string_view word) = nullptr;  // a group's
};

template <class Variant, class Alternative, std::size_t index = 0>
constexpr std::size_t index_in() {
  if constexpr (std::is_same_v<std::variant_alternative_t<index, Variant>, Alternative>) {
    return index;
  } else {
    return index_in<Variant, Alternative, index + 1>();
  }
}

template <class Variant, std::size_t count>
constexpr bool in_enumeration_order(const SubcommandRow<Variant> (&rows)[count]) {
  if (count != std::variant_size_v<Variant>) {
    return false;
  }
  for (std::size_t index = 0; index < count; ++index) {
    if (rows[index].alternative != index) {
      return false;
    }
  }
  return true;
}

template <class Variant, std::size_t count>
const CommandTraits& traits_in(const SubcommandRow<Variant> (&rows)[count],
                               const Variant& chosen) {
  const SubcommandRow<Variant>& row = rows[chosen.index()];
  return row.chosen != nullptr ? row.chosen(chosen) : row.traits;
}

template <const auto& rows>
const CommandTraits* leaf_named(std::string_view word) {
  for (const auto& row : rows) {
    if (row.word == word && row.chosen == nullptr) {
      return &row.traits;
    }
  }
  return nullptr;
}

template <class Variant, std::size_t count>
Read<Variant> read_subcommand(ArgMatches& matches,
                              const SubcommandRow<Variant> (&rows)[count]) {
  if (matches.subcommand.empty() || !matches.subcommand_matches) {
    return std::unexpected(
        std::string("a subcommand is required but one was not provided"));
  }
  std::unique_ptr<ArgMatches> chosen = std::move(matches.subcommand_matches);
  for (const SubcommandRow<Variant>& row : rows) {
    if (row.word == matches.subcommand) {
      return row.read(*chosen);
    }
  }
  return std::unexpected(
      fmt::format("the subcommand '{}' wasn't recognized", matches.subcommand));
}

template <class Variant, class Alternative>
Read<Variant> without_record(ArgMatches&) {
  return Variant{Alternative{}};
}

template <class Variant, class Alternative, auto read_record>
Read<Variant> with_record(ArgMatches& matches) {
  auto record = read_record(matches);
  FENWOLD_TRY(record);
  return Variant{Alternative{std::move(*record)}};
}

// A leaf without arguments.
template <class Enumeration, class Alternative>
constexpr SubcommandRow<VariantOf<Enumeration>> leaf(std::string_view word,
                                                     CommandTraits traits) {
  using Variant = VariantOf<Enumeration>;
  return {word, &without_record<Variant, Alternative>, index_in<Variant, Alternative>(), traits};
}

// A leaf whose alternative holds the record that `read_record` fills.
template <class Enumeration, class Alternative, auto read_record>
constexpr SubcommandRow<VariantOf<Enumeration>> leaf(std::string_view word,
                                                     CommandTraits traits) {
  using Variant = VariantOf<Enumeration>;
  return {word, &with_record<Variant, Alternative, read_record>,
          index_in<Variant, Alternative>(), traits};
}

// A group: `Alternative`'s `member` holds the enumeration its `rows` read.
template <class Alternative, auto member, const auto& rows>
Read<Alternative> read_enumeration(ArgMatches& matches) {
  using Enumeration = std::remove_cvref_t<decltype(std::declval<Alternative&>().*member)>;
  auto chosen = read_subcommand(matches, rows);
  FENWOLD_TRY(chosen);
  return Alternative{Enumeration{std::move(*chosen)}};
}

template <class Outer, class Alternative, auto member, const auto& rows>
Read<VariantOf<Outer>> read_group(ArgMatches& matches) {
  auto alternative = read_enumeration<Alternative, member, rows>(matches);
  FENWOLD_TRY(alternative);
  return VariantOf<Outer>{std::move(*alternative)};
}

template <class Alternative, auto member, const auto& rows>
const CommandTraits& chosen_in(const Alternative& chosen) {
  return traits_in(rows, (chosen.*member).value);
}

template <class Outer, class Alternative, auto member, const auto& rows>
const CommandTraits& chosen_in_group(const VariantOf<Outer>& chosen) {
  return chosen_in<Alternative, member, rows>(std::get<Alternative>(chosen));
}

// A group nested in `Outer`'s enumeration.
template <class Outer, class Alternative, auto member, const auto& rows>
constexpr SubcommandRow<VariantOf<Outer>> group(std::string_view word) {
  static_assert(in_enumeration_order(rows));
  using Variant = VariantOf<Outer>;
  return {.word = word,
          .read = &read_group<Outer, Alternative, member, rows>,
          .alternative = index_in<Variant, Alternative>(),
          .chosen = &chosen_in_group<Outer, Alternative, member, rows>,
          .find_leaf = &leaf_named<rows>};
}

// A family whose group record's `command` holds the enumeration `rows`
// read.
template <class Group, const auto& rows>
constexpr FamilyRows<Group> family_group() {
  static_assert(in_enumeration_order(rows));
  return {.read = &read_enumeration<Group, &Group::command, rows>,
          .traits = &chosen_in<Group, &Group::command, rows>,
          .find_leaf = &leaf_named<rows>};
}

template <class Record, const CommandTraits& traits>
const CommandTraits& fixed_traits(const Record&) {
  return traits;
}

// A top-level leaf: `read` fills its record and `traits` say what it is.
template <class Record, Reader<Record> read, const CommandTraits& traits>
constexpr FamilyRows<Record> family_leaf() {
  return {.read = read, .traits = &fixed_traits<Record, traits>};
}

// A top-level leaf without arguments.
template <class Record, const CommandTraits& traits>
constexpr FamilyRows<Record> family_leaf() {
  return family_leaf<Record, &without_record<Record, Record>, traits>();
}

using cli::item_list;
using cli::named;
using cli::without_dry_run;
using cli::writes_file;

}  // namespace fenwold::cli::table
