#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/farm/farm_config_document.hpp"
#include "output/runtime_error.hpp"
#include "fenwold_events/listing_delivery_method.hpp"
#include "config/paths_config.hpp"

// Where "farm.toml" lives, how it is read, checked and written, and what a
// draft still lacks before it can be published. Every failure is a
// RuntimeError: a Message with the texts below, or Io with the system's.
namespace fenwold::services::farm {

// `scope` when given; else the path profile's: "interactive_user" gives
// User, "repo_local" Workspace, any other fails with "unsupported farm
// config path profile `{profile}`".
std::expected<FarmConfigScope, output::RuntimeError> resolve_scope(
    const fenwold::config::PathsConfig& paths, std::optional<FarmConfigScope> scope);

// The file of `scope`, existing or not: "farm.toml" beside the user
// configuration file, or under "config/apps/cli" beside the workspace
// configuration file. Creates nothing. "app config path {} has no parent
// directory" / "workspace config path {} has no parent directory".
std::expected<std::filesystem::path, output::RuntimeError> config_path(
    const fenwold::config::PathsConfig& paths, FarmConfigScope scope);

// The document of the resolved scope, parsed and validated; nothing when
// nothing is at its path. A path that cannot be looked at (a dangling
// link, a folder that may not be searched) or an unreadable file is Io;
// text that is no document "parse farm config {path}: {cause}" with the
// reader's line and column; a failed check its own message.
// Never creates or changes anything.
std::expected<std::optional<ResolvedFarmConfig>, output::RuntimeError> load(
    const fenwold::config::PathsConfig& paths, std::optional<FarmConfigScope> scope);

// The document's text in the file's fixed layout, ending with a line
// break; "encode farm config {path}: {cause}" for a publication time TOML
// cannot hold.
std::expected<std::string, output::RuntimeError> render(const FarmConfigDocument& document,
                                                        const std::filesystem::path& path);

// Validates `document` against `scope`, creates the file's folders and
// replaces the file whole through a temporary sibling and a rename, so an
// interrupted or failed write leaves the previous file as it was; an
// existing file keeps its mode. Returns the file's path. Nothing is
// touched when validation fails.
std::expected<std::filesystem::path, output::RuntimeError> write(
    const fenwold::config::PathsConfig& paths, FarmConfigScope scope,
    const FarmConfigDocument& document);

// The structural checks of every load and write, first failure only:
// version 1, the scope, a non-blank account, the two d tags (non-blank,
// well-formed once trimmed, equal).
std::expected<void, output::RuntimeError> validate(const FarmConfigDocument& document,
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
std::expected<fenwold_events::listing::FenwoldListingDeliveryMethod, output::RuntimeError>
delivery_method_model(const FarmListingDefaults& defaults);

}  // namespace fenwold::services::farm
