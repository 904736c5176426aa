#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fenwold_runtime_manager::error {

// The one error of the runtime manager: which failure it is and the values
// its message shows, already as text (paths in their text form, operating
// system errors and reader messages as their own messages).
class FenwoldRuntimeManagerError {
 public:
  // Each kind's message, with its fields in the order they are given.
  enum class Kind : std::uint8_t {
    ContractParse,             // "parse runtime management contract: {}"
    SchemaMismatch,            // "runtime management schema `{found}` does not match `{expected}`"
    ModeNotFound,              // "management mode `{}` not found in runtime management contract"
    ModeProfileUnsupported,    // "management mode `{mode}` does not support profile `{profile}`"
    ModePathsMissing,          // "management mode `{}` has no shared path layout"
    RootClassUnknown,          // "unknown root class `{}` in runtime management contract"
    BootstrapEntryMissing,     // "runtime `{}` has no bootstrap entry in runtime management
                               // contract"
    RegistryRead,              // "read runtime instance registry {path}: {cause}"
    RegistryParse,             // "parse runtime instance registry {path}: {reader message}"
    RegistrySerialize,         // "serialize runtime instance registry: {}"
    RegistryParentCreate,      // "create runtime instance registry parent {folder}: {cause}"
    RegistryWrite,             // "write runtime instance registry {path}: {cause}"
    DirectoryCreate,           // "create directory {path}: {cause}"
    BinaryCopy,                // "copy runtime binary from {from} to {to}: {cause}"
    MetadataSerialize,         // "serialize runtime instance metadata: {}"
    MetadataWrite,             // "write runtime instance metadata {path}: {cause}"
    ManagedFileWrite,          // "write managed file {path}: {cause}"
    ManagedFileRead,           // "read managed file {path}: {cause}"
    LogFileOpen,               // "open runtime log file {path}: {cause}"
    ProcessSpawn,              // "spawn managed runtime process {path}: {cause}"
    PidFileWrite,              // "write pid file {path}: {cause}"
    PidFileRead,               // "read pid file {path}: {cause}"
    PidFileParse,              // "parse pid file {path}: invalid contents `{contents}`"
    ManagedPathRemove,         // "remove managed path {path}: {cause}"
    PermissionsSet,            // "set file permissions for {path}: {cause}"
    ProcessSignal,             // "signal pid {pid} with {signal}: {cause}"
    ProcessStop,               // "stop pid {pid}: {detail}"
    ArchiveFormatUnsupported,  // "unsupported archive format `{format}` for {path}"
    ArchiveUnpack,             // "unpack archive {path}: {cause}"
    Paths,                     // the path error's own message
    PathSelection,             // the path selection error's own message
    // A runtime or instance id that would not name exactly one folder below
    // the roots: "{runtime|instance} id `{id}` must be one normal path
    // component".
    IdNotPathComponent,
    InstanceLock,              // "lock managed instance {lock file}: {cause}"
    // An instance id whose install folder would read as another instance's
    // staging folder: "instance id `{id}` may not hold `.unpack-` or
    // `.previous-`, which name an install's staging folders".
    IdLikeStagingFolder,
  };

  // `fields` holds as many texts as the kind's message shows.
  FenwoldRuntimeManagerError(Kind kind, std::vector<std::string> fields)
      : kind_(kind), fields_(std::move(fields)) {}

  Kind kind() const { return kind_; }
  const std::vector<std::string>& fields() const { return fields_; }
  std::string message() const;

  friend bool operator==(const FenwoldRuntimeManagerError&,
                         const FenwoldRuntimeManagerError&) = default;

 private:
  Kind kind_;
  std::vector<std::string> fields_;
};

}  // namespace fenwold_runtime_manager::error
