/*
 * Tests the managed actions from install to uninstall with real files, archives and child
 * processes under a temporary home folder. The fixture builds one management context and each
 * action works on it, so an action sees what the ones before it left in the registry. Most tests
 * call install() first, which puts an archive into the artifact cache and runs the install action
 * on it. A test that starts the program then waits for the child to end, so that later steps find
 * it gone and its output complete. Results are checked in the returned report, in the context and
 * in the files on disk.
 */
#include "commands/runtime/managed_actions.hpp"

#include <chrono>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold_runtime_manager/contract_parser.hpp"
#include "fenwold_runtime_manager/registry.hpp"
#include "commands/runtime/managed_install.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>
#include <fenwold_runtime_manager/testing/archive_builder.hpp>

namespace fenwold::commands::runtime {
namespace {

using fenwold_runtime_manager::managed::ReportCode;
using platform::fs::testing::TempFolder;
using platform::json::word_of;
namespace managed = fenwold_runtime_manager::managed;

// Fraction digits come in groups of three: none for a whole second, then three, six or nine. So
// 120 ms gives .120 and not .12, and 5 µs gives .000005. The last case compiles only where
// system_clock counts in nanoseconds, because a finer time does not convert implicitly to a
// coarser one.
TEST(Rfc3339Utc, WritesAsManyFractionDigitsAsTheTimeNeeds) {
  using namespace std::chrono;
  const sys_seconds base = sys_days{year{2026} / 12 / 16} + hours{2} + minutes{3} + seconds{4};
  const std::pair<system_clock::time_point, std::string> cases[] = {
      {base, "2026-12-16T02:03:04+00:00"},
      {base + milliseconds{120}, "2026-12-16T02:03:04.120+00:00"},
      {base + microseconds{5}, "2026-12-16T02:03:04.000005+00:00"},
      {base + nanoseconds{7}, "2026-12-16T02:03:04.000000007+00:00"},
  };
  for (const auto& [time, text] : cases) {
    EXPECT_EQ(rfc3339_utc(time), text);
  }
}

class ManagedActions : public ::testing::Test {
 protected:
  // The resolver gets a fixed platform and the temporary folder as home, so the paths do not
  // depend on the machine or the user running the test.
  ManagedActions() {
    fenwold_runtime_paths::FenwoldPathResolver resolver{
        {}, fenwold_runtime_paths::FenwoldHostPlatform::Linux};
    resolver.environment.home = folder_.path();
    context_ = managed::load_management_context(
                   fenwold_runtime_manager::parse_contract_str(
                       fenwold_runtime_manager::MANAGEMENT_CONTRACT_TOML)
                       .value(),
                   resolver, fenwold_runtime_paths::FenwoldPathProfile::InteractiveUser, {})
                   .value();
    // Agrees with the profile the context was loaded with. The two are separate: a test can change
    // the one in config_ without moving the context's paths.
    config_.paths.profile = "interactive_user";
  }

  // Resolves against context_ as it stands at each call, so a target taken after an action
  // reflects the registry that action left.
  ManagedRuntimeTarget target(std::string_view runtime_id = "fenwoldd") {
    return managed::resolve_runtime_target(context_, runtime_id, std::nullopt).value();
  }

  // Installs an archive whose `fenwoldd` is `program`, by default a copy of
  // /bin/sleep: started with the daemon's arguments it exits at once.
  void install(std::string program = platform::fs::read_file("/bin/sleep").value()) {
    // The archive has to lie in the runtime's own folder of the artifact cache before the install
    // action runs, since that is where the action finds it.
    const auto archive = context_.shared_paths.artifact_cache_dir / "fenwoldd" /
                         "fenwoldd-0.1.0-aarch64-apple-darwin.tar.gz";
    std::filesystem::create_directories(archive.parent_path());
    // Mode 0755 makes the unpacked program executable, which start depends on. The ASSERT macros
    // return without a value, so this helper has to return void.
    ASSERT_TRUE(fenwold_runtime_manager::testing::write_tar_gz(
        archive, {{"fenwoldd", AE_IFREG, program, "", "", 0755}}));
    ASSERT_TRUE(
        execute_action(config_, clock_, context_, target(), ManagedRuntimeAction::Install));
  }

  // For actions expected to give a report; a refusal such as "not_installed" is also a report and
  // not an error. On an error the test is marked failed and goes on with an empty report. The
  // message is evaluated only in that case, so error() is not called on a success.
  ManagedRuntimeActionReport act(ManagedRuntimeAction action,
                                 std::string_view runtime_id = "fenwoldd") {
    auto report = execute_action(config_, clock_, context_, target(runtime_id), action);
    EXPECT_TRUE(report.has_value()) << report.error().message();
    return report.value_or(ManagedRuntimeActionReport{});
  }

  // Declared first and so destroyed last, after the members that hold paths into the folder.
  TempFolder folder_;
  fenwold::config::RuntimeConfig config_;
  // Stands still until a test calls set(), which makes the recorded times exact.
  platform::clock::SetClock clock_{std::chrono::sys_days{std::chrono::year{2026} / 1 / 1}};
  // Actions update the registry held here as well as the file on disk, so tests check both.
  ManagedRuntimeContext context_;
};

TEST_F(ManagedActions, ActionsOnAnUninstalledInstanceReportNotInstalled) {
  const auto start = act(ManagedRuntimeAction::Start);
  EXPECT_EQ(word_of(start.state), "not_installed");
  EXPECT_EQ(start.code, ReportCode::absent);
  EXPECT_EQ(start.detail,
            "managed runtime `fenwoldd` instance `local` is not installed; run `fenwold runtime "
            "install fenwoldd` first");
  // Restart stops first. With nothing installed, the stop's report comes back unchanged, which is
  // why the action reads "stop".
  const auto restart = act(ManagedRuntimeAction::Restart);
  EXPECT_EQ(restart.action, "stop");
  EXPECT_EQ(word_of(restart.state), "not_installed");
  EXPECT_EQ(act(ManagedRuntimeAction::Uninstall).detail,
            "managed runtime `fenwoldd` instance `local` is not installed");
  // Refused actions leave no trace: not even an empty registry file is created.
  EXPECT_FALSE(std::filesystem::exists(context_.shared_paths.instance_registry_path));

  // Two ways of not being managed: `sirl` is known to the contract but unsupported, while a name
  // merely added to the active list, with no implementation behind it, is "deferred". The second
  // is checked to carry the unsupported code.
  EXPECT_EQ(word_of(act(ManagedRuntimeAction::Start, "sirl").state), "unsupported");
  context_.contract.managed_runtime_targets.active.push_back("other");
  const auto other = act(ManagedRuntimeAction::Start, "other");
  EXPECT_EQ(word_of(other.state), "deferred");
  EXPECT_EQ(other.code, ReportCode::unsupported);
  EXPECT_EQ(other.detail,
            "runtime `other` is not admitted as an active managed implementation in this wave");
}

TEST_F(ManagedActions, StartStopRestartAndUninstallKeepTheRecordInStep) {
  install();
  const auto started = act(ManagedRuntimeAction::Start);
  EXPECT_EQ(word_of(started.state), "running");
  // rfind with position 0 tests for a prefix; the pid that follows differs from run to run.
  EXPECT_EQ(started.detail.rfind("started managed fenwoldd instance `local` with pid ", 0), 0u);
  const auto paths = *target().instance_paths;
  // The started program is a child of the test process. Until it is waited for, its pid still
  // exists as a zombie, and the stop below expects to find the process gone.
  const auto pid = std::stoi(platform::fs::read_file(paths.pid_file_path).value());
  ::waitpid(pid, nullptr, 0);  // the copy of sleep refuses the daemon's options
  EXPECT_TRUE(context_.registry.instances.at(0).last_started_at.has_value());

  const auto stopped = act(ManagedRuntimeAction::Stop);
  EXPECT_EQ(word_of(stopped.state), "stopped");
  EXPECT_EQ(stopped.detail, "managed fenwoldd instance `local` was already stopped");
  // Loaded afresh from disk, to show that the stop time was saved and not just set in context_.
  const auto record = fenwold_runtime_manager::registry::load_registry(
                          context_.shared_paths.instance_registry_path)
                          .value()
                          .instances.at(0);
  EXPECT_TRUE(record.last_stopped_at.has_value());
  EXPECT_NE(platform::fs::read_file(paths.metadata_path).value().find("last_stopped_at"),
            std::string::npos);

  // Restart works from the stopped state as well. Its report names the whole action and not one of
  // its halves.
  const auto restarted = act(ManagedRuntimeAction::Restart);
  EXPECT_EQ(restarted.action, "restart");
  EXPECT_EQ(restarted.instance_source, "command_arg");
  EXPECT_EQ(restarted.detail, "restarted managed fenwoldd instance `local`");
  ::waitpid(std::stoi(platform::fs::read_file(paths.pid_file_path).value()), nullptr, 0);

  const auto uninstalled = act(ManagedRuntimeAction::Uninstall);
  EXPECT_EQ(word_of(uninstalled.state), "uninstalled");
  // The message names the parent of the install folder, the instance's own folder, and not each
  // folder removed.
  EXPECT_EQ(uninstalled.detail, "uninstalled managed fenwoldd instance `local` and removed " +
                                    paths.install_dir.parent_path().string());
  for (const auto* folder : {&paths.install_dir, &paths.state_dir, &paths.logs_dir,
                             &paths.run_dir, &paths.secrets_dir}) {
    EXPECT_FALSE(std::filesystem::exists(*folder)) << *folder;
  }
  EXPECT_TRUE(context_.registry.instances.empty());
  // Uninstall removes the instance but keeps the cached archives.
  EXPECT_TRUE(std::filesystem::exists(context_.shared_paths.artifact_cache_dir / "fenwoldd"));
}

// The record keeps the command's own time of each start and stop, in the
// registry and in the instance's metadata alike.
TEST_F(ManagedActions, StartAndStopRecordTheTimesOfTheCommandsClock) {
  using namespace std::chrono;
  install();
  // The 250 ms show that the fraction survives, giving 09:30:00.250 for the start and, two hours
  // later, 11:30:00.250 for the stop.
  const auto morning = sys_days{year{2026} / 12 / 16} + hours{9} + minutes{30} + milliseconds{250};
  clock_.set(morning);
  ASSERT_EQ(word_of(act(ManagedRuntimeAction::Start).state), "running");
  const auto paths = *target().instance_paths;
  ::waitpid(std::stoi(platform::fs::read_file(paths.pid_file_path).value()), nullptr, 0);
  clock_.set(morning + hours{2});
  ASSERT_EQ(word_of(act(ManagedRuntimeAction::Stop).state), "stopped");

  const auto record = fenwold_runtime_manager::registry::load_registry(
                          context_.shared_paths.instance_registry_path)
                          .value()
                          .instances.at(0);
  EXPECT_EQ(record.last_started_at, "2026-12-16T09:30:00.250+00:00");
  EXPECT_EQ(record.last_stopped_at, "2026-12-16T11:30:00.250+00:00");
  const std::string metadata = platform::fs::read_file(paths.metadata_path).value();
  // The start time has to be in the metadata still, although the stop wrote the file after it.
  EXPECT_NE(metadata.find("2026-12-16T09:30:00.250+00:00"), std::string::npos) << metadata;
  EXPECT_NE(metadata.find("2026-12-16T11:30:00.250+00:00"), std::string::npos) << metadata;
}

// The daemon is told its settings file, its identity file and the path
// profile; the repo-local root only under the repo_local profile.
TEST_F(ManagedActions, StartHandsTheDaemonItsCommandLineAndPathProfile) {
  // The script prints each argument on its own line, then the two environment variables.
  // `${NAME-unset}` without a colon gives "unset" only if the variable is missing; one set to an
  // empty string would print an empty line.
  install(
      "#!/bin/sh\n"
      "printf '%s\\n' \"$@\" \"$FENWOLDD_PATHS_PROFILE\" "
      "\"${FENWOLDD_PATHS_REPO_LOCAL_ROOT-unset}\"\n");
  const auto paths = *target().instance_paths;
  const std::string command_line = "--config\n" + (paths.state_dir / "config.toml").string() +
                                   "\n--identity\n" +
                                   (paths.secrets_dir / "identity.secret.json").string() +
                                   "\n--allow-generate-identity\n";
  // Waits for the script to end, so that its output is complete and the next start does not meet a
  // running process.
  const auto run_once = [&] {
    ASSERT_EQ(word_of(act(ManagedRuntimeAction::Start).state), "running");
    ::waitpid(std::stoi(platform::fs::read_file(paths.pid_file_path).value()), nullptr, 0);
  };
  run_once();
  // Only the configuration changes. The context keeps its paths, so the second run uses the same
  // settings, identity and log files.
  config_.paths.profile = "repo_local";
  config_.paths.repo_local_root = folder_.path() / "repo";
  run_once();
  // Both runs are in one file, which also shows that start appends to the log.
  EXPECT_EQ(platform::fs::read_file(paths.stdout_log_path).value(),
            command_line + "interactive_user\nunset\n" + command_line + "repo_local\n" +
                (folder_.path() / "repo").string() + "\n");
}

// The registry is a plain file: a binary path it names elsewhere, through
// a symlink or up out of the install folder is never run.
TEST_F(ManagedActions, StartRunsOnlyARegularFileInsideTheInstallFolder) {
  install();
  const auto install_dir = target().instance_paths->install_dir;
  // Two kinds of symlink: `link` is one itself, while `folder/sleep` is reached through one in the
  // middle of the path.
  std::filesystem::create_symlink("/bin/sleep", install_dir / "link");
  std::filesystem::create_directory_symlink("/bin", install_dir / "folder");
  // All four lead to an existing program, so a refusal cannot come from a missing file. The last
  // has more `..` steps than the folder is deep; extra ones stay at the root, so it ends at
  // /bin/sleep.
  for (const std::filesystem::path& binary :
       {std::filesystem::path("/bin/sleep"), install_dir / "link", install_dir / "folder/sleep",
        install_dir / "../../../../../../../../../../../../../../../../bin/sleep"}) {
    SCOPED_TRACE(binary.string());
    // The changed path goes both into the file and into context_, so that start meets it whichever
    // of the two it reads.
    auto registry = context_.registry;
    registry.instances.at(0).binary_path = binary;
    ASSERT_TRUE(fenwold_runtime_manager::registry::save_registry(
        context_.shared_paths.instance_registry_path, registry));
    context_.registry = registry;
    // Calls execute_action directly, because act() would count the expected error as a failure.
    const auto refused =
        execute_action(config_, clock_, context_, target(), ManagedRuntimeAction::Start);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(), "runtime manager error: read managed file " +
                                             binary.string() +
                                             ": not a regular file inside the install folder " +
                                             install_dir.string());
    // With no pid file written, nothing was started.
    EXPECT_FALSE(std::filesystem::exists(target().instance_paths->pid_file_path));
  }
}

}  // namespace
}  // namespace fenwold::commands::runtime
