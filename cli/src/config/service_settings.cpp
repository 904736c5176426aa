/*
 * Resolves the rpc endpoint with its bearer token, and whether and from where the pemb program is
 * run. Variables outrank the configuration files, and for pemb the flags outrank both; a built-in
 * default closes each chain except the token's, which may stay absent. The file lookups share one
 * helper that applies the user-before-workspace rule key by key.
 */
#include "config/service_settings.hpp"

#include <fmt/format.h>

#include "cli/cli_args.hpp"
#include "fenwold/platform/http/display_url.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold/platform/url/url.hpp"
#include "config/words.hpp"

namespace fenwold::config {
namespace {

using error::RuntimeError;

// RpcConfig repeats this literal as its member default, so change both together;
// resolve_rpc_config uses this one.
constexpr std::string_view default_rpc_url = "http://127.0.0.1:7070";

// The first of the user and the workspace file whose section gives a value.
template <class Section, class Value>
std::optional<Value> from_files(const ConfigFiles& files,
                                const std::optional<Section> CliConfigFile::*section,
                                const std::optional<Value> Section::*key) {
  // The fallback works per key, not per file: a user section without the key still lets the
  // workspace value through.
  for (const std::optional<CliConfigFile>* file : {&files.user, &files.workspace}) {
    if (!*file || !((**file).*section)) {
      continue;
    }
    const Section& table = *((**file).*section);
    // Asks whether the key is present, not whether it is true. A user "enabled = false" therefore
    // beats a workspace "enabled = true".
    if (table.*key) {
      return table.*key;
    }
  }
  return std::nullopt;
}

// The parsed form is used only for the checks; the caller gets the trimmed text.
std::expected<std::string, error::RuntimeError> checked_rpc_url(std::string_view text) {
  const std::string_view url = platform::text::trim_white_space(text);
  if (url.empty()) {
    return std::unexpected(error::RuntimeError::message("rpc url must not be empty"));
  }
  // Kept as written and sent on every request: no control characters.
  if (has_control_character(url)) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("rpc url `{}` is invalid: control characters are not allowed",
                    platform::http::display_url(url))));
  }
  const auto parsed = platform::url::Url::parse(url);
  if (!parsed) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("rpc url `{}` is invalid: {}", platform::http::display_url(url),
                    parsed.error().message())));
  }
  const bool web = parsed->scheme() == "http" || parsed->scheme() == "https";
  if (!web || !parsed->has_host() || parsed->host().empty()) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("rpc url must use http or https, got `{}`", platform::http::display_url(url))));
  }
  return std::string(url);
}

}  // namespace

std::expected<RpcConfig, error::RuntimeError> resolve_rpc_config(const Lookup& lookup,
                                                                  const ConfigFiles& files) {
  std::string text(default_rpc_url);
  // Only the winning text is checked. A bad URL in a file goes unreported while the variable is
  // set, and a bad variable is an error, not a reason to try the files.
  if (auto variable = lookup({"FENWOLD_RPC_URL"})) {
    text = std::move(variable->value);
  } else if (auto file_url = from_files(files, &CliConfigFile::rpc, &RpcFileConfig::url)) {
    text = std::move(*file_url);
  }
  auto url = checked_rpc_url(text);
  FENWOLD_TRY(url);
  RpcConfig rpc{.url = std::move(*url), .bearer_token = std::nullopt};
  // The token comes only from the lookup, with no flag or file key for it. The error below names
  // the variable and leaves the value out.
  if (auto token = lookup({"FENWOLD_RPC_BEARER_TOKEN"})) {
    BearerToken bearer(std::move(token->value));
    // It goes into an Authorization header; the token itself is never shown.
    if (has_control_character(bearer.reveal())) {
      return std::unexpected(error::RuntimeError::message(
          "FENWOLD_RPC_BEARER_TOKEN must not contain control characters"));
    }
    rpc.bearer_token = std::move(bearer);
  }
  return rpc;
}

std::expected<bool, error::RuntimeError> resolve_pemb_enabled(bool enabled, bool disabled,
                                                               const Lookup& lookup,
                                                               const ConfigFiles& files) {
  if (enabled && disabled) {
    return std::unexpected(error::RuntimeError::message(
        "flags --pemb-enabled and --no-pemb-enabled cannot be used together"));
  }
  // The conflict is already ruled out, so at most one flag is true and "enabled" alone is the
  // answer: with only the disabling flag it is false.
  if (enabled || disabled) {
    return enabled;
  }
  if (auto variable = lookup({"FENWOLD_PEMB_ENABLED"})) {
    return parse_bool_env(variable->key, variable->value);
  }
  return from_files(files, &CliConfigFile::pemb, &PembFileConfig::enabled).value_or(false);
}

// Cannot fail: the path is taken as given, without checking that it is non-empty or exists.
std::filesystem::path resolve_pemb_executable(const cli::CliArgs& args, const Lookup& lookup,
                                              const ConfigFiles& files) {
  if (args.pemb_executable) {
    return *args.pemb_executable;
  }
  if (auto variable = lookup({"FENWOLD_PEMB_EXECUTABLE"})) {
    return variable->value;
  }
  return from_files(files, &CliConfigFile::pemb, &PembFileConfig::executable)
      .value_or(std::filesystem::path("pembd"));
}

}  // namespace fenwold::config
