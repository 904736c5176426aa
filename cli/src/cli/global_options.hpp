#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/argument_binding.hpp"
#include "cli/output_format.hpp"
#include "cli/shared_args.hpp"

namespace fenwold::cli {

// The global options of the command line and the pre-parsed `--output`.
// Paths and texts are exactly as typed.
struct CliArgs {
  bool json = false;
  bool ndjson = false;
  std::optional<Path> env_file{};
  bool quiet = false;
  bool verbose = false;
  bool trace = false;
  bool dry_run = false;
  bool no_color = false;
  bool no_input = false;
  bool yes = false;
  std::optional<std::string> log_filter{};
  std::optional<Path> log_dir{};
  bool log_stdout = false;
  bool no_log_stdout = false;
  std::optional<std::string> account{};
  std::optional<Path> identity_path{};
  std::optional<std::string> signer{};
  std::vector<std::string> relay{};  // one entry per `--relay`, in order
  std::optional<Path> sirl_executable{};
  bool pemb_enabled = false;
  bool no_pemb_enabled = false;
  std::optional<Path> pemb_executable{};
  std::optional<OutputFormat> output{};
};

// The 22 options of the root, which every command accepts before or after
// its words, in the tree's order; `--output` is read before the tree sees
// the words.
inline constexpr auto global_options = arguments(
    flag(&CliArgs::json, "json"),
    flag(&CliArgs::ndjson, "ndjson"),
    option(&CliArgs::env_file, "env-file", "ENV_FILE"),
    flag(&CliArgs::quiet, "quiet"),
    flag(&CliArgs::verbose, "verbose"),
    flag(&CliArgs::trace, "trace"),
    flag(&CliArgs::dry_run, "dry-run"),
    flag(&CliArgs::no_color, "no-color"),
    flag(&CliArgs::no_input, "no-input").also_named("non-interactive"),
    flag(&CliArgs::yes, "yes"),
    option(&CliArgs::log_filter, "log-filter", "LOG_FILTER"),
    option(&CliArgs::log_dir, "log-dir", "LOG_DIR"),
    flag(&CliArgs::log_stdout, "log-stdout"),
    flag(&CliArgs::no_log_stdout, "no-log-stdout"),
    option(&CliArgs::account, "account", "ACCOUNT"),
    option(&CliArgs::identity_path, "identity-path", "IDENTITY_PATH"),
    option(&CliArgs::signer, "signer", "SIGNER"),
    option(&CliArgs::relay, "relay", "RELAY"),
    option(&CliArgs::sirl_executable, "sirl-executable", "SIRL_EXECUTABLE"),
    flag(&CliArgs::pemb_enabled, "pemb-enabled"),
    flag(&CliArgs::no_pemb_enabled, "no-pemb-enabled"),
    option(&CliArgs::pemb_executable, "pemb-executable", "PEMB_EXECUTABLE"));

}  // namespace fenwold::cli
