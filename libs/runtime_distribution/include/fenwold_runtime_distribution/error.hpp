#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fenwold_runtime_distribution::error {

// The error of the distribution contract and its resolver: which failure
// and the values its message shows.
class FenwoldRuntimeDistributionError {
 public:
  enum class Kind : std::uint8_t {
    ContractParse,           // "parse runtime distribution contract: {}"
    SchemaMismatch,          // "runtime distribution schema `{found}` does not match `{expected}`"
    RuntimeNotFound,         // "runtime `{}` not found in distribution contract"
    RuntimeNotInstallable,   // "runtime `{}` is not installable through the local runtime
                             // distribution contract"
    MissingTargetSet,        // "runtime `{}` has no target set in the distribution contract"
    UnknownArtifactAdapter,  // "runtime `{runtime}` references unknown artifact adapter
                             // `{adapter}`"
    ChannelNotDefined,       // "channel `{}` is not defined in the runtime distribution contract"
    ChannelNotActive,        // "channel `{}` is defined but not active in the runtime
                             // distribution contract"
    UnknownTarget,           // "target set `{set}` for runtime `{runtime}` references unknown
                             // target `{target}`"
    UnsupportedOsArch,       // "runtime `{runtime}` does not support os `{os}` arch `{arch}`"
    UnknownArchiveFormat,    // "target `{target}` references unknown archive format `{format}`"
    MissingArchiveFormat,    // "target `{target}` for runtime `{runtime}` does not define an
                             // archive format"
  };

  FenwoldRuntimeDistributionError(Kind kind, std::vector<std::string> fields)
      : kind_(kind), fields_(std::move(fields)) {}

  Kind kind() const { return kind_; }
  const std::vector<std::string>& fields() const { return fields_; }
  std::string message() const;

  friend bool operator==(const FenwoldRuntimeDistributionError&,
                         const FenwoldRuntimeDistributionError&) = default;

 private:
  Kind kind_;
  std::vector<std::string> fields_;
};

}  // namespace fenwold_runtime_distribution::error
