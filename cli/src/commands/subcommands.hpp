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
//       leaf<NetCommand::Status, run_status>({.word = "status", .traits =
//       named("net status")}),
//   };
//   constexpr Declaration net{.word = "net", .about = "Show network posture"};
//   constinit const Family<NetArgs, NetResults> family = family_group<NetArgs,
//   net, subcommands>();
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
  void (*arguments)(cli::CommandDef& node) = nullptr;  // appends its arguments
  std::string_view after_help{};                       // the text after its help; empty for none
  cli::CommandTraits traits{};                         // a leaf's display name and output modes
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

template <class Variant, class Alternative, auto read_record>
Read<Variant> read_leaf(cli::ArgMatches& matches) {
  auto alternative = read_alternative<Alternative, read_record>(matches);
  FENWOLD_TRY(alternative);
  return Variant{std::move(*alternative)};
}

// Runs `handler` with `record`, the arguments it was given, when it takes
// them.
template <auto handler, class Record>
auto run_with(const Record& record, const RunContext& context) {
  if constexpr (requires { handler(record, context); }) {
    return handler(record, context);
  } else {
    return handler(context);
  }
}

template <class Variant, class Result, class Alternative, auto handler>
Result run_leaf(const Variant& chosen, const RunContext& context) {
  const Alternative& alternative = std::get<Alternative>(chosen);
  if constexpr (requires { alternative.args; }) {
    return run_with<handler>(alternative.args, context);
  } else {
    return run_with<handler>(alternative, context);
  }
}

template <class Args, class Result, auto handler>
Result run_top_leaf(const Args& args, const RunContext& context) {
  return run_with<handler>(args, context);
}

// A group's alternative holds its enumeration as `args`.
template <class Alternative, const auto& rows>
Read<Alternative> read_group(cli::ArgMatches& matches) {
  auto chosen = read_chosen(matches, rows);
  FENWOLD_TRY(chosen);
  using Enumeration = decltype(Alternative::args);
  return Alternative{Enumeration{std::move(*chosen)}};
}

template <class Variant, class Alternative, const auto& rows>
Read<Variant> read_group_in(cli::ArgMatches& matches) {
  auto alternative = read_group<Alternative, rows>(matches);
  FENWOLD_TRY(alternative);
  return Variant{std::move(*alternative)};
}

template <const auto& rows, class Enumeration>
auto run_chosen(const Enumeration& enumeration, const RunContext& context) {
  return rows[enumeration.value.index()].run(enumeration.value, context);
}

template <class Variant, class Result, class Alternative, const auto& rows>
Result run_group(const Variant& chosen, const RunContext& context) {
  return run_chosen<rows>(std::get<Alternative>(chosen).args, context);
}

template <class Variant, class Alternative, const auto& rows>
const cli::CommandTraits& chosen_in_group(const Variant& chosen) {
  return traits_in(rows, std::get<Alternative>(chosen).args.value);
}

template <class Args, const auto& rows>
Read<Args> read_family(cli::ArgMatches& matches) {
  auto chosen = read_chosen(matches, rows);
  FENWOLD_TRY(chosen);
  return Args{{std::move(*chosen)}};
}

template <class Args, const auto& rows>
const cli::CommandTraits& chosen_in_family(const Args& chosen) {
  return traits_in(rows, chosen.command.value);
}

template <class Args, const auto& rows, class Result>
Result run_family(const Args& args, const RunContext& context) {
  return run_chosen<rows>(args.command, context);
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
            .read = &read_leaf<Variant, Alternative, read_record>,
            .alternative = index_in<Variant, Alternative>(),
            .run = &run_leaf<Variant, Result, Alternative, handler>};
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
    return {.declared = declared,
            .read = &read_group_in<Variant, Alternative, rows>,
            .alternative = index_in<Variant, Alternative>(),
            .run = &run_group<Variant, Result, Alternative, rows>,
            .subtrees = &subtrees_of<rows>,
            .chosen = &chosen_in_group<Variant, Alternative, rows>,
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
          .read = &read_family<Args, rows>,
          .traits = &chosen_in_family<Args, rows>,
          .find_leaf = &leaf_named<rows>,
          .run = &run_family<Args, rows, Result>};
}

// A family that is a single leaf: `declared` holds its words, arguments
// and traits, `read_record` fills `Args` when it takes arguments, and
// `handler` runs it as a leaf's handler does.
template <class Args, const Declaration& declared, auto handler, auto read_record = nullptr>
constexpr auto family_leaf() {
  using namespace subcommand_rows;
  using Result =
      decltype(run_with<handler>(std::declval<const Args&>(), std::declval<const RunContext&>()));
  using Results = typename ResultListOf<Result>::type;
  return Family<Args, Results>{.word = declared.word,
                               .tree = &leaf_tree<declared>,
                               .read = &read_alternative<Args, read_record>,
                               .traits = &declared_traits<declared, Args>,
                               .run = &run_top_leaf<Args, Result, handler>};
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
