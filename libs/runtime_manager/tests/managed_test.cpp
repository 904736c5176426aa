/*
 * Checks the path from a management contract to the reports on one runtime. A context is loaded
 * from the contract, a path profile and the registry on disk; a target is resolved from that
 * context; and the status, logs, config and action reports are built from the target. The fixture
 * keeps all of this under a temporary home folder. A target reflects the registry as it was when
 * its context was loaded, so the tests resolve a new one after registering an instance.
 */
#include "fenwold_runtime_manager/managed.hpp"

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold_runtime_manager/contract_parser.hpp"
#include "fenwold_runtime_manager/managed_reports.hpp"
#include "fenwold_runtime_manager/registry.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold_runtime_manager::managed {
namespace {

namespace fs = fenwold::platform::fs;
using fenwold::platform::fs::testing::TempFolder;
using fenwold::platform::json::word_of;
using fenwold_runtime_paths::FenwoldHostPlatform;
using fenwold_runtime_paths::FenwoldPathProfile;
using fenwold_runtime_paths::FenwoldPathResolver;
using fenwold_runtime_paths::FenwoldRuntimePathSelection;
using Kind = FenwoldRuntimeManagerError::Kind;

// Parses anew on each call, so a test can hand its contract away without affecting another.
FenwoldRuntimeManagementContract builtin() {
  return parse_contract_str(MANAGEMENT_CONTRACT_TOML).value();
}

class ManagedContext : public ::testing::Test {
 protected:
  // Puts the home folder inside the temporary one, so the registry and the instance paths never
  // touch the real user's files.
  ManagedContext() { resolver_.environment.home = folder_.path(); }

  // Loads the context again on each call and so reads the registry file afresh. That is how a
  // saved record becomes visible to the next `target` call.
  ManagedRuntimeContext context() {
    return load_management_context(builtin(), resolver_, FenwoldPathProfile::InteractiveUser, {})
        .value();
  }

  // Leaving the instance id out is not the same as passing an empty one: the first lets the
  // resolver choose, the second is refused as an invalid id.
  ManagedRuntimeTarget target(std::string_view runtime_id,
                              std::optional<std::string_view> instance_id = std::nullopt) {
    return resolve_runtime_target(context(), runtime_id, instance_id).value();
  }

  // Registers fenwoldd/local with its config file under the state folder.
  ManagedRuntimeInstanceRecord register_daemon(model::ManagedRuntimeInstallState install_state =
                                                   model::ManagedRuntimeInstallState::Configured) {
    // No instance is named, so the bootstrap entry supplies `local`, which matches the instance id
    // set in the record below.
    const auto paths = target("fenwoldd").instance_paths.value();
    ManagedRuntimeInstanceRecord record;
    record.runtime_id = "fenwoldd";
    record.instance_id = "local";
    record.management_mode = "interactive_user_managed";
    record.install_state = install_state;
    record.binary_path = paths.install_dir / "fenwoldd";
    record.config_path = paths.state_dir / "config.toml";
    record.logs_path = paths.logs_dir;
    record.run_path = paths.run_dir;
    record.installed_version = "0.1.0";
    // Edits a copy of the registry just read and saves it back. Calling this again with another
    // install state replaces the record under the same ids, which the install state test relies
    // on.
    auto registry = context().registry;
    registry::upsert_instance(registry, record);
    EXPECT_TRUE(registry::save_registry(context().shared_paths.instance_registry_path, registry));
    return record;
  }

  TempFolder folder_;
  // Fixes the platform to Linux, so the expected paths don't depend on the machine that runs the
  // tests.
  FenwoldPathResolver resolver_{{}, FenwoldHostPlatform::Linux};
};

TEST_F(ManagedContext, TheActiveModeServesTheInteractiveAndRepoLocalProfiles) {
  const auto contract = builtin();
  EXPECT_EQ(
      active_management_mode_for_profile(contract, FenwoldPathProfile::InteractiveUser).value(),
      "interactive_user_managed");
  EXPECT_EQ(active_management_mode_for_profile(contract, FenwoldPathProfile::RepoLocal).value(),
            "interactive_user_managed");
  // The service host profile is refused although a mode in the contract lists it, because that
  // mode is merely defined and not active. No mode was picked, so the message shows the word
  // `active` in the place of a mode name.
  for (const auto profile : {FenwoldPathProfile::ServiceHost, FenwoldPathProfile::MobileNative}) {
    const auto refused = load_management_context(builtin(), resolver_, profile, {});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(),
              "management mode `active` does not support profile `" +
                  std::string(fenwold_runtime_paths::to_text(profile)) + "`");
  }
  // The profile itself is served by the active mode, but a repo-local selection needs a root
  // folder and none is given. The error is therefore about the path selection, not about the mode.
  const auto without_root = load_management_context_with_selection(
      builtin(), resolver_, FenwoldRuntimePathSelection::caller(FenwoldPathProfile::RepoLocal, {}));
  ASSERT_FALSE(without_root.has_value());
  EXPECT_EQ(without_root.error().kind(), Kind::PathSelection);

  const auto loaded = context();
  EXPECT_EQ(loaded.shared_paths.instance_registry_path,
            folder_.path() / ".fenwold/config/shared/runtime-manager/instances.toml");
  // No registry has been saved yet, so a missing file must read as an empty registry and not as an
  // error.
  EXPECT_TRUE(loaded.registry.instances.empty());
}

TEST_F(ManagedContext, TargetsTakeTheirInstanceFromTheCallerTheBootstrapEntryOrDefault) {
  // Pins the order of choice: an id from the caller wins, then the bootstrap entry's default, then
  // the word `default`. Runtime names are compared exactly, so `Fenwoldd` falls into the unknown
  // group. That is not an error at this stage; the reports deal with it.
  const struct {
    std::string_view runtime_id;
    std::optional<std::string_view> instance_id;
    std::string instance;
    std::string source;
    ManagedRuntimeGroup group;
    bool has_paths;
  } cases[] = {
      {"fenwoldd", std::nullopt, "local", "bootstrap_default", ManagedRuntimeGroup::Active, true},
      {"fenwoldd", "second", "second", "command_arg", ManagedRuntimeGroup::Active, true},
      {"sirl", std::nullopt, "default", "implicit_default", ManagedRuntimeGroup::Defined, false},
      {"ulvo", "x", "x", "command_arg", ManagedRuntimeGroup::Defined, false},
      {"pemb", std::nullopt, "default", "implicit_default", ManagedRuntimeGroup::BootstrapOnly,
       false},
      {"Fenwoldd", std::nullopt, "default", "implicit_default", ManagedRuntimeGroup::Unknown,
       false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.runtime_id));
    const auto resolved = target(row.runtime_id, row.instance_id);
    EXPECT_EQ(resolved.instance_id, row.instance);
    EXPECT_EQ(resolved.instance_source, row.source);
    EXPECT_EQ(resolved.group, row.group);
    // Just the active targets get instance paths. Callers must check before they use them, as the
    // other groups have none.
    EXPECT_EQ(resolved.instance_paths.has_value(), row.has_paths);
  }
  const auto daemon = target("fenwoldd");
  EXPECT_EQ(daemon.management_mode, "interactive_user_managed");
  ASSERT_TRUE(daemon.mode_contract.has_value());
  // The run root is followed by the runtime id and the instance id, so two instances of one
  // runtime never share a pid file.
  EXPECT_EQ(daemon.instance_paths->pid_file_path,
            folder_.path() / ".fenwold/run/shared/runtime-manager/fenwoldd/local/runtime.pid");

  // The instance id becomes a folder name, so a parent reference, a separator, an absolute path
  // and an empty string must all be refused before a path is built from them.
  for (std::string_view bad : {"..", "a/b", "/abs", ""}) {
    const auto refused = resolve_runtime_target(context(), "fenwoldd", bad);
    ASSERT_FALSE(refused.has_value()) << bad;
    EXPECT_EQ(refused.error().message(),
              "instance id `" + std::string(bad) + "` must be one normal path component");
  }
}

TEST_F(ManagedContext, StatusBeforeAndAfterInstall) {
  const std::vector<std::string> actions = builtin().lifecycle.actions;
  const auto before = inspect_runtime_status(target("fenwoldd"), actions);
  EXPECT_EQ(word_of(before.state), "not_installed");
  EXPECT_EQ(word_of(before.health_state), "not_installed");
  EXPECT_EQ(before.health_source, "registry_absent");
  EXPECT_EQ(before.detail, "managed runtime `fenwoldd` has no registered instance `local` in " +
                               context().shared_paths.instance_registry_path.string());
  EXPECT_EQ(before.lifecycle_actions, actions);
  // These fields are optional. Comparing with false holds just when the value is present, so this
  // differs from a check that it is unset.
  EXPECT_EQ(before.service_manager_integration, false);
  EXPECT_EQ(before.uses_absolute_binary_paths, true);
  EXPECT_EQ(before.preferred_cli_binding, true);
  EXPECT_EQ(before.code, ReportCode::reported);

  const auto record = register_daemon();
  // Resolved again after registering, since a target taken earlier would still lack the record.
  const auto daemon = target("fenwoldd");
  ASSERT_TRUE(fs::create_directories(daemon.instance_paths->run_dir, 0700));
  // The number is far above the highest pid that Linux hands out, 4194304, so no process can own
  // it. The status must treat such a leftover file like no pid file: health is `stopped` and the
  // source reads `pid_file_absent`.
  ASSERT_TRUE(
      fs::write_file_atomic(daemon.instance_paths->pid_file_path, std::string_view("999999999")));
  const auto after = inspect_runtime_status(daemon, actions);
  EXPECT_EQ(word_of(after.state), "configured");
  EXPECT_EQ(word_of(after.install_state), "configured");
  EXPECT_EQ(word_of(after.health_state), "stopped");
  EXPECT_EQ(after.health_source, "pid_file_absent");
  EXPECT_EQ(after.detail,
            "managed runtime `fenwoldd` instance `local` is registered with config at " +
                record.config_path.string());

  const auto pemb = inspect_runtime_status(target("pemb"), actions);
  EXPECT_EQ(word_of(pemb.state), "bootstrap_only");
  EXPECT_EQ(pemb.management_posture, "bootstrap_only_direct_binding");
  // The actions are passed in as before, but a target outside the active group must not offer
  // them.
  EXPECT_TRUE(pemb.lifecycle_actions.empty());
  EXPECT_FALSE(pemb.instance_paths || pemb.management_mode || pemb.preferred_cli_binding);
  EXPECT_EQ(pemb.code, ReportCode::reported);
}

// The registry stores the install state as its word, and the status of a
// registered active instance reads that state back as its own.
TEST_F(ManagedContext, ARegisteredInstanceReportsTheInstallStateItsRecordStores) {
  using Install = model::ManagedRuntimeInstallState;
  const struct {
    Install install_state;
    std::string_view word;
    std::string_view health;
  } cases[] = {
      {Install::NotInstalled, "not_installed", "not_installed"},
      {Install::Installed, "installed", "stopped"},
      {Install::Configured, "configured", "stopped"},
      {Install::Failed, "failed", "failed"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.word);
    // Replaces the record of the row before, so each pass sees one instance in the state under
    // test.
    register_daemon(row.install_state);
    const std::string stored =
        fs::read_file(context().shared_paths.instance_registry_path).value();
    // The opening quote and the line end make the match exact. Without the quote, looking for
    // `installed` would also succeed on `not_installed`.
    EXPECT_NE(stored.find("install_state = \"" + std::string(row.word) + "\"\n"),
              std::string::npos)
        << stored;
    const auto status = inspect_runtime_status(target("fenwoldd"), {});
    EXPECT_EQ(status.instance_record->install_state, row.install_state);
    EXPECT_EQ(word_of(status.state), row.word);
    EXPECT_EQ(word_of(status.install_state), row.word);
    // This test writes no pid file, so health follows from the install state alone: an installed
    // or configured instance counts as stopped, while the other two states carry over as they are.
    EXPECT_EQ(word_of(status.health_state), row.health);
  }
}

TEST_F(ManagedContext, UnknownRuntimesAndUnregisteredTargetsReportTheirCodes) {
  const auto unknown = target("nobody");
  const std::string unknown_detail =
      "runtime `nobody` is not present in the current runtime-management contract";
  const auto status = inspect_runtime_status(unknown, {"install"});
  const auto logs = inspect_runtime_logs(unknown);
  const auto config = inspect_runtime_config(unknown);
  // The three reports have different types, so the parts they share are put into tuples and go
  // through the same four checks.
  for (const auto& [state, group, detail, code] :
       {std::tuple{word_of(status.state), status.runtime_group, status.detail, status.code},
        std::tuple{word_of(logs.state), logs.runtime_group, logs.detail, logs.code},
        std::tuple{word_of(config.state), config.runtime_group, config.detail, config.code}}) {
    EXPECT_EQ(state, "unknown_runtime");
    EXPECT_EQ(group, "unknown");
    EXPECT_EQ(detail, unknown_detail);
    // An unknown runtime still gives a full report instead of a failed call. The code is what
    // tells callers that it is absent, while known but unmanaged runtimes get `unsupported`.
    EXPECT_EQ(code, ReportCode::absent);
  }

  const auto ulvo_logs = inspect_runtime_logs(target("ulvo"));
  EXPECT_EQ(word_of(ulvo_logs.state), "unsupported");
  EXPECT_EQ(ulvo_logs.code, ReportCode::unsupported);
  EXPECT_FALSE(ulvo_logs.stdout_log_present || ulvo_logs.stderr_log_present);
  EXPECT_FALSE(ulvo_logs.stdout_log_path || ulvo_logs.stderr_log_path);

  // The action has two spellings: `config_set` in the field that programs read, and `config set`
  // in the sentence for people.
  const auto refusal = inspect_runtime_action(target("sirl"), ManagedRuntimeAction::ConfigSet);
  EXPECT_EQ(refusal.action, "config_set");
  EXPECT_EQ(word_of(refusal.state), "unsupported");
  EXPECT_EQ(refusal.code, ReportCode::unsupported);
  EXPECT_EQ(refusal.detail,
            "runtime `sirl` is only a defined future managed target; `config set` is not admitted "
            "in the current wave");
  // An active runtime gets `deferred` where a defined one gets `unsupported`, and a detail given
  // by the caller replaces the generated sentence.
  const auto deferred = inspect_runtime_action(target("fenwoldd"), ManagedRuntimeAction::Restart,
                                               "given detail");
  EXPECT_EQ(word_of(deferred.state), "deferred");
  EXPECT_EQ(deferred.detail, "given detail");
  EXPECT_EQ(deferred.source, "generic runtime-management command family");
}

TEST_F(ManagedContext, ConfigAndLogsOfARegisteredDaemon) {
  const auto record = register_daemon();
  const auto config = inspect_runtime_config(target("fenwoldd"));
  EXPECT_EQ(word_of(config.state), "ready");
  EXPECT_EQ(config.config_path, record.config_path);
  // Registering saves the record but writes no config file. The report is still `ready` and gives
  // the path, so callers must look at this flag before they open the file.
  EXPECT_FALSE(config.config_present);
  EXPECT_EQ(config.config_format, "toml");
  EXPECT_EQ(config.requires_bootstrap_secret, true);
  EXPECT_EQ(config.code, ReportCode::reported);

  const auto daemon = target("fenwoldd");
  ASSERT_TRUE(fs::create_directories(daemon.instance_paths->logs_dir, 0700));
  // Creates one of the two logs, which shows that each is looked up separately and that a missing
  // one does not stop the report from being ready.
  ASSERT_TRUE(fs::write_file_atomic(daemon.instance_paths->stdout_log_path, std::string_view("x")));
  const auto logs = inspect_runtime_logs(daemon);
  EXPECT_EQ(word_of(logs.state), "ready");
  EXPECT_TRUE(logs.stdout_log_present);
  EXPECT_FALSE(logs.stderr_log_present);
  EXPECT_EQ(logs.stdout_log_path, daemon.instance_paths->stdout_log_path);
}

}  // namespace
}  // namespace fenwold_runtime_manager::managed
