/*
 * Exercises the file operations behind one managed instance on a real temporary folder: making its
 * folders, writing secrets and the instance record, setting modes and removing it all again. The
 * fixture resolves one set of instance paths, and the tests pass it to these functions and then
 * look at the disk. Permission bits are central, so two tests clear the umask to see the modes
 * that the code itself asks for.
 */
#include "fenwold_runtime_manager/instance_files.hpp"

#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include <fenwold/platform/fs/testing/mode_watch.hpp>
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold_runtime_manager::lifecycle {
namespace {

namespace fs = fenwold::platform::fs;
using fenwold::platform::fs::testing::permissions_of;
using fenwold::platform::fs::testing::ScopedUmask;
using fenwold::platform::fs::testing::TempFolder;
using Kind = FenwoldRuntimeManagerError::Kind;

// Gives a view of the same memory without a copy, so the text must outlive the call that uses it.
// String literals do. The closing null character is not part of the view.
std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class InstanceFiles : public ::testing::Test {
 protected:
  InstanceFiles() {
    // The members are filled by position: registry file, cache, installs, state, logs, run and
    // secrets. Each root is separate, so a mix-up between two of them shows in the checks.
    const paths::ManagedRuntimeSharedPaths shared{
        root() / "config/instances.toml", root() / "cache", root() / "installs",
        root() / "state", root() / "logs", root() / "run", root() / "secrets"};
    paths_ = paths::resolve_instance_paths(shared, "fenwoldd", "local").value();
  }

  std::filesystem::path root() const { return folder_.path(); }

  TempFolder folder_;
  ManagedRuntimeInstancePaths paths_;
};

TEST_F(InstanceFiles, TheLayoutHasFiveFoldersNoneWritableByOthersTheSecretOneOwnerOnly) {
  // With a umask of 0 the kernel removes no bits, so a folder made with too wide a mode would show
  // up here instead of being hidden by the caller's settings.
  const ScopedUmask open_umask(0);
  ASSERT_TRUE(ensure_instance_layout(paths_));
  for (const auto* folder : {&paths_.install_dir, &paths_.state_dir, &paths_.logs_dir,
                             &paths_.run_dir}) {
    EXPECT_EQ(permissions_of(*folder), 0755u) << *folder;
  }
  EXPECT_EQ(permissions_of(paths_.secrets_dir), 0700u);

  // A plain file stands where a parent folder is needed, so the logs folder below it can't be
  // created.
  fs::write_file_atomic(root() / "blocker", std::string_view("x"));
  ManagedRuntimeInstancePaths blocked = paths_;
  blocked.logs_dir = root() / "blocker" / "logs";
  const auto failed = ensure_instance_layout(blocked);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message(),
            "create directory " + blocked.logs_dir.string() + ": File exists");
}

TEST_F(InstanceFiles, ASecretFileIsOwnerOnlyFromItsFirstByteAndReplacesAWiderOne) {
  const auto token = paths_.secrets_dir / "bridge-bearer-token.txt";
  const ScopedUmask open_umask(0);
  {
    // Watches the whole tree, so a temporary file that is later renamed to the token counts too,
    // not just the final name.
    fenwold::platform::fs::testing::ModeWatch watch(root());
    ASSERT_TRUE(write_secret_file(token, bytes("0123abcd")));
    watch.stop();
    // Without this check the loop below would pass when the watch had seen no file at all.
    EXPECT_FALSE(watch.file_modes().empty());
    for (const auto& [name, mode] : watch.file_modes()) {
      EXPECT_EQ(mode, 0600u) << name;
    }
  }
  EXPECT_EQ(fs::read_file(token).value(), "0123abcd");

  // Widens the existing file first, so the second write must bring the mode back to 0600 and not
  // inherit 0644 from the file it replaces.
  ASSERT_EQ(::chmod(token.c_str(), 0644), 0);
  ASSERT_TRUE(write_secret_file(token, bytes("second")));
  EXPECT_EQ(fs::read_file(token).value(), "second");
  EXPECT_EQ(permissions_of(token), 0600u);
}

TEST_F(InstanceFiles, TheInstanceRecordIsWrittenWithItsKeysAtTheRoot) {
  model::ManagedRuntimeInstanceRecord record;
  record.runtime_id = "fenwoldd";
  record.instance_id = "local";
  record.management_mode = "interactive_user_managed";
  record.install_state = model::ManagedRuntimeInstallState::Configured;
  record.binary_path = "/b";
  record.config_path = "/c";
  record.logs_path = "/l";
  record.run_path = "/r";
  record.installed_version = "0.1.0";
  record.notes = "n";
  ASSERT_TRUE(write_instance_metadata(paths_, record));
  // Compares the whole file, which fixes the key order, the absence of a table header and the
  // install state being stored as a word.
  EXPECT_EQ(fs::read_file(paths_.metadata_path).value(),
            "runtime_id = \"fenwoldd\"\ninstance_id = \"local\"\n"
            "management_mode = \"interactive_user_managed\"\ninstall_state = \"configured\"\n"
            "binary_path = \"/b\"\nconfig_path = \"/c\"\nlogs_path = \"/l\"\nrun_path = \"/r\"\n"
            "installed_version = \"0.1.0\"\nnotes = \"n\"\n");

  // The byte 0xFF never occurs in valid UTF-8, so this path can't be written as a TOML string. The
  // call must fail while serializing, which leaves the earlier file with its contents.
  record.binary_path = std::filesystem::path("/\xff");
  const auto unwritable = write_instance_metadata(paths_, record);
  ASSERT_FALSE(unwritable.has_value());
  EXPECT_EQ(unwritable.error().kind(), Kind::MetadataSerialize);
  EXPECT_NE(fs::read_file(paths_.metadata_path).value().find("0.1.0"), std::string::npos);
}

TEST_F(InstanceFiles, ModesAreSetExactlyAndAMissingPathIsAReadError) {
  const auto binary = paths_.install_dir / "fenwoldd";
  ASSERT_TRUE(ensure_instance_layout(paths_));
  // Starts at 0600 so that the 0755 checked below can come just from the call under test.
  ASSERT_TRUE(fs::write_file_atomic(binary, std::string_view("#!/bin/sh\n"), 0600));
  ASSERT_TRUE(set_executable_mode(binary));
  EXPECT_EQ(permissions_of(binary), 0755u);
  const auto missing = apply_mode(root() / "absent", 0600);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(),
            "read managed file " + (root() / "absent").string() + ": No such file or directory");
}

TEST_F(InstanceFiles, RemovingArtifactsTakesTheFiveFoldersAndNothingALinkLeadsTo) {
  ASSERT_TRUE(ensure_instance_layout(paths_));
  const auto outside = root() / "outside";
  std::filesystem::create_directory(outside);
  ASSERT_TRUE(fs::write_file_atomic(outside / "keep", std::string_view("k")));
  // The link sits inside a folder that gets removed. Removal has to delete the link itself;
  // following it would take `keep` as well.
  std::filesystem::create_directory_symlink(outside, paths_.install_dir / "link");
  ASSERT_TRUE(fs::write_file_atomic(paths_.logs_dir / "stdout.log", std::string_view("x")));

  ASSERT_TRUE(remove_instance_artifacts(paths_));
  for (const auto* folder : {&paths_.install_dir, &paths_.state_dir, &paths_.logs_dir,
                             &paths_.run_dir, &paths_.secrets_dir}) {
    EXPECT_FALSE(std::filesystem::exists(*folder)) << *folder;
  }
  EXPECT_TRUE(std::filesystem::exists(outside / "keep"));
  // Just the instance's own folder goes. The runtime's folder above it stays, as other instances
  // of the same runtime may live there.
  EXPECT_TRUE(std::filesystem::exists(root() / "installs" / "fenwoldd"));
  EXPECT_TRUE(remove_instance_artifacts(paths_));  // nothing left is fine
}

}  // namespace
}  // namespace fenwold_runtime_manager::lifecycle
