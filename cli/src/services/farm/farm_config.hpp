#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/farm/farm_config_document.hpp"
#include "error/runtime_error.hpp"
#include "fenwold_events/listing_delivery_method.hpp"
#include "config/paths_config.hpp"

// Where "farm.toml" lives, how it is read, checked and written, and what a
// draft still lacks before it can be published. Every failure is a
// RuntimeError: a Message with the texts below, or Io with the system's.
namespace fenwold::services::farm {

// The scope is `scope` when given, else the path profile's:
// "interactive_user" gives User, "repo_local" Workspace, any other fails
// with "unsupported farm config path profile `{profile}`". The path is
// "farm.toml" beside the user configuration file, or under
// "config/apps/cli" beside the workspace configuration file: "app config
// path {} has no parent directory" / "workspace config path {} has no
// parent directory". Creates nothing.
std::expected<FarmConfigFile, error::RuntimeError> resolve_file(
    const fenwold::config::PathsConfig& paths, std::optional<FarmConfigScope> scope);

// The document at `file`, parsed and validated; nothing when nothing is
// there. A path that cannot be looked at (a dangling link, a folder that
// may not be searched) or an unreadable file is Io; text that is no
// document "parse farm config {path}: {cause}" with the reader's line and
// column; a failed check its own message. Never creates or changes
// anything.
std::expected<std::optional<ResolvedFarmConfig>, error::RuntimeError> load(
    const FarmConfigFile& file);

// The document's text in the file's fixed layout, ending with a line
// break; "encode farm config {path}: {cause}" for a publication time TOML
// cannot hold.
std::expected<std::string, error::RuntimeError> render(const FarmConfigDocument& document,
                                                        const std::filesystem::path& path);

// Validates `document` against the file's scope and replaces the file
// whole through a temporary sibling and a rename, so an interrupted or
// failed write leaves the previous file as it was; an existing file keeps
// its mode. The file's folder must exist: the change lock that every
// writer holds creates it. Nothing is touched when validation fails.
std::expected<void, error::RuntimeError> write(const FarmConfigFile& file,
                                               const FarmConfigDocument& document);

// The structural checks of every load and write, first failure only:
// version 1, the scope, a non-blank account, the two d tags (non-blank,
// well-formed once trimmed, equal).
std::expected<void, error::RuntimeError> validate(const FarmConfigDocument& document,
                                                   FarmConfigScope scope);

// What the draft still lacks for publishing and listing defaults, in code
// order: Name (the farm record's name is blank: the farm record cannot be
// published without one), PrimaryLocation (blank in the listing defaults
// and the farm location), DeliveryMethod (blank), and, only without the
// PrimaryLocation gap, Country (blank in both locations). Never fails.
std::vector<FarmMissingField> missing_fields(const FarmConfigDocument& document);

// The listing defaults' delivery method: "pickup", "local_delivery" and
// "shipping" (exactly, once trimmed) by name, any other text as Other
// carrying the trimmed text; blank fails with "farm config
// listing_defaults.delivery_method must not be empty".
std::expected<fenwold_events::listing::FenwoldListingDeliveryMethod, error::RuntimeError>
delivery_method_model(const FarmListingDefaults& defaults);

}  // namespace fenwold::services::farm
