#pragma once

#include <string_view>

namespace fenwold::cli {

// What a leaf command is beyond its words and arguments, which the tree
// holds: how it is named and which output modes it serves.
struct CommandTraits {
  // The group and subcommand words joined by one space ("market search",
  // "runtime config set", "setup seller"), or the single word of `doctor`,
  // `find` and `status`.
  std::string_view display_name{};
  // Its result is an item list, written one NDJSON line an item.
  bool ndjson = false;
  // It changes local state and has no dry run of its own.
  bool refuses_dry_run = false;
  // Its own `--output` option names a file, so the global one does not apply.
  bool owns_output_option = false;
};

// The traits leaves are declared with.
constexpr CommandTraits named(std::string_view name) { return {.display_name = name}; }
constexpr CommandTraits item_list(std::string_view name) {
  return {.display_name = name, .ndjson = true};
}
constexpr CommandTraits without_dry_run(std::string_view name) {
  return {.display_name = name, .refuses_dry_run = true};
}
// Writes a file its own `--output` names; no dry run either.
constexpr CommandTraits writes_file(std::string_view name) {
  return {.display_name = name, .refuses_dry_run = true, .owns_output_option = true};
}

}  // namespace fenwold::cli
