/*
 * Runs the managed daemon install end to end against a temporary home folder and checks both what
 * it picks and what it leaves behind. The fixture builds a management context and a target from
 * the built-in contract. Each test then puts small archives in the artifact cache and calls
 * `install()`, which plans first and then carries the plan out. A successful install changes
 * `context_.registry` as well as the disk, so later steps in a test see the outcome of earlier
 * ones. The tests cover the choice of archive, link loops in the cache, and the token, settings,
 * metadata and registry written.
 */
#include "commands/runtime/managed_install.hpp"

#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold_runtime_manager/contract_parser.hpp"
#include "fenwold_runtime_manager/registry.hpp"
#include "services/managed/managed_settings.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>
#include <fenwold_runtime_manager/testing/archive_builder.hpp>

namespace fenwold::commands::runtime {
namespace {

using fenwold_runtime_manager::managed::ReportCode;
using platform::fs::testing::permissions_of;
using platform::fs::testing::TempFolder;
using platform::json::word_of;

class ManagedInstall : public ::testing::Test {
 protected:
  // Each `.value()` throws if its step fails, so a broken contract or path setup fails the test
  // before its body runs.
  ManagedInstall() {
    fenwold_runtime_paths::FenwoldPathResolver resolver{
        {}, fenwold_runtime_paths::FenwoldHostPlatform::Linux};
    // The home folder must be set before the context is loaded, because the context takes its
    // paths from this resolver. Pointing it at the temporary folder gives each test its own cache
    // and registry.
    resolver.environment.home = folder_.path();
    context_ = fenwold_runtime_manager::managed::load_management_context(
                   fenwold_runtime_manager::parse_contract_str(
                       fenwold_runtime_manager::MANAGEMENT_CONTRACT_TOML)
                       .value(),
                   resolver, fenwold_runtime_paths::FenwoldPathProfile::InteractiveUser, {})
                   .value();
    target_ = fenwold_runtime_manager::managed::resolve_runtime_target(context_, "fenwoldd",
                                                                        std::nullopt)
                  .value();
  }

  std::filesystem::path cache() const {
    return context_.shared_paths.artifact_cache_dir / "fenwoldd";
  }

  // Writes an archive holding one executable `fenwoldd` script and creates any parent folders, so
  // `relative` may name a nested path. A failed ASSERT returns from this helper only; the calling
  // test carries on.
  void cache_archive(const std::filesystem::path& relative) {
    const auto path = cache() / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(fenwold_runtime_manager::testing::write_tar_gz(
        path, {{"fenwoldd", AE_IFREG, "#!/bin/sh\n", "", "", 0755}}));
  }

  // Plans and installs in one go, handing a planning error back unchanged. The plan is moved into
  // the install, so each call makes a new plan from what the cache holds at that moment.
  std::expected<ManagedRuntimeActionReport, error::RuntimeError> install() {
    auto plan = plan_install(context_, target_);
    if (!plan) return std::unexpected(plan.error());
    return install_managed_daemon(context_, target_, std::move(*plan));
  }

  // Returns the error text of an install that should fail. If it succeeds, the EXPECT records that
  // and the returned word `installed` makes the caller's comparison fail readably, without
  // touching an error that is not there.
  std::string install_failure() {
    const auto installed = install();
    EXPECT_FALSE(installed.has_value());
    return installed ? "installed" : installed.error().message();
  }

  TempFolder folder_;
  ManagedRuntimeContext context_;
  ManagedRuntimeTarget target_;
};

// Walks one cache through a series of states, so the order of the steps matters: each adds to or
// removes from what the previous one left.
TEST_F(ManagedInstall, TheCacheMustHoldExactlyOneMatchingArchive) {
  const std::string none = "no cached fenwoldd artifact found under " + cache().string() +
                           " for target aarch64-apple-darwin.tar.gz";
  // The test has not created the cache folder yet. A missing folder must give the same message as
  // one with no matching archive, which is checked next.
  EXPECT_EQ(install_failure(), none);
  std::filesystem::create_directories(cache());
  // Three near misses, each wrong in one part of the name: the architecture, the program name, and
  // the extension.
  cache_archive("fenwoldd-0.1.0-x86_64-apple-darwin.tar.gz");
  cache_archive("sirl-0.1.0-aarch64-apple-darwin.tar.gz");
  cache_archive("fenwoldd-0.1.0-aarch64-apple-darwin.zip");
  EXPECT_EQ(install_failure(), none);

  cache_archive("fenwoldd-0.1.0-aarch64-apple-darwin.tar.gz");
  // The second match lies in a subfolder, so the count of two also shows that the search goes
  // below the top folder.
  cache_archive("nested/fenwoldd-0.2.0-aarch64-apple-darwin.tar.gz");
  EXPECT_EQ(install_failure(),
            "multiple cached fenwoldd artifacts found under " + cache().string() +
                "; keep exactly one matching target aarch64-apple-darwin.tar.gz");
  // With one match left the install goes through, and the version is the part of the file name
  // between the program and the target: `fenwoldd-0.2.0-aarch64-apple-darwin.tar.gz` gives
  // `0.2.0`.
  std::filesystem::remove(cache() / "fenwoldd-0.1.0-aarch64-apple-darwin.tar.gz");
  ASSERT_TRUE(install().has_value());
  EXPECT_EQ(context_.registry.instances.at(0).installed_version, "0.2.0");

  std::filesystem::remove_all(cache() / "nested");
  // This name has the right start and end but a single hyphen between them, with no place for a
  // version. It is reported as an invalid name, not passed over as if no archive were there.
  cache_archive("fenwoldd-aarch64-apple-darwin.tar.gz");
  EXPECT_EQ(install_failure(),
            "invalid cached artifact name `fenwoldd-aarch64-apple-darwin.tar.gz` under " +
                cache().string());
  std::filesystem::remove(cache() / "fenwoldd-aarch64-apple-darwin.tar.gz");
  // A second hyphen is enough for the name to be accepted, where the single-hyphen name above was
  // refused.
  cache_archive("fenwoldd--aarch64-apple-darwin.tar.gz");
  ASSERT_TRUE(install().has_value());
  EXPECT_EQ(context_.registry.instances.at(0).installed_version, "");
}

// Links back to a folder being searched are not followed again: each
// archive counts once and the search ends.
TEST_F(ManagedInstall, ALinkLoopInTheCacheCountsItsArchiveOnce) {
  cache_archive("nested/fenwoldd-0.4.0-aarch64-apple-darwin.tar.gz");
  // Relative link targets are resolved from the folder holding the link, so `here`, `up` and `top`
  // all lead back to the cache folder. Counting the archive again through any of them would end in
  // the "multiple cached" error.
  std::filesystem::create_directory_symlink(".", cache() / "here");
  std::filesystem::create_directory_symlink("..", cache() / "nested" / "up");
  std::filesystem::create_directory_symlink(cache(), cache() / "nested" / "top");
  const auto report = install();
  ASSERT_TRUE(report.has_value()) << report.error().message();
  EXPECT_EQ(context_.registry.instances.at(0).installed_version, "0.4.0");
}

TEST_F(ManagedInstall, InstallWritesTokenSettingsRecordAndRegistry) {
  cache_archive("fenwoldd-1.0.0-aarch64-apple-darwin.tar.gz");
  const auto report = install();
  ASSERT_TRUE(report.has_value()) << report.error().message();
  const auto& paths = *target_.instance_paths;
  const auto token_path = paths.secrets_dir / "bridge-bearer-token.txt";
  const std::string token = platform::fs::read_file(token_path).value();
  // The token is 48 lower-case hex digits, which is 24 bytes' worth, with no trailing newline in
  // the file.
  EXPECT_EQ(token.size(), 48u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(permissions_of(token_path), 0600u);
  const auto settings_path = paths.state_dir / "config.toml";
  // The settings file repeats the token, as the check on `bearer_token` below shows, so it needs
  // the same owner-only mode as the token file.
  EXPECT_EQ(permissions_of(settings_path), 0600u);
  const auto settings =
      services::managed::parse_managed_settings(platform::fs::read_file(settings_path).value())
          .value();
  EXPECT_EQ(settings.config.bridge.bearer_token, token);
  EXPECT_EQ(settings.config.rpc.addr, "127.0.0.1:7070");
  EXPECT_EQ(settings.config.logs_dir, paths.logs_dir.string());

  EXPECT_EQ(report->action, "install");
  EXPECT_EQ(word_of(report->state), "configured");
  EXPECT_EQ(report->code, ReportCode::reported);
  // The report is meant for display, so the token must not appear in its detail text. The metadata
  // file is held to the same rule further down.
  EXPECT_EQ(report->detail.find(token), std::string::npos);
  EXPECT_NE(report->detail.find("health endpoint = http://127.0.0.1:7070"), std::string::npos);

  // Reads the registry back from disk, so that the comparison with `context_.registry` below
  // proves the saved and in-memory copies agree.
  const auto registry = fenwold_runtime_manager::registry::load_registry(
                            context_.shared_paths.instance_registry_path)
                            .value();
  ASSERT_EQ(registry.instances.size(), 1u);
  const auto& record = registry.instances[0];
  // The record holds the path of the token file, not the token.
  EXPECT_EQ(record.secret_material_ref, token_path.string());
  EXPECT_EQ(record.binary_path, paths.install_dir / "fenwoldd");
  EXPECT_EQ(record.health_endpoint, "http://127.0.0.1:7070");
  EXPECT_EQ(record.installed_version, "1.0.0");
  EXPECT_EQ(registry, context_.registry);
  const std::string metadata = platform::fs::read_file(paths.metadata_path).value();
  EXPECT_NE(metadata.find("install_state = \"configured\""), std::string::npos);
  EXPECT_EQ(metadata.find(token), std::string::npos);

  // A second install makes a new token and replaces the instance's registry entry; the count stays
  // at one.
  ASSERT_TRUE(install().has_value());
  EXPECT_NE(platform::fs::read_file(token_path).value(), token);
  EXPECT_EQ(context_.registry.instances.size(), 1u);
}

}  // namespace
}  // namespace fenwold::commands::runtime
