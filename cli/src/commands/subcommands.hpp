#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cli/arg_matches.hpp"
#include "cli/argument_builders.hpp"
#include "cli/command_traits.hpp"
#include "cli/command_tree.hpp"
#include "cli/record_readers.hpp"
#include "commands/family.hpp"
#include "fenwold/platform/result/try.hpp"

// How a family declares its subcommands: one row each, in a table in the
// family's source, in the order of its enumeration's alternatives. A row
// holds the subcommand's words, help, arguments and traits, how its record
// is read and which handler runs it; the family's subtree of the command
// tree, its reading, its leaf lookup and its dispatch are all read off the
// table, so they agree by construction.
//
//   constexpr Subcommand<NetCommand, NetResult> subcommands[] = {
//       leaf<NetCommand::Status, run_status>({.word = "status",
//                                             .traits = named("net status")}),
//   };
//   constexpr Declaration net{.word = "net", .about = "Show network posture"};
//   constinit const Family<NetArgs, NetResults> family =
//       family_group<NetArgs, net, subcommands>();
//
// A handler takes `(const Record&, const RunContext&)`, its record being
// the alternative's `args` (a top-level leaf's: its own record), or only
// `(const RunContext&)` when it needs no arguments.
namespace fenwold::commands {

using cli::item_list;
using cli::named;
using cli::without_dry_run;
using cli::writes_file;
using cli::records::Read;

// What a subcommand is in words: the parser's and the help's part of it.
struct Declaration {
  std::string_view word;     // its canonical word
  std::string_view about{};  // its help line; empty for none
  std::string_view alias{};  // a second word that selects it, listed in help
  // Appends its arguments to its node of the tree; null for none.
  void (*arguments)(cli::CommandDef& node) = nullptr;
  std::string_view after_help{};  // the text after its help; empty for none
  cli::CommandTraits traits{};    // a leaf's display name and output modes
};

template <class Enumeration>
using VariantOf = decltype(Enumeration::value);

template <class Enumeration, class Result>
struct Subcommand {
  using Variant = VariantOf<Enumeration>;
  using Output = Result;

  Declaration declared;
  Read<Variant> (*read)(cli::ArgMatches& matches);
  std::size_t alternative;  // the index in `Variant` that `read` fills
  Result (*run)(const Variant& chosen, const RunContext& context);
  // A group's: its subcommands' nodes and the traits of the leaf chosen
  // below it.
  std::vector<cli::CommandDef> (*subtrees)() = nullptr;
  const cli::CommandTraits& (*chosen)(const Variant& chosen) = nullptr;
  const cli::CommandTraits* (*find_leaf)(std::string_view word) = nullptr;
};

namespace subcommand_rows {

template <class Variant, class Alternative, std::size_t index = 0>
constexpr std::size_t index_in() {
  if constexpr (std::is_same_v<std::variant_alternative_t<index, Variant>, Alternative>) {
    return index;
  } else {
    return index_in<Variant, Alternative, index + 1>();
  }
}

template <class Enumeration, class Result, std::size_t count>
constexpr bool in_enumeration_order(const Subcommand<Enumeration, Result> (&rows)[count]) {
  if (count != std::variant_size_v<VariantOf<Enumeration>>) {
    return false;
  }
  for (std::size_t index = 0; index < count; ++index) {
    if (rows[index].alternative != index) {
      return false;
    }
  }
  return true;
}

// The word that selects `row`: a table row's declared word, or a top-level
// row's own.
constexpr std::string_view word_of(const auto& row) {
  if constexpr (requires { row.declared; }) {
    return row.declared.word;
  } else {
    return row.word;
  }
}

// What the row of `rows` that the chosen subcommand's word names reads
// from its matches.
template <class Rows>
auto read_chosen(cli::ArgMatches& matches, const Rows& rows) -> decltype(rows[0].read(matches)) {
  if (matches.subcommand.empty() || !matches.subcommand_matches) {
    return std::unexpected(std::string("a subcommand is required but one was not provided"));
  }
  std::unique_ptr<cli::ArgMatches> chosen = std::move(matches.subcommand_matches);
  for (const auto& row : rows) {
    if (word_of(row) == matches.subcommand) {
      return row.read(*chosen);
    }
  }
  return std::unexpected(fmt::format("the subcommand '{}' wasn't recognized", matches.subcommand));
}

template <class Row, std::size_t count>
const cli::CommandTraits& traits_in(const Row (&rows)[count], const typename Row::Variant& chosen) {
  const Row& row = rows[chosen.index()];
  return row.chosen != nullptr ? row.chosen(chosen) : row.declared.traits;
}

template <const auto& rows>
const cli::CommandTraits* leaf_named(std::string_view word) {
  for (const auto& row : rows) {
    if (row.declared.word == word && row.chosen == nullptr) {
      return &row.declared.traits;
    }
  }
  return nullptr;
}

// The node a declaration describes, without subcommands.
cli::CommandDef node_of(const Declaration& declared);

template <const auto& rows>
std::vector<cli::CommandDef> subtrees_of() {
  std::vector<cli::CommandDef> nodes;
  for (const auto& row : rows) {
    cli::CommandDef node = node_of(row.declared);
    if (row.subtrees != nullptr) {
      node.subcommands = row.subtrees();
    }
    nodes.push_back(std::move(node));
  }
  return nodes;
}

template <const Declaration& declared, const auto& rows>
cli::CommandDef group_tree() {
  cli::CommandDef node = node_of(declared);
  node.subcommands = subtrees_of<rows>();
  return node;
}

template <const Declaration& declared>
cli::CommandDef leaf_tree() {
  return node_of(declared);
}

// Fills `Alternative`, reading its `args` with `read_record` when it has one.
template <class Alternative, auto read_record>
Read<Alternative> read_alternative(cli::ArgMatches& matches) {
  if constexpr (requires { read_record(matches); }) {
    auto record = read_record(matches);
    FENWOLD_TRY(record);
    return Alternative{std::move(*record)};
  } else {
    return Alternative{};
  }
}

// Fills the record whose `member` holds the enumeration `rows` read: a
// family's group record (`command`) or a nested group's alternative
// (`args`).
template <class Record, auto member, const auto& rows>
Read<Record> read_enumeration(cli::ArgMatches& matches) {
  auto chosen = read_chosen(matches, rows);
  FENWOLD_TRY(chosen);
  Record record{};
  (record.*member).value = std::move(*chosen);
  return record;
}

template <class Record, auto member, const auto& rows>
const cli::CommandTraits& chosen_in(const Record& record) {
  return traits_in(rows, (record.*member).value);
}

template <class Result, class Record, auto member, const auto& rows>
Result run_enumeration(const Record& record, const RunContext& context) {
  const auto& chosen = (record.*member).value;
  return rows[chosen.index()].run(chosen, context);
}

// Runs `handler` with `record`, the arguments it was given, when it takes
// them.
template <class Result, auto handler, class Record>
Result run_with(const Record& record, const RunContext& context) {
  if constexpr (requires { handler(record, context); }) {
    return handler(record, context);
  } else {
    return handler(context);
  }
}

// What `handler` returns when `run_with` runs it with a `Record`.
template <auto handler, class Record>
constexpr auto result_of_handler() {
  if constexpr (requires(const Record& record, const RunContext& context) {
                  handler(record, context);
                }) {
    return std::type_identity<decltype(handler(std::declval<const Record&>(),
                                               std::declval<const RunContext&>()))>{};
  } else {
    return std::type_identity<decltype(handler(std::declval<const RunContext&>()))>{};
  }
}

template <class Result, auto handler, class Alternative>
Result run_leaf(const Alternative& alternative, const RunContext& context) {
  if constexpr (requires { alternative.args; }) {
    return run_with<Result, handler>(alternative.args, context);
  } else {
    return run_with<Result, handler>(alternative, context);
  }
}

// The same steps for a row of `Variant`, whose chosen alternative is
// `Alternative`.
template <class Variant, class Alternative, auto read>
Read<Variant> read_in(cli::ArgMatches& matches) {
  auto alternative = read(matches);
  FENWOLD_TRY(alternative);
  return Variant{std::move(*alternative)};
}

template <class Variant, class Alternative, auto traits>
const cli::CommandTraits& traits_in_chosen(const Variant& chosen) {
  return traits(std::get<Alternative>(chosen));
}

template <class Result, class Variant, class Alternative, auto run>
Result run_in(const Variant& chosen, const RunContext& context) {
  return run(std::get<Alternative>(chosen), context);
}

template <const Declaration& declared, class Args>
const cli::CommandTraits& declared_traits(const Args&) {
  return declared.traits;
}

template <class Result>
struct ResultListOf;

template <class Results>
struct ResultListOf<output::FamilyResult<Results>> {
  using type = Results;
};

template <class Row>
using RowResults = typename ResultListOf<typename std::remove_cvref_t<Row>::Output>::type;

}  // namespace subcommand_rows

// A leaf of the table: `Alternative` is its alternative of the
// enumeration, filled by `read_record` when the leaf takes arguments, and
// `handler` runs it.
template <class Alternative, auto handler, auto read_record = nullptr>
struct Leaf {
  Declaration declared;

  template <class Enumeration, class Result>
  constexpr operator Subcommand<Enumeration, Result>() const {
    using Variant = VariantOf<Enumeration>;
    using namespace subcommand_rows;
    return {.declared = declared,
            .read = &read_in<Variant, Alternative, &read_alternative<Alternative, read_record>>,
            .alternative = index_in<Variant, Alternative>(),
            .run = &run_in<Result, Variant, Alternative, &run_leaf<Result, handler, Alternative>>};
  }
};

template <class Alternative, auto handler, auto read_record = nullptr>
constexpr Leaf<Alternative, handler, read_record> leaf(Declaration declared) {
  return {declared};
}

// A group nested in the table: `Alternative` holds, as `args`, the
// enumeration that `rows` read and run.
template <class Alternative, const auto& rows>
struct Group {
  Declaration declared;

  template <class Enumeration, class Result>
  constexpr operator Subcommand<Enumeration, Result>() const {
    using Variant = VariantOf<Enumeration>;
    using namespace subcommand_rows;
    static_assert(in_enumeration_order(rows));
    constexpr auto member = &Alternative::args;
    return {
        .declared = declared,
        .read = &read_in<Variant, Alternative, &read_enumeration<Alternative, member, rows>>,
        .alternative = index_in<Variant, Alternative>(),
        .run = &run_in<Result, Variant, Alternative,
                       &run_enumeration<Result, Alternative, member, rows>>,
        .subtrees = &subtrees_of<rows>,
        .chosen = &traits_in_chosen<Variant, Alternative, &chosen_in<Alternative, member, rows>>,
        .find_leaf = &leaf_named<rows>};
  }
};

template <class Alternative, const auto& rows>
constexpr Group<Alternative, rows> group(Declaration declared) {
  return {declared};
}

// A family that is a group: `Args::command` holds the enumeration that
// `rows` read and run, and `declared` names and describes the group.
template <class Args, const Declaration& declared, const auto& rows,
          class Results = subcommand_rows::RowResults<decltype(rows[0])>>
constexpr Family<Args, Results> family_group() {
  using namespace subcommand_rows;
  using Result = output::FamilyResult<Results>;
  static_assert(in_enumeration_order(rows));
  return {.word = declared.word,
          .tree = &group_tree<declared, rows>,
          .read = &read_enumeration<Args, &Args::command, rows>,
          .traits = &chosen_in<Args, &Args::command, rows>,
          .find_leaf = &leaf_named<rows>,
          .run = &run_enumeration<Result, Args, &Args::command, rows>};
}

// A family that is a single leaf: `declared` holds its words, arguments
// and traits, `read_record` fills `Args` when it takes arguments, and
// `handler` runs it as a leaf's handler does.
template <class Args, const Declaration& declared, auto handler, auto read_record = nullptr>
constexpr auto family_leaf() {
  using namespace subcommand_rows;
  using Result = typename decltype(result_of_handler<handler, Args>())::type;
  using Results = typename ResultListOf<Result>::type;
  return Family<Args, Results>{.word = declared.word,
                               .tree = &leaf_tree<declared>,
                               .read = &read_alternative<Args, read_record>,
                               .traits = &declared_traits<declared, Args>,
                               .run = &run_with<Result, handler, Args>};
}

// `family` refusing, before it runs, the output settings that `check`
// refuses (its `check_output`).
template <class Args, class Results>
constexpr Family<Args, Results> refusing_output(Family<Args, Results> family,
                                                typename Family<Args, Results>::Check check) {
  family.check_output = check;
  return family;
}

// `family`, a single leaf, with the traits that `chosen` picks off what
// was read, for a leaf its argument names (`setup seller`).
template <class Args, class Results>
constexpr Family<Args, Results> choosing_traits(
    Family<Args, Results> family, const cli::CommandTraits& (*chosen)(const Args& args)) {
  family.traits = chosen;
  return family;
}

}  // namespace fenwold::commands
