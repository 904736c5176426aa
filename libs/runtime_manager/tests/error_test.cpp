/*
 * Checks the text that each listed error kind builds from its fields. An error is made directly
 * from a kind and a list of strings, and its message is compared in full, so wording, quoting and
 * field order are all fixed here. No file, process or contract is involved.
 */
#include "fenwold_runtime_manager/error.hpp"

#include <gtest/gtest.h>

namespace fenwold_runtime_manager::error {
namespace {

using Kind = FenwoldRuntimeManagerError::Kind;

// Covers kinds with one, two and three fields. A kind added to the enum is not picked up by itself
// and needs a row of its own.
TEST(RuntimeManagerError, EachKindShowsItsFieldsInItsText) {
  const struct {
    // The kind alone selects the wording. `Paths` and `PathSelection` add nothing and show their
    // one field unchanged, while the other rows set fixed words around the fields.
    Kind kind;
    // Fields are matched by position, so their order is part of the contract with the code that
    // raises the error. For example, {"/a", "/b", "e"} for a binary copy gives "from /a to /b: e",
    // and a schema mismatch takes the name found first and the expected one second. Numbers such
    // as the pid 42 are passed as text.
    std::vector<std::string> fields;
    // The full text, not a part of it. For an id that is not a path component, the first field
    // supplies the word before "id", so "instance" and ".." give "instance id `..`".
    std::string message;
  } cases[] = {
      {Kind::ContractParse, {"bad"}, "parse runtime management contract: bad"},
      {Kind::SchemaMismatch,
       {"Fenwold-runtime-management", "fenwold-runtime-management"},
       "runtime management schema `Fenwold-runtime-management` does not match "
       "`fenwold-runtime-management`"},
      {Kind::ModeNotFound,
       {"nope"},
       "management mode `nope` not found in runtime management contract"},
      {Kind::ModeProfileUnsupported,
       {"interactive_user_managed", "service_host"},
       "management mode `interactive_user_managed` does not support profile `service_host`"},
      {Kind::ModePathsMissing,
       {"service_host_managed"},
       "management mode `service_host_managed` has no shared path layout"},
      {Kind::RootClassUnknown,
       {"Logs"},
       "unknown root class `Logs` in runtime management contract"},
      {Kind::BootstrapEntryMissing,
       {"sirl"},
       "runtime `sirl` has no bootstrap entry in runtime management contract"},
      {Kind::RegistryRead, {"/r/instances.toml", "Permission denied"},
       "read runtime instance registry /r/instances.toml: Permission denied"},
      {Kind::RegistryParse, {"/r/instances.toml", "missing field `schema`"},
       "parse runtime instance registry /r/instances.toml: missing field `schema`"},
      {Kind::RegistrySerialize, {"w"}, "serialize runtime instance registry: w"},
      {Kind::RegistryParentCreate, {"/r", "Not a directory"},
       "create runtime instance registry parent /r: Not a directory"},
      {Kind::RegistryWrite, {"/r/i", "e"}, "write runtime instance registry /r/i: e"},
      {Kind::DirectoryCreate, {"/d", "e"}, "create directory /d: e"},
      {Kind::BinaryCopy, {"/a", "/b", "e"}, "copy runtime binary from /a to /b: e"},
      {Kind::MetadataSerialize, {"w"}, "serialize runtime instance metadata: w"},
      {Kind::MetadataWrite, {"/m", "e"}, "write runtime instance metadata /m: e"},
      {Kind::ManagedFileWrite, {"/f", "e"}, "write managed file /f: e"},
      {Kind::ManagedFileRead, {"/f", "e"}, "read managed file /f: e"},
      {Kind::LogFileOpen, {"/l", "e"}, "open runtime log file /l: e"},
      {Kind::ProcessSpawn, {"/x", "e"}, "spawn managed runtime process /x: e"},
      {Kind::PidFileWrite, {"/p", "e"}, "write pid file /p: e"},
      {Kind::PidFileRead, {"/p", "e"}, "read pid file /p: e"},
      {Kind::PidFileParse, {"/p", "x1"}, "parse pid file /p: invalid contents `x1`"},
      {Kind::ManagedPathRemove, {"/p", "e"}, "remove managed path /p: e"},
      {Kind::PermissionsSet, {"/p", "e"}, "set file permissions for /p: e"},
      {Kind::ProcessSignal, {"42", "-TERM", "e"}, "signal pid 42 with -TERM: e"},
      {Kind::ProcessStop,
       {"42", "process did not exit after terminate and force-kill attempts"},
       "stop pid 42: process did not exit after terminate and force-kill attempts"},
      {Kind::ArchiveFormatUnsupported,
       {"rar", "/a.rar"},
       "unsupported archive format `rar` for /a.rar"},
      {Kind::ArchiveUnpack, {"/a", "e"}, "unpack archive /a: e"},
      {Kind::Paths,
       {"interactive_user on macos requires a home directory"},
       "interactive_user on macos requires a home directory"},
      {Kind::PathSelection, {"x"}, "x"},
      {Kind::IdNotPathComponent, {"instance", ".."},
       "instance id `..` must be one normal path component"},
      {Kind::InstanceLock, {"/i/local.lock", "e"}, "lock managed instance /i/local.lock: e"},
      {Kind::IdLikeStagingFolder, {"local.unpack-ABCDEF"},
       "instance id `local.unpack-ABCDEF` may not hold `.unpack-` or `.previous-`, which name an "
       "install's staging folders"},
  };
  // The check is non-fatal, so one run shows all the rows whose text differs. There is no trace,
  // but the mismatch prints both messages, which is enough to find the row.
  for (const auto& row : cases) {
    EXPECT_EQ(FenwoldRuntimeManagerError(row.kind, row.fields).message(), row.message);
  }
}

}  // namespace
}  // namespace fenwold_runtime_manager::error
