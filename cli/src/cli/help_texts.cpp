#include "cli/help_texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace fenwold::cli {
namespace {

constexpr std::string_view title = "fenwold - local food trade on Nostr\n";

// Section titles by `HelpSection`.
constexpr std::array<std::string_view, 6> section_titles{
    "",
    "Start here",
    "Sell from your farm",
    "Buy from the market",
    "Accounts and settings",
    "Advanced and troubleshooting",
};

// `--output` is read before the tree sees the words, so the tree does not
// hold it.
constexpr std::string_view output_option = "--output <human|json|ndjson>";

// The global options a newcomer needs, by id, in the order listed; the
// tree holds their words.
constexpr std::string_view listed_options[] = {
    "json", "ndjson",  "dry_run",  "no_input", "yes",    "quiet",
    "verbose", "trace", "no_color", "account", "signer", "relay",
};

constexpr std::string_view examples =
    "Examples\n"
    "  fenwold setup seller\n"
    "  fenwold market search eggs\n"
    "  fenwold sell add tomatoes\n"
    "  fenwold order create --listing sf-tomatoes --bin bin-1 --qty 2\n";

// An id the tree does not hold is a fault in the program's own lists.
const ArgumentDef& global_option(const CommandDef& root, std::string_view id) {
  const auto found = std::ranges::find(root.arguments, id, &ArgumentDef::id);
  if (found == root.arguments.end()) {
    std::abort();
  }
  return *found;
}

std::string option_line(const ArgumentDef& option) {
  return option.takes_value() ? fmt::format("  --{} <{}>\n", option.long_name, option.value_name)
                              : fmt::format("  --{}\n", option.long_name);
}

}  // namespace

std::string top_level_help(TopLevelCommands commands, const CommandDef& root) {
  std::vector<const TopLevelCommand*> listed;
  for (const TopLevelCommand& command : commands) {
    listed.push_back(&command);
  }
  std::ranges::sort(listed, {}, &TopLevelCommand::listed_at);
  std::string page(title);
  HelpSection section = HelpSection::Unlisted;
  for (const TopLevelCommand* command : listed) {
    if (command->section != section) {
      section = command->section;
      page += fmt::format("\n{}\n", section_titles[static_cast<std::size_t>(section)]);
    }
    page += fmt::format("  {:<22}{}\n", command->word, command->summary);
  }
  page += fmt::format("\nGlobal options\n  {}\n", output_option);
  for (std::string_view id : listed_options) {
    page += option_line(global_option(root, id));
  }
  page += fmt::format("\n{}", examples);
  return page;
}

}  // namespace fenwold::cli
