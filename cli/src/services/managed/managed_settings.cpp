/*
 * Turns the managed daemon's settings into TOML text and back, and saves them to disk. The
 * RecordSchema specialisations tie each TOML key to a struct member and serve both directions, so
 * the order and options of their fields decide the file's layout as well as what reading demands.
 * Saving builds the whole text before it touches the folder or the file. The last two functions
 * are independent of the file and tidy single values, an address and a config value.
 */
#include "services/managed/managed_settings.hpp"

#include <tuple>

#include <fmt/format.h>

#include "error/library_errors.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold/platform/toml/toml.hpp"
#include "fenwold_runtime_manager/error.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"

namespace fenwold::platform::json {

using namespace fenwold::services::managed;

// The bearer token is text like any other, but a value of the wrong kind is
// named by its kind alone: its content, a hand-written token, is the secret.
struct BearerTokenCodec {
  // An absent token becomes null, which omit_if_absent on the field then keeps out of the written
  // text.
  static Value write(const std::optional<std::string>& token) {
    return token ? Value(*token) : Value();
  }
  // Null reads as no token and a string is taken as it stands, with no check of its length or
  // content. Any other kind is refused.
  static std::expected<std::optional<std::string>, DecodeError> read(const Value& value) {
    if (value.is_null()) {
      return std::nullopt;
    }
    if (const std::string* text = value.if_string()) {
      return *text;
    }
    // Only the kind and the position go into the error: `bearer_token = 42` is reported as
    // "invalid type: integer, expected a string", without the 42.
    return std::unexpected(invalid_type(kind_name(value), "a string", value.position()));
  }

 private:
  static std::string_view kind_name(const Value& value) {
    switch (value.kind()) {
      case Kind::boolean:
        return "boolean";
      case Kind::integer:
        return "integer";
      case Kind::floating:
        return "floating point";
      case Kind::array:
        return "sequence";
      default:  // an object: null and strings were read before
        return "map";
    }
  }
};

template <>
struct RecordSchema<ManagedFenwolddMetadata> {
  static constexpr std::string_view name = "ManagedFenwolddMetadata";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{field("name", &ManagedFenwolddMetadata::name)};
};

template <>
struct RecordSchema<ManagedFenwolddRpc> {
  static constexpr std::string_view name = "ManagedFenwolddRpc";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{field("addr", &ManagedFenwolddRpc::addr)};
};

template <>
struct RecordSchema<ManagedFenwolddBridge> {
  using R = ManagedFenwolddBridge;
  static constexpr std::string_view name = "ManagedFenwolddBridge";
  static constexpr bool toml_ignores_extra_values = true;
  // The order here is also the order of values when the table is written as an array: [false, "t",
  // "any", 0, "s", "extra"] fills the five fields in turn and drops the sixth value. Moving a
  // field therefore changes both the layout and the meaning of such an array.
  static constexpr FieldList fields{
      field("enabled", &R::enabled),
      field("bearer_token", &R::bearer_token).with<BearerTokenCodec>().omit_if_absent(),
      field("delivery_policy", &R::delivery_policy),
      field("publish_max_attempts", &R::publish_max_attempts),
      field("state_path", &R::state_path).omit_if_absent()};
};

template <>
struct RecordSchema<ManagedFenwolddNip46> {
  using R = ManagedFenwolddNip46;
  static constexpr std::string_view name = "ManagedFenwolddNip46";
  static constexpr bool toml_ignores_extra_values = true;
  // The first two fields have no or_default, so a table that is present must hold them even though
  // the struct gives both an initial value. Only `perms` may be left out.
  static constexpr FieldList fields{
      field("public_jsonrpc_enabled", &R::public_jsonrpc_enabled),
      field("session_ttl_secs", &R::session_ttl_secs),
      field("perms", &R::perms).or_default().omit_if_empty()};
};

template <>
struct RecordSchema<ManagedFenwolddConfig> {
  using R = ManagedFenwolddConfig;
  static constexpr std::string_view name = "ManagedFenwolddConfig";
  static constexpr bool toml_ignores_extra_values = true;
  // The plain values stand before the tables because in TOML a key that follows the [config.rpc]
  // header belongs to that table. `rpc` and `bridge` are required, while a missing `nip46` takes
  // the struct's defaults.
  static constexpr FieldList fields{
      field("relays", &R::relays).or_default().omit_if_empty(),
      field("logs_dir", &R::logs_dir).omit_if_absent(),
      field("rpc", &R::rpc),
      field("bridge", &R::bridge),
      field("nip46", &R::nip46).or_default()};
};

template <>
struct RecordSchema<ManagedFenwolddSettingsFile> {
  using R = ManagedFenwolddSettingsFile;
  static constexpr std::string_view name = "ManagedFenwolddSettingsFile";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{field("metadata", &R::metadata),
                                    field("config", &R::config)};
};

}  // namespace fenwold::platform::json

namespace fenwold::services::managed {

namespace {

using fenwold_runtime_manager::error::FenwoldRuntimeManagerError;
using error::RuntimeError;

constexpr std::string_view runtime_name = "fenwoldd";

}  // namespace

std::expected<std::string, std::string> managed_settings_text(
    const ManagedFenwolddSettingsFile& settings) {
  // spread_lists puts longer lists on several lines, and implicit_parent_tables drops the [config]
  // header when only its subtables have content. Changing either option changes the text of files
  // already installed at their next save.
  auto text = platform::toml::to_toml(
      settings, {.spread_lists = true, .implicit_parent_tables = true});
  if (!text) {
    return std::unexpected(text.error().message());
  }
  return std::move(*text);
}

std::expected<std::string, error::RuntimeError> managed_settings_document(
    const std::filesystem::path& path, const ManagedFenwolddSettingsFile& settings) {
  // The path serves the error message alone; no file is opened here.
  auto text = managed_settings_text(settings);
  if (!text) {
    return std::unexpected(error::RuntimeError::message(fmt::format(
        "serialize managed {} config {}: {}", runtime_name, path.string(), text.error())));
  }
  return std::move(*text);
}

std::expected<void, error::RuntimeError> save_managed_fenwoldd_settings(
    const std::filesystem::path& path, const ManagedFenwolddSettingsFile& settings) {
  // The text comes first so that settings which cannot be serialised fail before a folder is
  // created or the existing file is replaced.
  auto text = managed_settings_document(path, settings);
  FENWOLD_TRY(text);
  // On a first install the instance's folder may not exist yet, and the write below needs it.
  if (auto parent = fenwold_runtime_manager::lifecycle::ensure_parent_dir(path); !parent) {
    return std::unexpected(error::manager_error(parent.error()));
  }
  // The text can hold the bearer token, hence the secret-file write in place of the plain one.
  // Saving over a file whose mode was loosened to 0644 brings it back to 0600.
  if (auto written = platform::fs::write_secret_file(path, *text); !written) {
    return std::unexpected(error::manager_error(FenwoldRuntimeManagerError(
        FenwoldRuntimeManagerError::Kind::ManagedFileWrite,
        {path.string(), written.error().message()})));
  }
  return {};
}

std::expected<ManagedFenwolddSettingsFile, std::string> parse_managed_settings(
    std::string_view text) {
  auto settings = platform::toml::from_toml<ManagedFenwolddSettingsFile>(text);
  if (!settings) {
    const platform::toml::ReadError& error = settings.error();
    const auto position = error.position();
    if (position.line == 0) {
      return std::unexpected(error.reason());
    }
    return std::unexpected(fmt::format("TOML parse error at line {}, column {}\n{}",
                                       position.line, position.column, error.reason()));
  }
  return std::move(*settings);
}

std::expected<std::string, error::RuntimeError> rpc_addr_to_http_url(std::string_view addr) {
  const std::string_view trimmed = platform::text::trim_white_space(addr);
  // The test follows the trimming, so "   " is refused just as "" is.
  if (trimmed.empty()) {
    return std::unexpected(error::RuntimeError::message("managed rpc addr must not be empty"));
  }
  if (trimmed.find("://") != std::string_view::npos) {
    return std::string(trimmed);
  }
  return "http://" + std::string(trimmed);
}

std::expected<std::string, error::RuntimeError> non_empty_value(std::string_view key,
                                                                 std::string_view value) {
  // Only the ends are trimmed, so white space inside the value stays. The key is used for the
  // message alone and is not checked against settable_keys.
  const std::string_view trimmed = platform::text::trim_white_space(value);
  if (trimmed.empty()) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("managed config key `{}` must not be empty", key)));
  }
  return std::string(trimmed);
}

}  // namespace fenwold::services::managed
