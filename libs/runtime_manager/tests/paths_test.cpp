/*
 * Checks how a contract, a resolver, a profile and a mode name become shared root folders, and how
 * those roots plus a runtime id and an instance id become the folders of one instance. The shared
 * tests start from the built-in contract, alter a copy where needed, and compare whole results or
 * exact error kinds and messages. The instance tests build the shared roots by hand, so they
 * depend on neither the contract nor a home directory. Nothing here creates the folders; the paths
 * are only computed and compared.
 */
#include "fenwold_runtime_manager/paths.hpp"

#include <gtest/gtest.h>

#include "fenwold_runtime_manager/contract_parser.hpp"

namespace fenwold_runtime_manager::paths {
namespace {

using fenwold_runtime_paths::FenwoldHostPlatform;
using fenwold_runtime_paths::FenwoldPathOverrides;
using fenwold_runtime_paths::FenwoldPathProfile;
using fenwold_runtime_paths::FenwoldPathResolver;
using Kind = FenwoldRuntimeManagerError::Kind;

// The contract keys both its mode table and its path table by this name. The tests wrap it in
// std::string for those lookups.
constexpr std::string_view interactive = "interactive_user_managed";

// Each call parses the contract text again, so a test can change the result without touching what
// another test or row sees. A contract that fails to parse surfaces at value(), before any path is
// checked.
FenwoldRuntimeManagementContract builtin() {
  return parse_contract_str(MANAGEMENT_CONTRACT_TOML).value();
}

// Home is the only environment value set, so every root in the expected paths must come from it or
// from an override.
FenwoldPathResolver resolver_with_home(FenwoldHostPlatform platform = FenwoldHostPlatform::Macos) {
  FenwoldPathResolver resolver{{}, platform};
  resolver.environment.home = "/Users/ada";
  return resolver;
}

TEST(SharedPaths, TheBuiltInInteractiveModeLaysOutItsSevenLocations) {
  const auto shared =
      resolve_shared_paths(builtin(), resolver_with_home(), FenwoldPathProfile::InteractiveUser,
                           {}, interactive);
  ASSERT_TRUE(shared.has_value()) << shared.error().message();
  // The order follows the fields of the struct: registry file, artifact cache, installs, state,
  // logs, run, secrets. Installs and state both sit under the data root, while each of the others
  // has a root of its own.
  const ManagedRuntimeSharedPaths expected{
      "/Users/ada/.fenwold/config/shared/runtime-manager/instances.toml",
      "/Users/ada/.fenwold/cache/shared/runtime-manager/artifacts",
      "/Users/ada/.fenwold/data/shared/runtime-manager/installs",
      "/Users/ada/.fenwold/data/shared/runtime-manager/state",
      "/Users/ada/.fenwold/logs/shared/runtime-manager",
      "/Users/ada/.fenwold/run/shared/runtime-manager",
      "/Users/ada/.fenwold/secrets/shared/runtime-manager",
  };
  EXPECT_EQ(*shared, expected);

  // With repo_local the override takes the place of the home folder and its .fenwold part:
  // /repo/.local is followed directly by config/shared/runtime-manager.
  const auto repo_local =
      resolve_shared_paths(builtin(), resolver_with_home(), FenwoldPathProfile::RepoLocal,
                           FenwoldPathOverrides{.repo_local_root = "/repo/.local"}, interactive);
  ASSERT_TRUE(repo_local.has_value()) << repo_local.error().message();
  EXPECT_EQ(repo_local->instance_registry_path,
            "/repo/.local/config/shared/runtime-manager/instances.toml");
}

TEST(SharedPaths, FailuresComeInTheirOrder) {
  auto capital_logs = builtin();
  capital_logs.paths.at(std::string(interactive)).logs_root_class = "Logs";
  // The copy keeps the Logs class set above, so install, logs and secrets all differ from the
  // built-in contract. The error must name Data, because the install root comes before the other
  // two in field order.
  auto two_wrong = capital_logs;
  two_wrong.paths.at(std::string(interactive)).secrets_root_class = "home";
  two_wrong.paths.at(std::string(interactive)).install_root_class = "Data";
  auto orphan_table = builtin();
  // Only the path table gains this entry, not the mode table. The lookup must therefore fail on
  // the mode even though a layout exists under that name.
  orphan_table.paths["orphan"] = orphan_table.paths.at(std::string(interactive));
  auto no_profiles = builtin();
  no_profiles.mode.at(std::string(interactive)).supported_profiles.clear();
  FenwoldPathResolver no_home{{}, FenwoldHostPlatform::Macos};

  // Rows with more than one fault pin the order of the checks. For example, service_host without a
  // home must report the unsupported profile, not the missing home. An empty profile list means
  // that no profile is accepted, not that all are.
  const struct {
    const char* name;
    FenwoldRuntimeManagementContract contract;
    FenwoldPathResolver resolver;
    FenwoldPathProfile profile;
    std::string_view mode;
    Kind kind;
    std::string message;
  } cases[] = {
      {"no such mode", builtin(), resolver_with_home(), FenwoldPathProfile::InteractiveUser,
       "nope", Kind::ModeNotFound,
       "management mode `nope` not found in runtime management contract"},
      {"service_host with the interactive mode", builtin(), resolver_with_home(),
       FenwoldPathProfile::ServiceHost, interactive, Kind::ModeProfileUnsupported,
       "management mode `interactive_user_managed` does not support profile `service_host`"},
      {"mobile_native with the interactive mode", builtin(), resolver_with_home(),
       FenwoldPathProfile::MobileNative, interactive, Kind::ModeProfileUnsupported,
       "management mode `interactive_user_managed` does not support profile `mobile_native`"},
      {"the profile is checked before the roots", builtin(), no_home,
       FenwoldPathProfile::ServiceHost, interactive, Kind::ModeProfileUnsupported,
       "management mode `interactive_user_managed` does not support profile `service_host`"},
      {"repo_local without its root", builtin(), resolver_with_home(),
       FenwoldPathProfile::RepoLocal, interactive, Kind::Paths,
       "repo_local requires an explicit repo-local base root"},
      {"no home", builtin(), no_home, FenwoldPathProfile::InteractiveUser, interactive,
       Kind::Paths, "interactive_user on macos requires a home directory"},
      {"the service host mode has no path table", builtin(), resolver_with_home(),
       FenwoldPathProfile::ServiceHost, "service_host_managed", Kind::ModePathsMissing,
       "management mode `service_host_managed` has no shared path layout"},
      {"a root class in capitals", capital_logs, resolver_with_home(),
       FenwoldPathProfile::InteractiveUser, interactive, Kind::RootClassUnknown,
       "unknown root class `Logs` in runtime management contract"},
      {"the first wrong class in field order", two_wrong, resolver_with_home(),
       FenwoldPathProfile::InteractiveUser, interactive, Kind::RootClassUnknown,
       "unknown root class `Data` in runtime management contract"},
      {"a path table without its mode", orphan_table, resolver_with_home(),
       FenwoldPathProfile::InteractiveUser, "orphan", Kind::ModeNotFound,
       "management mode `orphan` not found in runtime management contract"},
      {"a mode without profiles accepts none", no_profiles, resolver_with_home(),
       FenwoldPathProfile::InteractiveUser, interactive, Kind::ModeProfileUnsupported,
       "management mode `interactive_user_managed` does not support profile `interactive_user`"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // The overrides are empty for every row, which is what leaves the repo_local row without its
    // root.
    const auto shared = resolve_shared_paths(row.contract, row.resolver, row.profile, {}, row.mode);
    ASSERT_FALSE(shared.has_value());
    EXPECT_EQ(shared.error().kind(), row.kind);
    EXPECT_EQ(shared.error().message(), row.message);
  }
}

TEST(SharedPaths, TheSharedNamespaceIsNotUsed) {
  auto contract = builtin();
  // The run root below still contains shared/runtime-manager, so changing this field must not move
  // any folder. The Linux resolver also shows the same layout under home as the macOS one.
  contract.paths.at(std::string(interactive)).shared_namespace = "elsewhere";
  const auto shared = resolve_shared_paths(contract, resolver_with_home(FenwoldHostPlatform::Linux),
                                           FenwoldPathProfile::InteractiveUser, {}, interactive);
  ASSERT_TRUE(shared.has_value());
  EXPECT_EQ(shared->run_root, "/Users/ada/.fenwold/run/shared/runtime-manager");
}

TEST(InstancePaths, EachFolderIsItsRootThenRuntimeThenInstance) {
  const ManagedRuntimeSharedPaths shared{"/c/instances.toml", "/cache", "/install", "/state",
                                         "/logs", "/run", "/secrets"};
  const auto paths = resolve_instance_paths(shared, "fenwoldd", "local");
  ASSERT_TRUE(paths.has_value());
  // The registry file and the cache have no counterpart here, since they are shared by all
  // instances. The pid file belongs to the run folder, both output logs to the logs folder, and
  // instance.toml to the state folder.
  const ManagedRuntimeInstancePaths expected{
      "/install/fenwoldd/local",         "/state/fenwoldd/local",
      "/logs/fenwoldd/local",            "/run/fenwoldd/local",
      "/secrets/fenwoldd/local",         "/run/fenwoldd/local/runtime.pid",
      "/logs/fenwoldd/local/stdout.log", "/logs/fenwoldd/local/stderr.log",
      "/state/fenwoldd/local/instance.toml"};
  EXPECT_EQ(*paths, expected);
}

// An id that is not one plain folder name could reach outside the roots
// that uninstall later removes below.
TEST(InstancePaths, IdsThatAreNotOneNormalComponentAreRefused) {
  const ManagedRuntimeSharedPaths shared{"/c/i.toml", "/a", "/i", "/s", "/l", "/r", "/x"};
  // The explicit length of 5 keeps the embedded NUL in the view. Without it the text would end at
  // "nul", an ordinary name that would be accepted.
  const std::string_view bad_ids[] = {"",   ".",    "..",          "a/b", "/abs",
                                      "a\\b", "tab\there", std::string_view("nul\0x", 5),
                                      "del\x7f"};
  for (std::string_view id : bad_ids) {
    SCOPED_TRACE(std::string(id));
    // The other id is valid in each call, so the message must blame the right one of the two.
    const auto as_instance = resolve_instance_paths(shared, "fenwoldd", id);
    ASSERT_FALSE(as_instance.has_value());
    EXPECT_EQ(as_instance.error().message(),
              "instance id `" + std::string(id) + "` must be one normal path component");
    const auto as_runtime = resolve_instance_paths(shared, id, "local");
    ASSERT_FALSE(as_runtime.has_value());
    EXPECT_EQ(as_runtime.error().message(),
              "runtime id `" + std::string(id) + "` must be one normal path component");
  }
  // Three dots are an ordinary name, unlike one or two. Inner dots, non-ASCII letters and
  // surrounding spaces are accepted too, in both positions.
  for (std::string_view id : {"local", "...", "a.b", "dé-fault", " padded "}) {
    EXPECT_TRUE(resolve_instance_paths(shared, id, id).has_value()) << id;
  }
}

}  // namespace
}  // namespace fenwold_runtime_manager::paths
