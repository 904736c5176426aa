#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cli/output_format.hpp"

namespace fenwold::cli {

// How parsing ended without a command: help, version or a usage error.
// The text goes to one stream and the process exits with `exit_code`.
struct ParseExit {
  enum class Stream { StandardOutput, StandardError };
  Stream stream{};
  std::string text{};
  int exit_code{};  // 0 for help and version, 2 for usage errors
};

// The parsed command line: the global options, the pre-parsed `--output`
// and the command. Paths and texts are exactly as typed.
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
  Command command{};

  // Parses the process arguments (program path first, raw bytes). Help
  // and version requests and every usage error come back as the text to
  // print, its stream and the exit code; usage lines name the program by
  // the file name of the program path.
  static std::expected<CliArgs, ParseExit> parse(std::span<const std::string> arguments);
};

}  // namespace fenwold::cli
