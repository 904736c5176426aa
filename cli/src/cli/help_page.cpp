/*
 * Builds help and usage text for a command, given as the path from the root down to it. Arguments
 * and subcommands become rows of name and text, and one section writer pads those rows into
 * columns. The usage line and the rows name arguments through the same display function, which the
 * matcher also calls for its error messages, so a change of spelling there shows in all of them. A
 * path has to contain at least the root, as its first and last entries are read.
 */
#include "cli/help_page.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace fenwold::cli {
namespace {

constexpr std::string_view help_flag_about = "Print help";
constexpr std::string_view help_subcommand_about =
    "Print this message or the help of the given subcommand(s)";

// One row of a help section: the name column and the text beside it.
struct HelpRow {
  std::string name;
  std::string text;
};

// Row names arrive with their indentation, so the width measured here counts it. With the names "
// -h, --help" (12 characters) and "      --qty <BIN_COUNT>" (23), the width is 23, the first name
// gets 11 spaces of padding, and both texts start two spaces further on.
void append_section(std::string& page, std::string_view title,
                    const std::vector<HelpRow>& rows) {
  std::size_t width = 0;
  for (const HelpRow& row : rows) {
    width = std::max(width, row.name.size());
  }
  page += fmt::format("\n{}:\n", title);
  for (const HelpRow& row : rows) {
    // A row without text is written bare, so that padding leaves no trailing spaces; its name has
    // still counted towards the width.
    if (row.text.empty()) {
      page += fmt::format("{}\n", row.name);
    } else {
      page += fmt::format("{:<{}}  {}\n", row.name, width, row.text);
    }
  }
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    // The space depends on what has been gathered so far, so an empty first part leaves no leading
    // space.
    text += text.empty() ? part : " " + part;
  }
  return text;
}

// "[aliases: …] [default: …] [possible values: …]", whichever apply.
std::string argument_notes(const ArgumentDef& argument) {
  std::vector<std::string> notes;
  if (!argument.long_aliases.empty()) {
    std::vector<std::string> names;
    for (std::string_view alias : argument.long_aliases) {
      names.push_back(fmt::format("--{}", alias));
    }
    notes.push_back(fmt::format("[aliases: {}]", fmt::join(names, ", ")));
  }
  if (argument.presence == Presence::Defaulted) {
    notes.push_back(fmt::format("[default: {}]", argument.default_value));
  }
  if (argument.value_set != nullptr) {
    notes.push_back(
        fmt::format("[possible values: {}]", argument.value_set->listed_words()));
  }
  return joined(notes);
}

// Options of groups between the root and the command are left out. This agrees with the matcher,
// which looks up an option in the command reached so far and then in the root.
std::vector<HelpRow> option_rows(const CommandPath& path) {
  std::vector<HelpRow> rows;
  const auto add_options = [&rows](const CommandDef& command) {
    for (const ArgumentDef& argument : command.arguments) {
      if (argument.form != ArgumentForm::Positional) {
        // Six spaces take the room of "  -h, ", so the long names line up with "--help" in the
        // last row.
        rows.push_back({fmt::format("      {}", argument_display(argument)),
                        argument_notes(argument)});
      }
    }
  };
  // With a path of one entry the command is the root itself, and its options would otherwise be
  // listed twice.
  if (path.size() > 1) {
    add_options(*path.back());
  }
  add_options(*path.front());
  rows.push_back({"  -h, --help", std::string(help_flag_about)});
  return rows;
}

std::vector<HelpRow> positional_rows(const CommandDef& command) {
  std::vector<HelpRow> rows;
  for (const ArgumentDef* argument : command.positionals()) {
    rows.push_back({fmt::format("  {}", argument_display(*argument)),
                    argument_notes(*argument)});
  }
  return rows;
}

std::vector<HelpRow> subcommand_rows(const CommandDef& group) {
  std::vector<HelpRow> rows;
  for (const CommandDef& subcommand : group.subcommands) {
    std::vector<std::string> text;
    if (!subcommand.about.empty()) {
      text.emplace_back(subcommand.about);
    }
    if (!subcommand.aliases.empty()) {
      text.push_back(fmt::format("[aliases: {}]", fmt::join(subcommand.aliases, ", ")));
    }
    rows.push_back({fmt::format("  {}", subcommand.name), joined(text)});
  }
  // The matcher handles this word before it looks in the tree, so the row is added by hand and not
  // found among the subcommands.
  rows.push_back({"  help", std::string(help_subcommand_about)});
  return rows;
}

std::string command_words(const CommandPath& path, std::string_view program_name) {
  std::string words(program_name);
  // The first entry is the root, for which the program name already stands.
  for (std::size_t index = 1; index < path.size(); ++index) {
    words += fmt::format(" {}", path[index]->name);
  }
  return words;
}

}  // namespace

std::string argument_display(const ArgumentDef& argument) {
  switch (argument.form) {
    case ArgumentForm::Flag:
      return fmt::format("--{}", argument.long_name);
    case ArgumentForm::Option:
      return fmt::format("--{} <{}>", argument.long_name, argument.value_name);
    case ArgumentForm::Positional:
      break;
  }
  // From here on the argument is a positional. Square brackets go to whatever is not Required, a
  // defaulted one included, since the user may leave it out.
  const std::string_view ellipsis = argument.many ? "..." : "";
  if (argument.presence == Presence::Required) {
    return fmt::format("<{}>{}", argument.value_name, ellipsis);
  }
  return fmt::format("[{}]{}", argument.value_name, ellipsis);
}

std::string usage_line(const CommandPath& path, std::string_view program_name) {
  const CommandDef& command = *path.back();
  // "[OPTIONS]" is fixed text, because `--help` is accepted even by a command that declares no
  // options.
  std::vector<std::string> parts{command_words(path, program_name), "[OPTIONS]"};
  if (command.is_group()) {
    parts.emplace_back("<COMMAND>");
    return joined(parts);
  }
  // Required options are spelled out, in declared order, because "[OPTIONS]" alone would hide that
  // the command fails without them.
  for (const ArgumentDef& argument : command.arguments) {
    if (argument.form == ArgumentForm::Option && argument.presence == Presence::Required) {
      parts.push_back(argument_display(argument));
    }
  }
  for (const ArgumentDef* argument : command.positionals()) {
    parts.push_back(argument_display(*argument));
  }
  return joined(parts);
}

std::string help_page(const CommandPath& path, std::string_view program_name) {
  const CommandDef& command = *path.back();
  std::string page;
  if (!command.about.empty()) {
    page += fmt::format("{}\n\n", command.about);
  }
  page += fmt::format("Usage: {}\n", usage_line(path, program_name));
  if (command.is_group()) {
    append_section(page, "Commands", subcommand_rows(command));
  } else if (const auto positionals = positional_rows(command); !positionals.empty()) {
    append_section(page, "Arguments", positionals);
  }
  append_section(page, "Options", option_rows(path));
  if (!command.after_help.empty()) {
    page += fmt::format("\n{}", command.after_help);
  }
  return page;
}

// `group_path` ends at the group and not at `help`, so that word is written into the usage here.
std::string help_subcommand_page(const CommandPath& group_path,
                                 std::string_view program_name) {
  std::string page = fmt::format("{}\n\nUsage: {} help [COMMAND]...\n",
                                 help_subcommand_about,
                                 command_words(group_path, program_name));
  append_section(page, "Arguments",
                 {{"  [COMMAND]...", "Print help for the subcommand(s)"}});
  return page;
}

}  // namespace fenwold::cli
