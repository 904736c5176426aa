#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fenwold_runtime_distribution::model {

// The records of the runtime-distribution contract: plain data read once
// from the contract text. Keys the records do not declare are skipped at
// every level; references between tables are not checked when reading.

// Distribution policy of the runtime family; carried, never interpreted.
struct DistributionFamily {
  std::string id;
  std::string canonical_installer_engine;
  std::string human_install_facade;
  std::string tooling_consumption;
  bool independent_runtime_versions = false;
  std::string version_resolution;
  bool artifact_verification_required = false;
};

// A channel resolves only when it is both defined and active.
struct ChannelSet {
  std::vector<std::string> active;
  std::vector<std::string> defined;
};

struct ArtifactAdapter {
  std::string kind;
  // Dotted format names ("tar.gz"); a single one stands in for a target
  // that names no format.
  std::vector<std::string> supported_archive_formats;
  std::string layout;
};

// Keyed in the contract by its dotted name with "." written as "_".
struct ArchiveFormat {
  std::string extension;  // leading "." included
  std::vector<std::string> platforms;
};

struct TargetSet {
  std::vector<std::string> targets;  // target ids, in order of preference
};

struct TargetSpec {
  std::string os;
  std::string arch;
  std::optional<std::string> archive_format;  // dotted name
};

// How one runtime is released.
struct RuntimeDistributionEntry {
  std::string id;
  std::string distribution_state;
  std::string release_unit;  // first part of the artifact's file name
  std::string package_name;
  std::optional<std::string> binary_name;
  std::string artifact_adapter;
  std::optional<std::string> target_set;  // absent: nothing to resolve
  std::string default_channel;
  bool human_installable = false;
  std::optional<std::string> notes;
};

struct FenwoldRuntimeDistributionContract {
  std::string schema;
  std::uint32_t schema_version = 0;
  std::string owner_doc;
  std::string runtime_registry;
  DistributionFamily family;
  ChannelSet channels;
  std::map<std::string, ArtifactAdapter> artifact_adapters;
  std::map<std::string, ArchiveFormat> archive_formats;
  std::map<std::string, TargetSet> target_sets;
  std::map<std::string, TargetSpec> targets;
  std::vector<RuntimeDistributionEntry> runtime;  // in document order
};

}  // namespace fenwold_runtime_distribution::model
