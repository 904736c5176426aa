#pragma once

namespace fenwold::cli {

// What a leaf command is beyond its words and arguments, which the tree
// holds: which output modes it serves.
struct CommandTraits {
  // Its result is an item list, written one NDJSON line an item.
  bool ndjson = false;
  // It changes local state and has no dry run of its own.
  bool refuses_dry_run = false;
  // Its own `--output` option names a file, so the global one does not apply.
  bool owns_output_option = false;
};

// The traits leaves are declared with, beside the plain `{}`.
inline constexpr CommandTraits item_list{.ndjson = true};
inline constexpr CommandTraits without_dry_run{.refuses_dry_run = true};
// Writes a file its own `--output` names; no dry run either.
inline constexpr CommandTraits writes_file{.refuses_dry_run = true, .owns_output_option = true};

}  // namespace fenwold::cli
