#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "commands/command_line.hpp"

namespace fenwold::cli::testing {

// Parses `fenwold` followed by `words`.
inline std::expected<commands::CommandLine, ParseExit> parse_words(
    std::vector<std::string> words) {
  words.insert(words.begin(), "/usr/local/bin/fenwold");
  return commands::CommandLine::parse(words);
}

// The parse must succeed; the test fails with the printed text otherwise.
inline commands::CommandLine parsed(std::vector<std::string> words) {
  auto args = parse_words(std::move(words));
  if (!args) {
    ADD_FAILURE() << args.error().text;
    return commands::CommandLine{};
  }
  return std::move(*args);
}

// The first line of a usage error, without its "error: " prefix.
inline std::string usage_error(std::vector<std::string> words) {
  auto args = parse_words(std::move(words));
  if (args) {
    ADD_FAILURE() << "parsed as " << args->command.display_name();
    return {};
  }
  const ParseExit& exit = args.error();
  EXPECT_EQ(exit.exit_code, 2);
  EXPECT_EQ(exit.stream, ParseExit::Stream::StandardError);
  const std::string& text = exit.text;
  if (!text.starts_with("error: ")) {
    ADD_FAILURE() << text;
    return text;
  }
  return text.substr(7, text.find("\n\nUsage: ") - 7);
}

// Copies, so that a reference bound to the result of a call chain lives
// as long as the reference.
template <class Alternative, class Group>
Alternative chosen(const Group& group) {
  const Alternative* alternative = std::get_if<Alternative>(&group.command.value);
  if (alternative == nullptr) {
    ADD_FAILURE() << "another subcommand was chosen";
    return Alternative{};
  }
  return *alternative;
}

template <class Group>
Group group_of(const commands::CommandLine& args) {
  const Group* group = std::get_if<Group>(&args.command.value);
  if (group == nullptr) {
    ADD_FAILURE() << "parsed as " << args.command.display_name();
    return Group{};
  }
  return *group;
}

}  // namespace fenwold::cli::testing
