#include "fenwold_runtime_manager/archive_install.hpp"

#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>
#include <fenwold_runtime_manager/testing/archive_builder.hpp>

namespace fenwold_runtime_manager::lifecycle {
namespace {

namespace fs = fenwold::platform::fs;
using fenwold::platform::fs::testing::permissions_of;
using fenwold::platform::fs::testing::TempFolder;
using Kind = FenwoldRuntimeManagerError::Kind;

using Entry = testing::ArchiveEntry;

void write_archive(const std::filesystem::path& path, const std::vector<Entry>& entries) {
  ASSERT_TRUE(testing::write_tar_gz(path, entries));
}

class ArchiveInstall : public ::testing::Test {
 protected:
  ArchiveInstall() {
    const paths::ManagedRuntimeSharedPaths shared{
        root() / "instances.toml", root() / "cache", root() / "installs", root() / "state",
        root() / "logs",           root() / "run",   root() / "secrets"};
    paths_ = paths::resolve_instance_paths(shared, "fenwoldd", "local").value();
  }

  std::filesystem::path root() const { return folder_.path(); }
  std::filesystem::path archive() const {
    return root() / "cache" / "fenwoldd-0.1.0-aarch64-apple-darwin.tar.gz";
  }

  std::expected<std::filesystem::path, FenwoldRuntimeManagerError> install(
      const std::vector<Entry>& entries) {
    std::filesystem::create_directories(archive().parent_path());
    write_archive(archive(), entries);
    return extract_binary_archive(archive(), "tar.gz", paths_, "fenwoldd");
  }

  // What the install root holds besides the instance's folder.
  std::vector<std::string> install_root_entries() const {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(paths_.install_dir.parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempFolder folder_;
  ManagedRuntimeInstancePaths paths_;
};

TEST_F(ArchiveInstall, TheBinaryIsFoundAtTheTopOrByADepthFirstSearch) {
  const auto top = install({{"fenwoldd", AE_IFREG, "#!/bin/sh\necho one\n"}});
  ASSERT_TRUE(top.has_value()) << top.error().message();
  EXPECT_EQ(*top, paths_.install_dir / "fenwoldd");
  EXPECT_EQ(permissions_of(*top), 0755u);

  const auto nested = install({{"fenwoldd-0.1.0/", AE_IFDIR},
                               {"fenwoldd-0.1.0/fenwoldd/", AE_IFDIR},
                               {"fenwoldd-0.1.0/bin/fenwoldd", AE_IFREG, "two"},
                               {"fenwoldd-0.1.0/README", AE_IFREG, "r"},
                               {"fenwoldd-0.1.0/current", AE_IFLNK, "", "bin"}});
  ASSERT_TRUE(nested.has_value()) << nested.error().message();
  EXPECT_EQ(*nested, paths_.install_dir / "fenwoldd-0.1.0" / "bin" / "fenwoldd");
  EXPECT_EQ(fs::read_file(*nested).value(), "two");
  EXPECT_FALSE(std::filesystem::exists(paths_.install_dir / "fenwoldd"));  // replaced whole
  EXPECT_EQ(install_root_entries(), std::vector<std::string>{"local"});
}

// Each hostile archive is refused; nothing lands outside the install root,
// no staging folder stays, and the installation before it still works.
TEST_F(ArchiveInstall, HostileArchivesLeaveThePreviousInstallation) {
  ASSERT_TRUE(install({{"fenwoldd", AE_IFREG, "good"}}));
  const std::string outside = (root() / "outside").string();
  const struct {
    const char* name;
    std::vector<Entry> entries;
    std::string cause;
  } cases[] = {
      {"a parent component", {{"../outside", AE_IFREG, "x"}, {"fenwoldd", AE_IFREG, "x"}},
       "entry `../outside` leads outside the destination"},
      {"deeper parent components",
       {{"a/../../../outside", AE_IFREG, "x"}, {"fenwoldd", AE_IFREG, "x"}},
       "leads outside the destination"},
      {"an absolute name", {{outside, AE_IFREG, "x"}, {"fenwoldd", AE_IFREG, "x"}},
       "entry `" + outside + "` leads outside the destination"},
      {"a symlink out", {{"escape", AE_IFLNK, "", "../../../outside"}, {"fenwoldd", AE_IFREG, "x"}},
       "symlink `escape` leads outside the destination"},
      {"an absolute symlink", {{"escape", AE_IFLNK, "", outside}}, "symlink `escape` leads"},
      {"a symlink out through another symlink",
       {{"here", AE_IFLNK, "", "."}, {"escape", AE_IFLNK, "", "here/.."},
        {"fenwoldd", AE_IFREG, "x"}},
       "symlink `escape` leads outside the destination"},
      {"a folder turned into a symlink under a link through it",
       {{"folder", AE_IFDIR}, {"escape", AE_IFLNK, "", "folder/.."}, {"folder", AE_IFLNK, "", "."},
        {"fenwoldd", AE_IFREG, "x"}},
       "leads outside the destination"},
      {"a hard link",
       {{"fenwoldd", AE_IFREG, "x"}, {"copy", AE_IFREG, "", "", "fenwoldd"}},
       "entry `copy` is a hard link"},
      {"a device", {{"dev", AE_IFCHR}, {"fenwoldd", AE_IFREG, "x"}},
       "entry `dev` is neither a file, a folder nor a symlink"},
      {"a fifo", {{"pipe", AE_IFIFO}, {"fenwoldd", AE_IFREG, "x"}},
       "entry `pipe` is neither a file, a folder nor a symlink"},
      {"no binary", {{"other", AE_IFREG, "x"}},
       "archive " + archive().string() + " did not produce a `fenwoldd` binary under " +
           paths_.install_dir.string()},
      {"a binary that is a symlink", {{"real", AE_IFREG, "x"}, {"fenwoldd", AE_IFLNK, "", "real"}},
       "did not produce a `fenwoldd` binary"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const auto installed = install(row.entries);
    ASSERT_FALSE(installed.has_value());
    EXPECT_NE(installed.error().message().find(row.cause), std::string::npos)
        << installed.error().message();
    EXPECT_FALSE(std::filesystem::exists(root() / "outside"));
    EXPECT_EQ(fs::read_file(paths_.install_dir / "fenwoldd").value(), "good");
    EXPECT_EQ(install_root_entries(), std::vector<std::string>{"local"});
  }
}

TEST_F(ArchiveInstall, ATruncatedOrForeignArchiveFailsToUnpack) {
  ASSERT_TRUE(install({{"fenwoldd", AE_IFREG, "good"}}));
  write_archive(archive(), {{"fenwoldd", AE_IFREG, std::string(100000, 'z') + "tail"}});
  const std::string whole = fs::read_file(archive()).value();
  ASSERT_TRUE(
      fs::write_file_atomic(archive(), std::string_view(whole).substr(0, whole.size() / 2)));
  const auto truncated = extract_binary_archive(archive(), "tar.gz", paths_, "fenwoldd");
  ASSERT_FALSE(truncated.has_value());
  EXPECT_EQ(truncated.error().kind(), Kind::ArchiveUnpack);
  EXPECT_EQ(truncated.error().message().rfind("unpack archive " + archive().string() + ": ", 0),
            0u);

  const auto zip = extract_binary_archive(archive(), "zip", paths_, "fenwoldd");
  ASSERT_FALSE(zip.has_value());
  EXPECT_EQ(zip.error().message(), "unsupported archive format `zip` for " + archive().string());

  const auto absent =
      extract_binary_archive(root() / "absent.tar.gz", "tar.gz", paths_, "fenwoldd");
  ASSERT_FALSE(absent.has_value());
  EXPECT_EQ(absent.error().message(), "read managed file " + (root() / "absent.tar.gz").string() +
                                          ": No such file or directory");
  EXPECT_EQ(fs::read_file(paths_.install_dir / "fenwoldd").value(), "good");
  EXPECT_EQ(install_root_entries(), std::vector<std::string>{"local"});
}

TEST_F(ArchiveInstall, TheSearchDoesNotFollowFolderSymlinks) {
  const auto tree = root() / "tree";
  std::filesystem::create_directories(tree / "real");
  std::filesystem::create_directories(root() / "elsewhere");
  ASSERT_TRUE(fs::write_file_atomic(root() / "elsewhere" / "fenwoldd", std::string_view("x")));
  std::filesystem::create_directory_symlink(root() / "elsewhere", tree / "linked");
  EXPECT_EQ(find_binary_with_name(tree, "fenwoldd"), std::nullopt);
  ASSERT_TRUE(fs::write_file_atomic(tree / "real" / "fenwoldd", std::string_view("y")));
  EXPECT_EQ(find_binary_with_name(tree, "fenwoldd"), tree / "real" / "fenwoldd");
  EXPECT_EQ(find_binary_with_name(root() / "absent", "fenwoldd"), std::nullopt);
}

}  // namespace
}  // namespace fenwold_runtime_manager::lifecycle
