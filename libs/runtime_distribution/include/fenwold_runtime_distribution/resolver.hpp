#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "fenwold_runtime_distribution/error.hpp"
#include "fenwold_runtime_distribution/model.hpp"

namespace fenwold_runtime_distribution {

// The runtime-distribution contract built into the program.
extern const std::string_view DISTRIBUTION_CONTRACT_TOML;

inline constexpr std::string_view distribution_contract_schema = "fenwold-runtime-distribution";

}  // namespace fenwold_runtime_distribution

namespace fenwold_runtime_distribution::resolve {

using error::FenwoldRuntimeDistributionError;
using model::FenwoldRuntimeDistributionContract;

// The question: which artifact of a runtime fits this os, arch and
// version? The texts are borrowed for the call.
struct RuntimeArtifactRequest {
  std::string_view runtime_id;
  std::string_view os;
  std::string_view arch;
  std::string_view version;                // put into the file name unchanged
  std::optional<std::string_view> channel{};  // absent: the row's default
};

// The answer, owning its texts.
struct ResolvedRuntimeArtifact {
  std::string runtime_id;
  std::string release_unit;
  std::string package_name;
  std::optional<std::string> binary_name;
  std::string artifact_adapter;
  std::string channel;
  std::string version;
  std::string target;
  std::string os;
  std::string arch;
  std::string archive_format;     // dotted, such as "tar.gz"
  std::string archive_extension;  // such as ".tar.gz"
  // release_unit "-" version "-" target archive_extension
  std::string artifact_file_name;

  friend bool operator==(const ResolvedRuntimeArtifact&,
                         const ResolvedRuntimeArtifact&) = default;
};

// Resolves release artifacts from one contract, which it holds unchanged.
class FenwoldRuntimeDistributionResolver {
 public:
  // Reads `text` into the contract; ContractParse with the reader's report
  // when it does not read, SchemaMismatch (found, expected) unless `schema`
  // is exactly "fenwold-runtime-distribution".
  static std::expected<FenwoldRuntimeDistributionResolver, FenwoldRuntimeDistributionError>
  parse_str(std::string_view text);

  const FenwoldRuntimeDistributionContract& contract() const { return contract_; }

  // The artifact for `request`. Checks, in order, with the first failure
  // returned: the runtime row (the first with that id), installable, the
  // channel defined then active, the row's target set named, its adapter
  // known, the set known and a target matching os and arch (an unknown
  // target id met on the way fails), the archive format found.
  std::expected<ResolvedRuntimeArtifact, FenwoldRuntimeDistributionError> resolve_artifact(
      const RuntimeArtifactRequest& request) const;

 private:
  explicit FenwoldRuntimeDistributionResolver(FenwoldRuntimeDistributionContract contract)
      : contract_(std::move(contract)) {}

  FenwoldRuntimeDistributionContract contract_;
};

// The dotted archive format name of a matched target: its own, else the one
// format the adapter supports, else MissingArchiveFormat.
std::expected<std::string, FenwoldRuntimeDistributionError> resolve_archive_format_id(
    const model::RuntimeDistributionEntry& row, std::string_view target_id,
    const model::TargetSpec& target, const std::vector<std::string>& supported_formats);

}  // namespace fenwold_runtime_distribution::resolve
