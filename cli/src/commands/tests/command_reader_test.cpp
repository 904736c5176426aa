/*
 * Checks how read_command turns ArgMatches into a typed command, using matches built by hand
 * instead of parsed ones. Each nesting level comes from choosing(), which puts an inner set of
 * matches under a subcommand word, so the innermost command is written last. One test drives the
 * conversion's errors, the other follows a value from the matches into the command record.
 */
#include "commands/command_reader.hpp"

#include <memory>

#include <gtest/gtest.h>

namespace fenwold::cli {
namespace {

ArgMatches choosing(std::string_view subcommand, ArgMatches chosen = {}) {
  ArgMatches matches;
  matches.subcommand = subcommand;
  matches.subcommand_matches = std::make_unique<ArgMatches>(std::move(chosen));
  return matches;
}

// The parser never hands over such matches; the conversion still names
// what is wrong instead of guessing.
TEST(ReadCommand, NamesWhatTheMatchesLack) {
  ArgMatches empty;
  EXPECT_EQ(commands::read_command(empty).error(),
            "a subcommand is required but one was not provided");

  ArgMatches unknown = choosing("acc");
  EXPECT_EQ(commands::read_command(unknown).error(), "the subcommand 'acc' wasn't recognized");

  // The missing choice is one level down, since `runtime config` is itself a group; the message is
  // the same as for empty matches.
  ArgMatches group_without_choice = choosing("runtime", choosing("config"));
  EXPECT_EQ(commands::read_command(group_without_choice).error(),
            "a subcommand is required but one was not provided");

  ArgMatches restock_without_values = choosing("sell", choosing("restock"));
  EXPECT_EQ(commands::read_command(restock_without_values).error(),
            "the following required argument was not provided: file");

  // With `file` filled in, the conversion gets as far as print_job, so even a flag needs an entry
  // in the matches.
  ArgMatches mutation_without_flags;
  mutation_without_flags.values["file"].emplace_back(Path("l.toml"));
  ArgMatches publish = choosing("listing", choosing("publish", std::move(mutation_without_flags)));
  EXPECT_EQ(commands::read_command(publish).error(),
            "the following required argument was not provided: print_job");
}

TEST(ReadCommand, TakesTheValuesOutOfTheMatches) {
  ArgMatches key;
  key.values["key"].emplace_back(std::string("job-1"));
  ArgMatches matches = choosing("job", choosing("get", std::move(key)));
  const auto command = commands::read_command(matches);
  ASSERT_TRUE(command.has_value()) << command.error();
  EXPECT_EQ(command->display_name(), "job get");
  const auto& job = std::get<commands::job::JobArgs>(command->value);
  EXPECT_EQ(std::get<commands::job::JobCommand::Get>(job.command.value).args.key, "job-1");
  // Reading consumes the matches: the nested level has been moved out, leaving a null pointer
  // behind.
  EXPECT_FALSE(matches.subcommand_matches);
}

}  // namespace
}  // namespace fenwold::cli
