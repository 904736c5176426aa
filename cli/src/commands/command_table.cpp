#include <string>
#include <utility>
#include <variant>

#include "cli/command_rows.hpp"
#include "commands/command_reader.hpp"
#include "fenwold/platform/result/try.hpp"

// The top of the command table: a row per entry of the family list, in its
// order, which is `Command`'s. An entry's row reads and names through the
// rows its folder gives; display names, the output gates and the pre-parse
// of `--output` all read these rows, and the parser builds each entry's
// subtree.
namespace fenwold::commands {
namespace {

using namespace cli::records;
using namespace cli::table;
using cli::ArgMatches;
using cli::CommandTraits;

using TopVariant = VariantOf<Command>;

template <class Entry>
Read<TopVariant> read_entry(ArgMatches& matches) {
  auto record = Entry::rows.read(matches);
  FENWOLD_TRY(record);
  return TopVariant{std::move(*record)};
}

template <class Entry>
const CommandTraits& chosen_in_entry(const TopVariant& chosen) {
  return Entry::rows.traits(std::get<typename Entry::Args>(chosen));
}

template <class Entry>
const CommandTraits* leaf_in_entry(std::string_view word) {
  return Entry::rows.find_leaf != nullptr ? Entry::rows.find_leaf(word) : nullptr;
}

template <class Entry>
constexpr SubcommandRow<TopVariant> entry_row() {
  return {.word = Entry::word,
          .read = &read_entry<Entry>,
          .alternative = index_in<TopVariant, typename Entry::Args>(),
          .chosen = &chosen_in_entry<Entry>,
          .find_leaf = &leaf_in_entry<Entry>};
}

template <class List>
struct TopRows;

template <class... Entries>
struct TopRows<FamilyList<Entries...>> {
  static constexpr SubcommandRow<TopVariant> rows[] = {entry_row<Entries>()...};
  static constexpr cli::TopLevelCommand commands[] = {
      {Entries::word, &Entries::tree, &leaf_in_entry<Entries>}...};
};

using Top = TopRows<Families>;
constexpr const auto& command_rows = Top::rows;

}  // namespace

std::expected<Command, std::string> read_command(ArgMatches& matches) {
  auto chosen = read_subcommand(matches, command_rows);
  FENWOLD_TRY(chosen);
  return Command{std::move(*chosen)};
}

const CommandTraits& Command::traits() const { return traits_in(command_rows, value); }

cli::TopLevelCommands top_level_commands() { return Top::commands; }

}  // namespace fenwold::commands
