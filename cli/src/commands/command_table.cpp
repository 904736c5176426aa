#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "commands/command_reader.hpp"
#include "commands/subcommands.hpp"
#include "fenwold/platform/result/try.hpp"

// The top of the command table: the families of the list, in its order,
// which is `Command`'s. Names, the output gates and the pre-parse
// of `--output` read the traits each family gives, and the parser builds
// each family's subtree.
namespace fenwold::commands {
namespace {

template <const auto& family>
std::expected<Command, std::string> read_family(cli::ArgMatches& matches) {
  auto record = family.read(matches);
  FENWOLD_TRY(record);
  // Built in place from the family's record: moving a whole Command here
  // has g++ 12 at -O3 see reads of alternatives that were never chosen
  // (-Wmaybe-uninitialized) in every family's record.
  return std::expected<Command, std::string>(std::in_place, std::move(*record));
}

template <const auto& family>
const cli::CommandTraits* leaf_of(std::string_view word) {
  return family.find_leaf != nullptr ? family.find_leaf(word) : nullptr;
}

template <class List>
struct Top;

template <const auto&... families>
struct Top<FamilyList<families...>> {
  using Reader = std::expected<Command, std::string> (*)(cli::ArgMatches&);
  struct Row {
    std::string_view word;
    Reader read;
  };

  static std::span<const Row> rows() {
    static const Row rows[] = {{families.word, &read_family<families>}...};
    return rows;
  }

  static cli::TopLevelCommands commands() {
    static const cli::TopLevelCommand commands[] = {
        {families.word, families.tree, &leaf_of<families>, families.section, families.summary,
         listed_at<families>(HelpOrder{})}...};
    return commands;
  }
};

using TopOfFamilies = Top<Families>;

}  // namespace

std::expected<Command, std::string> read_command(cli::ArgMatches& matches) {
  return subcommand_rows::read_chosen(matches, TopOfFamilies::rows());
}

const cli::CommandTraits& Command::traits() const {
  return std::visit(
      []<class Args>(const Args& args) -> const cli::CommandTraits& {
        return family_for<Args>.traits(args);
      },
      value);
}

cli::CommandName Command::name() const {
  return std::visit([]<class Args>(const Args& args) { return family_for<Args>.name(args); },
                    value);
}

cli::TopLevelCommands top_level_commands() { return TopOfFamilies::commands(); }

}  // namespace fenwold::commands
