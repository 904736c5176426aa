/*
 * Resolves the command's output, prompting, log-to-stdout, signer and secret backend choices from
 * flags, variables and plain text. The flag resolvers reject conflicting flags before they use any
 * of them, and those with a variable to fall back on consult it only when no flag decides. Words
 * are normalised and then searched for in small tables, and a word that is not found becomes an
 * error that lists the accepted ones.
 */
#include "config/output_settings.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "cli/cli_args.hpp"
#include "config/words.hpp"

namespace fenwold::config {
namespace {

using error::RuntimeError;

constexpr std::array<std::pair<std::string_view, cli::OutputFormat>, 3> format_words{{
    {"human", cli::OutputFormat::Human},
    {"json", cli::OutputFormat::Json},
    {"ndjson", cli::OutputFormat::Ndjson},
}};

constexpr std::array<std::pair<std::string_view, SignerMode>, 2> signer_words{{
    {"local", SignerMode::Local},
    {"sirl", SignerMode::Sirl},
}};

using MakeBackend = FenwoldSecretBackend (*)();

// The table holds functions, so a backend is made only for the word that matched. Lambdas without
// captures convert to plain function pointers, which keeps the array constexpr.
constexpr std::array<std::pair<std::string_view, MakeBackend>, 3> backend_words{{
    {"host_vault", [] { return FenwoldSecretBackend::host_vault(); }},
    {"encrypted_file", [] { return FenwoldSecretBackend::encrypted_file(); }},
    {"memory", [] { return FenwoldSecretBackend::memory(); }},
}};

template <class T, std::size_t N>
std::optional<T> find_word(const std::array<std::pair<std::string_view, T>, N>& words,
                           std::string_view word) {
  for (const auto& [text, value] : words) {
    if (text == word) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace

std::expected<cli::OutputFormat, error::RuntimeError> resolve_output_format(
    const cli::CliArgs& args, const Lookup& lookup) {
  if (args.output) {
    // Combining the flags is an error even when they agree, as in `--output json --json`.
    if (args.json || args.ndjson) {
      return std::unexpected(error::RuntimeError::message(
          "flags --output, --json, and --ndjson cannot be used together"));
    }
    return *args.output;
  }
  if (args.json) {
    if (args.ndjson) {
      return std::unexpected(
          error::RuntimeError::message("flags --json and --ndjson cannot be used together"));
    }
    return cli::OutputFormat::Json;
  }
  if (args.ndjson) {
    return cli::OutputFormat::Ndjson;
  }
  const auto variable = lookup({"FENWOLD_OUTPUT"});
  if (!variable) {
    return cli::OutputFormat::Human;
  }
  // A variable set to "" is still found, so it ends in the error below and not in the human
  // default.
  const std::string word = config_word(variable->value);
  if (auto format = find_word(format_words, word)) {
    return *format;
  }
  return std::unexpected(error::RuntimeError::message(
      fmt::format("FENWOLD_OUTPUT must be `human`, `json`, or `ndjson`, got `{}`", word)));
}

std::expected<output::Verbosity, error::RuntimeError> resolve_verbosity(const cli::CliArgs& args) {
  // Each bool counts as 0 or 1, so any two flags give at least 2 and fail.
  if (int{args.quiet} + int{args.verbose} + int{args.trace} > 1) {
    return std::unexpected(error::RuntimeError::message(
        "flags --quiet, --verbose, and --trace are mutually exclusive"));
  }
  if (args.quiet) {
    return output::Verbosity::Quiet;
  }
  if (args.trace) {
    return output::Verbosity::Trace;
  }
  return args.verbose ? output::Verbosity::Verbose : output::Verbosity::Normal;
}

InteractionConfig resolve_interaction_config(bool no_input, bool yes, bool stdin_tty,
                                             bool stdout_tty) {
  InteractionConfig interaction{.input_enabled = !no_input,
                                .assume_yes = yes,
                                .stdin_tty = stdin_tty,
                                .stdout_tty = stdout_tty};
  // A prompt needs input enabled and a terminal at both ends; piping either stream turns prompts
  // off.
  interaction.prompts_allowed = interaction.input_enabled && stdin_tty && stdout_tty;
  // Built on the value just set, so the order matters. With `yes` on a terminal, prompts stay
  // allowed but confirmations do not. With `no_input` both are off, while `assume_yes` still
  // carries the flag.
  interaction.confirmations_allowed = interaction.prompts_allowed && !yes;
  return interaction;
}

std::expected<bool, error::RuntimeError> resolve_bool_pair(const cli::CliArgs& args,
                                                            const Lookup& lookup) {
  if (args.log_stdout && args.no_log_stdout) {
    return std::unexpected(error::RuntimeError::message(
        "flags --log-stdout and --no-log-stdout cannot be used together"));
  }
  if (args.log_stdout || args.no_log_stdout) {
    // Exactly one flag of the pair is set here, so `log_stdout` alone gives the answer: false
    // means that `--no-log-stdout` was used.
    return args.log_stdout;
  }
  // Only the first variable found is parsed. If its text is no boolean word, that is an error
  // under its own name, and the other variable is not tried.
  if (auto variable = lookup({"FENWOLD_CLI_LOGGING_STDOUT", "FENWOLD_LOG_STDOUT"})) {
    return parse_bool_env(variable->key, variable->value);
  }
  return false;
}

std::expected<SignerMode, error::RuntimeError> parse_signer_mode(std::string_view text) {
  const std::string word = config_word(text);
  if (auto mode = find_word(signer_words, word)) {
    return *mode;
  }
  // The function receives only the text and not where it came from, so the message names both the
  // variable and the flag.
  return std::unexpected(error::RuntimeError::message(
      fmt::format("FENWOLD_SIGNER or --signer must be `local` or `sirl`, got `{}`", word)));
}

std::expected<FenwoldSecretBackend, error::RuntimeError> parse_account_secret_backend(
    std::string_view name, std::string_view text) {
  const std::string word = config_word(text);
  // `none` is not in the table, so a caller that accepts it for the fallback has to handle it
  // before calling.
  const auto make = find_word(backend_words, word);
  if (!make) {
    return std::unexpected(error::RuntimeError::message(fmt::format(
        "{} must be `host_vault`, `encrypted_file`, `memory`, or `none` for fallback, got `{}`",
        name, word)));
  }
  // The first dereference opens the optional, and the call then runs the function pointer inside
  // it.
  return (*make)();
}

}  // namespace fenwold::config
