/*
 * Finds the farm draft's TOML file and moves drafts between it and a FarmConfigDocument.
 * resolve_file comes first: the scope and path it returns go to load and write, so both judge the
 * document against the same scope. Both also run validate, so a draft that breaks the structural
 * rules is neither handed out nor saved. Gaps are a separate matter: missing_fields and
 * delivery_method_model look at a draft in memory, and load and write call neither, so an
 * incomplete draft can still be stored. No state is kept between calls.
 */
#include "services/farm/farm_config.hpp"

#include <fmt/format.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/status.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold/platform/toml/toml.hpp"
#include "fenwold_events_codec/d_tag.hpp"

namespace fenwold::services::farm {

namespace {

using error::RuntimeError;
using platform::text::is_blank;
using platform::text::trim_white_space;

// Returning std::unexpected rather than a full result lets functions with different success types
// all return this directly.
std::unexpected<error::RuntimeError> message(std::string text) {
  return std::unexpected(error::RuntimeError::message(std::move(text)));
}

std::unexpected<error::RuntimeError> io_error(std::string cause) {
  return std::unexpected(
      error::RuntimeError::wrap(error::RuntimeError::Kind::Io, std::move(cause)));
}

// An absent value and one holding only white space both count as blank.
bool blank(const std::optional<std::string>& text) { return !text || is_blank(*text); }

// The d-tag rules of the two copies of the farm's identifier.
std::expected<void, error::RuntimeError> check_d_tag(std::string_view text,
                                                      std::string_view field) {
  // Both checks read the trimmed view, so an identifier with blanks around it passes here while
  // the document keeps those blanks.
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) {
    return message(fmt::format("farm config {} must not be empty", field));
  }
  if (!fenwold_events_codec::d_tag::is_d_tag_base64url(trimmed)) {
    return message(
        fmt::format("farm config {} must be a 22-character base64url identifier", field));
  }
  return {};
}

std::expected<FarmConfigScope, error::RuntimeError> resolve_scope(
    const fenwold::config::PathsConfig& paths, std::optional<FarmConfigScope> scope) {
  // A given scope wins before the profile is looked at, so an unsupported profile fails only when
  // no scope was passed.
  if (scope) {
    return *scope;
  }
  if (paths.profile == "interactive_user") {
    return FarmConfigScope::User;
  }
  if (paths.profile == "repo_local") {
    return FarmConfigScope::Workspace;
  }
  return message(fmt::format("unsupported farm config path profile `{}`", paths.profile));
}

std::expected<std::filesystem::path, error::RuntimeError> config_path(
    const fenwold::config::PathsConfig& paths, FarmConfigScope scope) {
  if (scope == FarmConfigScope::User) {
    // A bare file name such as "config.toml" has an empty parent; going on would give a
    // "farm.toml" relative to the working directory. With "/home/u/app/config.toml" the result is
    // "/home/u/app/farm.toml".
    const std::filesystem::path parent = paths.app_config_path.parent_path();
    if (parent.empty()) {
      return message(fmt::format("app config path {} has no parent directory",
                                 paths.app_config_path.string()));
    }
    return parent / "farm.toml";
  }
  // Here "/repo/config.toml" gives "/repo/config/apps/cli/farm.toml", and an empty parent is
  // refused as in the user case.
  const std::filesystem::path parent = paths.workspace_config_path.parent_path();
  if (parent.empty()) {
    return message(fmt::format("workspace config path {} has no parent directory",
                               paths.workspace_config_path.string()));
  }
  return parent / "config" / "apps" / "cli" / "farm.toml";
}

}  // namespace

std::expected<FarmConfigFile, error::RuntimeError> resolve_file(
    const fenwold::config::PathsConfig& paths, std::optional<FarmConfigScope> scope) {
  auto resolved = resolve_scope(paths, scope);
  FENWOLD_TRY(resolved);
  auto path = config_path(paths, *resolved);
  FENWOLD_TRY(path);
  // The resolved scope is stored, not the caller's optional one, because validate later compares
  // the document with it.
  return FarmConfigFile{*resolved, std::move(*path)};
}

std::expected<std::optional<ResolvedFarmConfig>, error::RuntimeError> load(
    const FarmConfigFile& file) {
  const std::filesystem::path& path = file.path;
  // Three outcomes are kept apart: a failed lookup is an error, a confirmed absence is an empty
  // optional, and only an existing path is read. Merging the first two would make an unreachable
  // draft look like no draft.
  auto exists = platform::fs::path_exists(path);
  if (!exists) {
    return io_error(exists.error().message());
  }
  if (!*exists) {
    return std::nullopt;
  }
  auto text = platform::fs::read_file(path);
  if (!text) {
    return io_error(text.error().message());
  }
  // Checked before parsing, so badly encoded bytes are reported as Io rather than as a TOML parse
  // failure.
  if (!platform::text::is_valid_utf8(*text)) {
    return io_error("stream did not contain valid UTF-8");
  }
  auto document = platform::toml::from_toml<FarmConfigDocument>(*text);
  if (!document) {
    return message(fmt::format("parse farm config {}: {}", path.string(),
                               document.error().message()));
  }
  // Validation has to come before the next line, which moves the document out.
  FENWOLD_TRY(validate(*document, file.scope));
  return ResolvedFarmConfig{.document = std::move(*document), .file = file};
}

// The path serves only the error message; nothing is written to it here.
std::expected<std::string, error::RuntimeError> render(const FarmConfigDocument& document,
                                                        const std::filesystem::path& path) {
  auto text = platform::toml::to_toml(document, {.spread_lists = true,
                                                 .spread_nested_lists = true,
                                                 .implicit_parent_tables = true});
  if (!text) {
    return message(fmt::format("encode farm config {}: {}", path.string(), text.error().message()));
  }
  return std::move(*text);
}

std::expected<void, error::RuntimeError> write(const FarmConfigFile& file,
                                               const FarmConfigDocument& document) {
  // Validation and rendering both finish before the file is touched, so a failure in either leaves
  // the stored draft alone.
  FENWOLD_TRY(validate(document, file.scope));
  const auto text = render(document, file.path);
  FENWOLD_TRY(text);
  // The rewritten file keeps the mode the user gave it.
  if (auto written = platform::fs::rewrite_file_atomic(file.path, *text); !written) {
    return io_error(written.error().message());
  }
  return {};
}

std::expected<void, error::RuntimeError> validate(const FarmConfigDocument& document,
                                                   FarmConfigScope scope) {
  if (document.version != 1) {
    return message(fmt::format("farm config version must be {}, got {}", 1, document.version));
  }
  // Catches a draft sitting in the other scope's place: one that says "user" but is loaded as
  // Workspace fails with "farm config scope `user` does not match resolved `workspace` scope".
  if (document.selection.scope != scope) {
    return message(fmt::format("farm config scope `{}` does not match resolved `{}` scope",
                               to_string(document.selection.scope), to_string(scope)));
  }
  if (is_blank(document.selection.account)) {
    return message("farm config selection.account must not be empty");
  }
  if (auto checked = check_d_tag(document.selection.farm_d_tag, "selection.farm_d_tag");
      !checked) {
    return checked;
  }
  if (auto checked = check_d_tag(document.farm.d_tag, "farm.d_tag"); !checked) {
    return checked;
  }
  // Both sides are trimmed, so copies that differ only in surrounding blanks still match; a
  // difference in letter case does not.
  if (trim_white_space(document.selection.farm_d_tag) != trim_white_space(document.farm.d_tag)) {
    return message("farm config selection.farm_d_tag must match farm.d_tag");
  }
  return {};
}

std::vector<FarmMissingField> missing_fields(const FarmConfigDocument& document) {
  const auto& farm_location = document.farm.location;
  const auto& defaults = document.listing_defaults;
  std::vector<FarmMissingField> gaps;
  if (is_blank(document.farm.name)) {
    gaps.push_back(FarmMissingField::Name);
  }
  // Either place is enough: a blank listing default with "Oslo" in the farm location is no gap. An
  // absent farm location counts the same as one with a blank primary.
  const bool primary_missing =
      is_blank(defaults.location.primary) && (!farm_location || blank(farm_location->primary));
  if (primary_missing) {
    gaps.push_back(FarmMissingField::PrimaryLocation);
  }
  if (is_blank(defaults.delivery_method)) {
    gaps.push_back(FarmMissingField::DeliveryMethod);
  }
  // Country is asked for only once some primary location exists, so a wholly blank draft reports
  // three gaps, not four, and Country can first appear after the location is filled in.
  if (!primary_missing && blank(defaults.location.country) &&
      (!farm_location || blank(farm_location->country))) {
    gaps.push_back(FarmMissingField::Country);
  }
  return gaps;
}

std::expected<fenwold_events::listing::FenwoldListingDeliveryMethod, error::RuntimeError>
delivery_method_model(const FarmListingDefaults& defaults) {
  using Method = fenwold_events::listing::FenwoldListingDeliveryMethod;
  const std::string_view method = trim_white_space(defaults.delivery_method);
  if (method.empty()) {
    return message("farm config listing_defaults.delivery_method must not be empty");
  }
  // The comparison is case-sensitive: " pickup " becomes Pickup, but "Pickup" ends up as Other.
  // Other gets its own string because `method` is only a view into `defaults`.
  if (method == "pickup") return Method{Method::Pickup{}};
  if (method == "local_delivery") return Method{Method::LocalDelivery{}};
  if (method == "shipping") return Method{Method::Shipping{}};
  return Method{Method::Other{std::string(method)}};
}

}  // namespace fenwold::services::farm
