#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "fenwold/platform/fs/creation_mask.hpp"
#include "fenwold/platform/text/control_escape.hpp"
#include "commands/command.hpp"
#include "commands/command_line.hpp"
#include "commands/command_output.hpp"
#include "commands/dispatch.hpp"
#include "commands/gates.hpp"
#include "commands/render_output.hpp"
#include "output/command_outcome.hpp"
#include "output/standard_streams.hpp"
#include "config/environment.hpp"
#include "config/logging.hpp"
#include "config/runtime_config.hpp"

namespace fenwold {
namespace {

int print_parse_exit(const fenwold::cli::ParseExit& exit) {
  if (exit.stream == fenwold::cli::ParseExit::Stream::StandardOutput) {
    (void)fenwold::output::write_all(STDOUT_FILENO, exit.text);
  } else {
    (void)fenwold::output::write_all(
        STDERR_FILENO,
        platform::text::escape_control_characters(exit.text, platform::text::LineFeeds::Keep));
  }
  return exit.exit_code;
}

int fail(const fenwold::error::RuntimeError& error) {
  fenwold::output::write_error_line(error);
  return error.exit_code();
}

// One invocation: parse, configure, gates, logging, dispatch, render, exit.
// Nothing is printed before the command has finished.
int main(const std::vector<std::string>& arguments) {
  auto args = fenwold::commands::CommandLine::parse(arguments);
  if (!args) {
    return print_parse_exit(args.error());
  }
  // Static, so the logger's clock outlives every record, those written at
  // exit included.
  static const fenwold::config::SystemEnvironment environment;
  auto config = fenwold::config::RuntimeConfig::from_environment(*args, environment);
  if (!config) {
    return fail(config.error());
  }
  if (auto allowed = fenwold::commands::check_gates(args->command, config->output); !allowed) {
    return fail(allowed.error());
  }
  auto logging = fenwold::config::initialize_logging(config->logging, environment.clock());
  if (!logging) {
    return fail(fenwold::error::RuntimeError::wrap(fenwold::error::RuntimeError::Kind::Logging,
                                                    logging.error().message()));
  }
  auto output = fenwold::commands::dispatch(args->command, {*config, *logging, environment});
  if (!output) {
    return fail(output.error());
  }
  if (auto rendered = fenwold::commands::render_output(*output, args->command.name().traced_name(),
                                                       config->output);
      !rendered) {
    return fail(rendered.error());
  }
  return fenwold::output::exit_code(output->outcome);
}

}  // namespace
}  // namespace fenwold

int main(int argc, char** argv) {
  fenwold::output::reserve_standard_streams();
  // What the program creates decides where secrets go and what it sends
  // to whom: no umask may open it to another user's writes.
  fenwold::platform::fs::deny_others_write_to_new_files();
  // A reader that goes away must turn into a write error, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  return fenwold::main(std::vector<std::string>(argv, argv + argc));
}
