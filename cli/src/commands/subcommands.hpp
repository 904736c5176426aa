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
#include "cli/top_level_command.hpp"
#include "commands/family.hpp"
#include "fenwold/platform/result/try.hpp"

// How a family declares its subcommands: one row each, in a table in the
// family's source, in the order of its enumeration's alternatives. A row
// holds the subcommand's words, help and traits, its arguments bound to
// their record members (cli/argument_binding.hpp) and which handler runs
// it; the family's subtree of the command tree, its reading, its leaf
// lookup and its dispatch are all read off the table, so they agree by
// construction.
//
//   constexpr Subcommand<NetCommand, NetResult> subcommands[] = {
//       leaf<NetCommand::Status, run_status>({.word = "status"}),
//   };
//   constexpr Declaration net{.word = "net", .about = "Show network posture"};
//   constinit const Family<NetArgs, NetResults> family =
//       family_group<NetArgs, net, subcommands>();
//
// A leaf with arguments names their table: `leaf<Alternative, handler,
// arguments>`. A handler takes `(const Record&, const RunContext&)`, its
// record being the alternative's `args` (a top-level leaf's: its own
// record), or only `(const RunContext&)` when it needs no arguments. A
// command is named by the words of the rows it went through: "net status".
namespace fenwold::commands {

using cli::item_list;
using cli::without_dry_run;
using cli::writes_file;
using cli::records::Read;
namespace records = cli::records;

// What a subcommand is in words: the parser's and the help's part of it.
struct Declaration {
  std::string_view word;     // its canonical word
  std::string_view about{};  // its help line; empty for none
  std::string_view alias{};  // a second word that selects it, listed in help
  // Appends its arguments to its node of the tree; a leaf's row fills it
  // from its arguments' table, null for none.
  void (*arguments)(cli::CommandDef& node) = nullptr;
  std::string_view after_help{};  // the text after its help; empty for none
  cli::CommandTraits traits{};    // a leaf's output modes
  bool traced_by_alias = false;   // the trace names it by `alias` ("relay ls")
  // A top-level command's section of the top-level help, and its line
  // there where it differs from `about`.
  cli::HelpSection section = cli::HelpSection::Unlisted;
  std::string_view summary{};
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
  // Adds the words below the row's own: a group's chosen subcommand, or a
  // leaf's word of its arguments; null for none.
  void (*name_below)(const Variant& chosen, cli::CommandName& name) = nullptr;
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

// The word of its name that `declared` gives.
constexpr cli::CommandName::Word name_word(const Declaration& declared) {
  return {declared.word, declared.traced_by_alias ? declared.alias : declared.word};
}

template <class Row, std::size_t count>
void name_in(const Row (&rows)[count], const typename Row::Variant& chosen,
             cli::CommandName& name) {
  const Row& row = rows[chosen.index()];
  name.add(name_word(row.declared));
  if (row.name_below != nullptr) {
    row.name_below(chosen, name);
  }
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

// Fills `Alternative`, reading its `args` off `arguments` when it has any.
template <class Alternative, const auto& arguments>
Read<Alternative> read_alternative(cli::ArgMatches& matches) {
  if constexpr (requires { arguments.read(matches); }) {
    auto record = arguments.read(matches);
    FENWOLD_TRY(record);
    return Alternative{std::move(*record)};
  } else {
    return Alternative{};
  }
}

template <const auto& arguments>
void attach_arguments(cli::CommandDef& node) {
  arguments.attach(node);
}

// `declared` with the attacher of `arguments`, when there are any.
template <const auto& arguments>
constexpr Declaration with_arguments(Declaration declared) {
  if constexpr (requires(cli::CommandDef& node) { arguments.attach(node); }) {
    declared.arguments = &attach_arguments<arguments>;
  }
  return declared;
}

template <const Declaration& declared, const auto& arguments>
cli::CommandDef leaf_tree() {
  return node_of(with_arguments<arguments>(declared));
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

template <class Record, auto member, const auto& rows>
void named_in(const Record& record, cli::CommandName& name) {
  name_in(rows, (record.*member).value, name);
}

template <const Declaration& declared, class Record, auto member, const auto& rows>
cli::CommandName group_name(const Record& record) {
  cli::CommandName name;
  name.add(name_word(declared));
  named_in<Record, member, rows>(record, name);
  return name;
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

// The top-level help's line for a family that `declared` declares.
constexpr std::string_view summary_of(const Declaration& declared) {
  return declared.summary.empty() ? declared.about : declared.summary;
}

template <const Declaration& declared, class Args>
const cli::CommandTraits& declared_traits(const Args&) {
  return declared.traits;
}

// Adds the word `qualifier` reads off `record`, when there is a qualifier.
template <auto qualifier, class Record>
void add_qualifier(const Record& record, cli::CommandName& name) {
  if constexpr (!std::is_null_pointer_v<decltype(qualifier)>) {
    name.add(qualifier(record));
  }
}

template <const Declaration& declared, class Args, auto qualifier>
cli::CommandName leaf_name(const Args& args) {
  cli::CommandName name;
  name.add(name_word(declared));
  add_qualifier<qualifier>(args, name);
  return name;
}

template <class Variant, class Alternative, auto qualifier>
void qualify_in(const Variant& chosen, cli::CommandName& name) {
  add_qualifier<qualifier>(std::get<Alternative>(chosen).args, name);
}

template <class Variant, class Alternative, auto below>
void name_in_chosen(const Variant& chosen, cli::CommandName& name) {
  below(std::get<Alternative>(chosen), name);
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

// What a leaf without arguments reads.
inline constexpr struct NoArguments {
} no_arguments;

// A leaf of the table: `Alternative` is its alternative of the
// enumeration, its `args` bound to the leaf's `arguments`, and `handler`
// runs it. A `qualifier` reads the word of its record that its name ends
// with (`order submit --watch`).
template <class Alternative, auto handler, const auto& arguments = no_arguments,
          auto qualifier = nullptr>
struct Leaf {
  Declaration declared;

  template <class Enumeration, class Result>
  constexpr operator Subcommand<Enumeration, Result>() const {
    using Variant = VariantOf<Enumeration>;
    using namespace subcommand_rows;
    Subcommand<Enumeration, Result> row{
        .declared = with_arguments<arguments>(declared),
        .read = &read_in<Variant, Alternative, &read_alternative<Alternative, arguments>>,
        .alternative = index_in<Variant, Alternative>(),
        .run = &run_in<Result, Variant, Alternative, &run_leaf<Result, handler, Alternative>>};
    if constexpr (!std::is_null_pointer_v<decltype(qualifier)>) {
      row.name_below = &qualify_in<Variant, Alternative, qualifier>;
    }
    return row;
  }
};

template <class Alternative, auto handler, const auto& arguments = no_arguments,
          auto qualifier = nullptr>
constexpr Leaf<Alternative, handler, arguments, qualifier> leaf(Declaration declared) {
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
        .find_leaf = &leaf_named<rows>,
        .name_below = &name_in_chosen<Variant, Alternative, &named_in<Alternative, member, rows>>};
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
  static_assert(declared.section != cli::HelpSection::Unlisted);
  return {.word = declared.word,
          .section = declared.section,
          .summary = summary_of(declared),
          .tree = &group_tree<declared, rows>,
          .read = &read_enumeration<Args, &Args::command, rows>,
          .traits = &chosen_in<Args, &Args::command, rows>,
          .name = &group_name<declared, Args, &Args::command, rows>,
          .find_leaf = &leaf_named<rows>,
          .run = &run_enumeration<Result, Args, &Args::command, rows>};
}

// A family that is a single leaf: `declared` holds its words and traits,
// `arguments` are bound to the members of `Args`, and `handler` runs it as
// a leaf's handler does; a `qualifier` as a leaf's.
template <class Args, const Declaration& declared, auto handler,
          const auto& arguments = no_arguments, auto qualifier = nullptr>
constexpr auto family_leaf() {
  using namespace subcommand_rows;
  using Result = typename decltype(result_of_handler<handler, Args>())::type;
  using Results = typename ResultListOf<Result>::type;
  static_assert(declared.section != cli::HelpSection::Unlisted);
  return Family<Args, Results>{.word = declared.word,
                               .section = declared.section,
                               .summary = summary_of(declared),
                               .tree = &leaf_tree<declared, arguments>,
                               .read = &read_alternative<Args, arguments>,
                               .traits = &declared_traits<declared, Args>,
                               .name = &leaf_name<declared, Args, qualifier>,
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

}  // namespace fenwold::commands
