#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fenwold::cli {

// One converted value: text and value-set words as std::string, paths as
// typed, integers range-checked, flags as whether they were given.
using MatchedValue = std::variant<std::string, std::filesystem::path, std::uint64_t, bool>;

// What the words selected at one level of the tree. Every flag of the level
// has a value and every defaulted argument its default, so readers never
// see them absent.
struct ArgMatches {
  std::map<std::string_view, std::vector<MatchedValue>> values{};  // by argument id
  std::string_view subcommand{};  // canonical name; empty at a leaf
  std::unique_ptr<ArgMatches> subcommand_matches{};

  // Removes and returns the values stored under `id`; empty when none.
  std::vector<MatchedValue> take(std::string_view id);
};

}  // namespace fenwold::cli
