/*
 * Reads a TOML contract into records and works out which release file fits a requested runtime,
 * system and version. The RecordSchema specializations tell the TOML reader which key fills which
 * member, and parse_str uses them, checks the schema name and returns a resolver that owns the
 * contract. resolve_artifact then follows names from the runtime row through channel, adapter,
 * target set, target and archive format, and stops at the first step that fails. Links between
 * tables are checked only there, so a contract with a dangling name still parses and fails only
 * for requests that reach it.
 */
#include "fenwold_runtime_distribution/resolver.hpp"

#include <algorithm>
#include <tuple>

#include "fenwold/platform/json/map_codec.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/toml/toml.hpp"

namespace fenwold::platform::json {

using namespace fenwold_runtime_distribution::model;

// The specializations sit in the namespace of the primary template, as the language requires, and
// ahead of parse_str, whose from_toml call needs them. A key without or_default, such as id here,
// must be present unless its member is optional.
template <>
struct RecordSchema<DistributionFamily> {
  using R = DistributionFamily;
  static constexpr std::string_view name = "DistributionFamily";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("id", &R::id),
      field("canonical_installer_engine", &R::canonical_installer_engine),
      field("human_install_facade", &R::human_install_facade),
      field("tooling_consumption", &R::tooling_consumption),
      field("independent_runtime_versions", &R::independent_runtime_versions),
      field("version_resolution", &R::version_resolution),
      field("artifact_verification_required", &R::artifact_verification_required)};
};

template <>
struct RecordSchema<ChannelSet> {
  static constexpr std::string_view name = "ChannelSet";
  static constexpr bool toml_ignores_extra_values = true;
  // Both lists may be left out and then read as empty, but an empty defined list makes
  // resolve_artifact refuse any channel.
  static constexpr FieldList fields{field("active", &ChannelSet::active).or_default(),
                                    field("defined", &ChannelSet::defined).or_default()};
};

template <>
struct RecordSchema<ArtifactAdapter> {
  using R = ArtifactAdapter;
  static constexpr std::string_view name = "ArtifactAdapter";
  static constexpr bool toml_ignores_extra_values = true;
  // A missing format list reads as empty, the same as the [] that mobile_store_package writes out.
  // Either way the adapter has no fallback format to offer.
  static constexpr FieldList fields{
      field("kind", &R::kind),
      field("supported_archive_formats", &R::supported_archive_formats).or_default(),
      field("layout", &R::layout)};
};

template <>
struct RecordSchema<ArchiveFormat> {
  static constexpr std::string_view name = "ArchiveFormat";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{field("extension", &ArchiveFormat::extension),
                                    field("platforms", &ArchiveFormat::platforms).or_default()};
};

template <>
struct RecordSchema<TargetSet> {
  static constexpr std::string_view name = "TargetSet";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{field("targets", &TargetSet::targets).or_default()};
};

template <>
struct RecordSchema<TargetSpec> {
  // The name shows up in parse errors, for example "expected struct TargetSpec with 3 elements",
  // which the tests look for.
  static constexpr std::string_view name = "TargetSpec";
  static constexpr bool toml_ignores_extra_values = true;
  // The order matters as well as the names: a target can be written as an array, and ["linux",
  // "arm64", "zip"] fills os, arch and archive_format by position. archive_format may be absent in
  // the keyed form, and the adapter's format is then considered.
  static constexpr FieldList fields{field("os", &TargetSpec::os),
                                    field("arch", &TargetSpec::arch),
                                    field("archive_format", &TargetSpec::archive_format)};
};

template <>
struct RecordSchema<RuntimeDistributionEntry> {
  using R = RuntimeDistributionEntry;
  static constexpr std::string_view name = "RuntimeDistributionEntry";
  static constexpr bool toml_ignores_extra_values = true;
  // binary_name, target_set and notes may be absent from a row, as in the mobile rows, which have
  // neither a binary name nor a target set. A missing human_installable is a parse error, so
  // installability has to be stated.
  static constexpr FieldList fields{
      field("id", &R::id),
      field("distribution_state", &R::distribution_state),
      field("release_unit", &R::release_unit),
      field("package_name", &R::package_name),
      field("binary_name", &R::binary_name),
      field("artifact_adapter", &R::artifact_adapter),
      field("target_set", &R::target_set),
      field("default_channel", &R::default_channel),
      field("human_installable", &R::human_installable),
      field("notes", &R::notes)};
};

template <>
struct RecordSchema<FenwoldRuntimeDistributionContract> {
  using R = FenwoldRuntimeDistributionContract;
  static constexpr std::string_view name = "FenwoldRuntimeDistributionContract";
  static constexpr bool toml_ignores_extra_values = true;
  // The channels table itself is required even though both its lists may be missing. The tables
  // after it default to empty, so a contract without runtimes parses and answers requests with
  // RuntimeNotFound.
  static constexpr FieldList fields{
      field("schema", &R::schema),
      field("schema_version", &R::schema_version),
      field("owner_doc", &R::owner_doc),
      field("runtime_registry", &R::runtime_registry),
      field("family", &R::family),
      field("channels", &R::channels),
      field("artifact_adapters", &R::artifact_adapters).or_default(),
      field("archive_formats", &R::archive_formats).or_default(),
      field("target_sets", &R::target_sets).or_default(),
      field("targets", &R::targets).or_default(),
      field("runtime", &R::runtime).or_default()};
};

}  // namespace fenwold::platform::json

namespace fenwold_runtime_distribution::resolve {

namespace {

using Kind = FenwoldRuntimeDistributionError::Kind;

// The order of fields must match the placeholders of the kind's message template.
FenwoldRuntimeDistributionError failure(Kind kind, std::vector<std::string> fields) {
  return FenwoldRuntimeDistributionError(kind, std::move(fields));
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The key of a dotted format name in `archive_formats`: "tar.gz" is tar_gz.
std::string archive_format_key(std::string dotted) {
  // "tar.gz" and "tar_gz" give the same key; "zip" has no dot and stays as it is.
  std::replace(dotted.begin(), dotted.end(), '.', '_');
  return dotted;
}

}  // namespace

std::expected<FenwoldRuntimeDistributionResolver, FenwoldRuntimeDistributionError>
FenwoldRuntimeDistributionResolver::parse_str(std::string_view text) {
  // A syntax error, a missing required key and a value of the wrong type all come back here as one
  // ContractParse error that carries the reader's message.
  auto contract =
      fenwold::platform::toml::from_toml<model::FenwoldRuntimeDistributionContract>(text);
  if (!contract) {
    return std::unexpected(failure(Kind::ContractParse, {contract.error().message()}));
  }
  // Compared only once the whole record has been read, so a document with another schema name that
  // also lacks a required key reports ContractParse, not SchemaMismatch. The name found comes
  // first in the fields and the expected one second.
  if (contract->schema != distribution_contract_schema) {
    return std::unexpected(failure(
        Kind::SchemaMismatch, {contract->schema, std::string(distribution_contract_schema)}));
  }
  return FenwoldRuntimeDistributionResolver(std::move(*contract));
}

// Picks the format for one target: its own if it has one, else the adapter's if that supports
// exactly one. linux-64 has none, so mojo_workspace_archive gives it tar.gz, while
// native_binary_archive with tar.gz and zip leaves the choice open and gives MissingArchiveFormat.
std::expected<std::string, FenwoldRuntimeDistributionError> resolve_archive_format_id(
    const model::RuntimeDistributionEntry& row, std::string_view target_id,
    const model::TargetSpec& target, const std::vector<std::string>& supported_formats) {
  if (target.archive_format) {
    return *target.archive_format;
  }
  // With several formats there is no rule for choosing, and with none there is nothing to choose,
  // so both cases fall through to the error.
  if (supported_formats.size() == 1) {
    return supported_formats.front();
  }
  return std::unexpected(failure(Kind::MissingArchiveFormat, {std::string(target_id), row.id}));
}

// The order of the checks decides which error a request with several problems gets: row,
// installability, channel, target set, adapter, then target and format. The tests rely on this
// order.
std::expected<ResolvedRuntimeArtifact, FenwoldRuntimeDistributionError>
FenwoldRuntimeDistributionResolver::resolve_artifact(const RuntimeArtifactRequest& request) const {
  // Owned copies, used both for matching and as string fields in an error.
  const std::string os(request.os);
  const std::string arch(request.arch);
  // Ids are compared exactly, so "Fenwoldd" doesn't find fenwoldd, and of two rows with the same
  // id the first is taken.
  const auto row = std::find_if(contract_.runtime.begin(), contract_.runtime.end(),
                                [&](const auto& entry) { return entry.id == request.runtime_id; });
  if (row == contract_.runtime.end()) {
    return std::unexpected(failure(Kind::RuntimeNotFound, {std::string(request.runtime_id)}));
  }
  if (!row->human_installable) {
    return std::unexpected(failure(Kind::RuntimeNotInstallable, {row->id}));
  }
  // The row's default applies only when the request has no channel at all; an empty string counts
  // as a given channel and is looked up like any other.
  const std::string channel(request.channel.value_or(row->default_channel));
  // Checked before the active list so that the two errors stay distinct: "beta" is not defined,
  // while "nightly" is defined but not active.
  if (!contains(contract_.channels.defined, channel)) {
    return std::unexpected(failure(Kind::ChannelNotDefined, {channel}));
  }
  if (!contains(contract_.channels.active, channel)) {
    return std::unexpected(failure(Kind::ChannelNotActive, {channel}));
  }
  if (!row->target_set) {
    return std::unexpected(failure(Kind::MissingTargetSet, {row->id}));
  }
  const auto adapter = contract_.artifact_adapters.find(row->artifact_adapter);
  if (adapter == contract_.artifact_adapters.end()) {
    return std::unexpected(failure(Kind::UnknownArtifactAdapter, {row->id, row->artifact_adapter}));
  }
  const auto unsupported = [&] {
    return std::unexpected(failure(Kind::UnsupportedOsArch, {row->id, os, arch}));
  };
  // A set name the contract lacks is reported as an unsupported os and arch, not with a kind of
  // its own. MissingTargetSet is kept for rows that name no set.
  const auto set = contract_.target_sets.find(*row->target_set);
  if (set == contract_.target_sets.end()) {
    return unsupported();
  }
  // Points into contract_.targets, which this const method leaves unchanged, so the pointer holds
  // until the format is resolved.
  const model::TargetSpec* matched = nullptr;
  std::string target_id;
  // Targets are tried in listed order and the search ends at the first match. An unknown name is
  // therefore an error only if it comes before the match: ["nowhere", "linux-64"] fails on linux
  // amd64, while ["x86_64-unknown-linux-gnu", "nowhere"] succeeds.
  for (const std::string& candidate : set->second.targets) {
    const auto target = contract_.targets.find(candidate);
    if (target == contract_.targets.end()) {
      return std::unexpected(failure(Kind::UnknownTarget, {set->first, row->id, candidate}));
    }
    if (target->second.os == os && target->second.arch == arch) {
      matched = &target->second;
      target_id = candidate;
      break;
    }
  }
  if (matched == nullptr) {
    return unsupported();
  }
  auto format_name = resolve_archive_format_id(*row, target_id, *matched,
                                               adapter->second.supported_archive_formats);
  // Passes a missing format on to the caller, so format_name holds a value from here on.
  FENWOLD_TRY(format_name);
  // Looked up by the underscored key, but the error below keeps the name as written, such as
  // tar.rar.
  const auto format = contract_.archive_formats.find(archive_format_key(*format_name));
  if (format == contract_.archive_formats.end()) {
    return std::unexpected(failure(Kind::UnknownArchiveFormat, {target_id, *format_name}));
  }
  const std::string version(request.version);
  // The file name joins release unit, version and target with hyphens and adds the extension,
  // which brings its own dot: fenwoldd, 0.0.0 and aarch64-apple-darwin give
  // fenwoldd-0.0.0-aarch64-apple-darwin.tar.gz. It uses release_unit, not package_name or
  // binary_name, so cli files start with "cli" although the binary is fenwold.
  return ResolvedRuntimeArtifact{
      .runtime_id = row->id,
      .release_unit = row->release_unit,
      .package_name = row->package_name,
      .binary_name = row->binary_name,
      .artifact_adapter = row->artifact_adapter,
      .channel = channel,
      .version = version,
      .target = target_id,
      .os = os,
      .arch = arch,
      .archive_format = *format_name,
      .archive_extension = format->second.extension,
      .artifact_file_name =
          row->release_unit + "-" + version + "-" + target_id + format->second.extension,
  };
}

}  // namespace fenwold_runtime_distribution::resolve
