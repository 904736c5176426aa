/*
 * Turns a TOML configuration file into a CliConfigFile value. The record schemas tie the keys of
 * the TOML text to struct members, and the parse fills the structs by them. Loading runs from an
 * existence check through reading and a UTF-8 check to parsing, and the first step to fail ends it
 * with an error that names the path. Strings such as a capability or a publish policy come through
 * as written, without a check of their meaning.
 */
#include "config/cli_config_file.hpp"

#include <fmt/format.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/json/path_codec.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold/platform/toml/toml.hpp"
#include "config/metadata.hpp"

namespace fenwold::platform::json {

using config::CapabilityBindingFileConfig;
using config::CliConfigFile;
using config::PembFileConfig;
using config::RelayFileConfig;
using config::RpcFileConfig;

// The schema specializations have to be declared before from_toml is first used with these types,
// so they stand above the parsing code. The quoted string is the key as written in the file, so
// renaming a member leaves the file format alone.
template <>
struct RecordSchema<RelayFileConfig> {
  static constexpr std::string_view name = "RelayFileConfig";
  static constexpr FieldList fields{field("urls", &RelayFileConfig::urls),
                                    field("publish_policy", &RelayFileConfig::publish_policy)};
};

template <>
struct RecordSchema<PembFileConfig> {
  static constexpr std::string_view name = "PembFileConfig";
  static constexpr FieldList fields{field("enabled", &PembFileConfig::enabled),
                                    field("executable", &PembFileConfig::executable)};
};

template <>
struct RecordSchema<RpcFileConfig> {
  static constexpr std::string_view name = "RpcFileConfig";
  static constexpr FieldList fields{field("url", &RpcFileConfig::url)};
};

template <>
struct RecordSchema<CapabilityBindingFileConfig> {
  static constexpr std::string_view name = "CapabilityBindingFileConfig";
  static constexpr FieldList fields{
      field("capability", &CapabilityBindingFileConfig::capability),
      field("provider", &CapabilityBindingFileConfig::provider),
      field("target_kind", &CapabilityBindingFileConfig::target_kind),
      field("target", &CapabilityBindingFileConfig::target),
      field("managed_account_ref", &CapabilityBindingFileConfig::managed_account_ref),
      field("signer_session_ref", &CapabilityBindingFileConfig::signer_session_ref)};
};

// A section added to CliConfigFile needs a field entry here as well, or no key of the file is tied
// to it.
template <>
struct RecordSchema<CliConfigFile> {
  static constexpr std::string_view name = "CliConfigFile";
  static constexpr FieldList fields{
      field("relay", &CliConfigFile::relay), field("pemb", &CliConfigFile::pemb),
      field("rpc", &CliConfigFile::rpc),
      field("capability_binding", &CliConfigFile::capability_binding)};
};

}  // namespace fenwold::platform::json

namespace fenwold::config {

using error::RuntimeError;

std::expected<CliConfigFile, std::string> parse_cli_config_text(std::string_view text) {
  // White space alone skips the TOML reader and gives a value with all four sections absent.
  if (platform::text::is_blank(text)) {
    return CliConfigFile{};
  }
  auto file = platform::toml::from_toml<CliConfigFile>(text);
  if (!file) {
    return std::unexpected(file.error().message());
  }
  return std::move(*file);
}

std::expected<std::optional<CliConfigFile>, error::RuntimeError> load_cli_config_file(
    const std::filesystem::path& path) {
  if (!has_metadata(path)) {
    // This is a success that holds nothing, so a caller can tell a file that is not there from one
    // that failed to load.
    return std::nullopt;
  }
  auto text = platform::fs::read_file(path);
  auto read_failure = [&](const std::string& cause) {
    return error::RuntimeError::message(
        fmt::format("failed to read config file {}: {}", path.string(), cause));
  };
  if (!text) {
    return std::unexpected(read_failure(text.error().message()));
  }
  // Checked before parsing, so that badly encoded bytes are reported as a read failure with the
  // path and not as a TOML syntax error.
  if (!platform::text::is_valid_utf8(*text)) {
    return std::unexpected(read_failure("stream did not contain valid UTF-8"));
  }
  auto file = parse_cli_config_text(*text);
  if (!file) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("failed to parse config file {}: {}", path.string(), file.error())));
  }
  return std::optional<CliConfigFile>(std::move(*file));
}

}  // namespace fenwold::config
