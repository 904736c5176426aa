#include "runtime/runtime_config.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "fenwold/platform/text/white_space.hpp"

namespace fenwold::runtime {
namespace {

using domain::RuntimeError;

constexpr std::array<std::pair<std::string_view, OutputFormat>, 3> format_words{{
    {"human", OutputFormat::Human},
    {"json", OutputFormat::Json},
    {"ndjson", OutputFormat::Ndjson},
}};

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& character : lowered) {
    if (character >= 'A' && character <= 'Z') {
      character = static_cast<char>(character - 'A' + 'a');
    }
  }
  return lowered;
}

}  // namespace

std::expected<RuntimeConfig, RuntimeError> RuntimeConfig::from_system(
    const cli::CliArgs& args) {
  return resolve(args, SystemEnvironment{});
}

std::expected<RuntimeConfig, RuntimeError> RuntimeConfig::resolve(
    const cli::CliArgs& args, const Environment& environment) {
  auto format = resolve_output_format(args, environment);
  if (!format) {
    return std::unexpected(std::move(format.error()));
  }
  return RuntimeConfig{.output = {.format = *format, .dry_run = args.dry_run}};
}

std::expected<OutputFormat, RuntimeError> resolve_output_format(
    const cli::CliArgs& args, const Environment& environment) {
  if (args.output) {
    if (args.json || args.ndjson) {
      return std::unexpected(RuntimeError::message(
          "flags --output, --json, and --ndjson cannot be used together"));
    }
    return *args.output;
  }
  if (args.json) {
    if (args.ndjson) {
      return std::unexpected(
          RuntimeError::message("flags --json and --ndjson cannot be used together"));
    }
    return OutputFormat::Json;
  }
  if (args.ndjson) {
    return OutputFormat::Ndjson;
  }
  const std::optional<std::string> variable = environment.var("FENWOLD_OUTPUT");
  if (!variable) {
    return OutputFormat::Human;
  }
  const std::string word = ascii_lower(platform::text::trim_white_space(*variable));
  for (const auto& [name, format] : format_words) {
    if (name == word) {
      return format;
    }
  }
  return std::unexpected(RuntimeError::message(fmt::format(
      "FENWOLD_OUTPUT must be `human`, `json`, or `ndjson`, got `{}`", word)));
}

}  // namespace fenwold::runtime
