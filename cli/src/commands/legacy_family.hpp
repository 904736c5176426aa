#pragma once

#include "cli/command_rows.hpp"
#include "commands/family.hpp"

// A family still written as a row struct (word, Args, Results, tree(),
// rows, run()) as the spine's family object, while the families move to
// their subcommand tables.
namespace fenwold::commands {

template <class Entry>
constexpr auto legacy_check_output() {
  using Check = typename Family<typename Entry::Args, typename Entry::Results>::Check;
  if constexpr (requires { &Entry::check_output; }) {
    return Check{&Entry::check_output};
  } else {
    return Check{nullptr};
  }
}

template <class Entry>
inline constinit const Family<typename Entry::Args, typename Entry::Results> adapted = {
    .word = Entry::word,
    .tree = &Entry::tree,
    .read = [](cli::ArgMatches& matches) { return Entry::rows.read(matches); },
    .traits = [](const typename Entry::Args& chosen) -> const cli::CommandTraits& {
      return Entry::rows.traits(chosen);
    },
    .find_leaf = [](std::string_view word) -> const cli::CommandTraits* {
      return Entry::rows.find_leaf != nullptr ? Entry::rows.find_leaf(word) : nullptr;
    },
    .run = &Entry::run,
    .check_output = legacy_check_output<Entry>()};

}  // namespace fenwold::commands
