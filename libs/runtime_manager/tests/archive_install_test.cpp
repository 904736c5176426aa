/*
 * Tests extract_binary_archive, find_binary_with_name and the clean-up around them on real
 * folders. The fixture's install packs entries into an archive and extracts it into the instance's
 * folder, and install_root_entries shows what lies beside that folder afterwards. For the kill
 * test a forked child runs an install under ptrace with a seccomp filter that stops it at calls
 * that rename or remove, and the parent kills it at a chosen one. tree_of then tells whether the
 * folder holds the old or the new installation.
 */
#include "fenwold_runtime_manager/archive_install.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"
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

// Every case runs twice: with its folders named directly, and through a
// symlinked folder above them (as under a linked HOME).
class ArchiveInstall : public ::testing::TestWithParam<bool> {
 protected:
  // The link's target is relative and so resolves beside the link. The instance paths are built
  // from root(), so in the linked run they all pass through the symlink.
  ArchiveInstall() {
    std::filesystem::create_directory(folder_.path() / "real");
    if (GetParam()) {
      std::filesystem::create_directory_symlink("real", root());
    }
    const paths::ManagedRuntimeSharedPaths shared{
        root() / "instances.toml", root() / "cache", root() / "installs", root() / "state",
        root() / "logs",           root() / "run",   root() / "secrets"};
    paths_ = paths::resolve_instance_paths(shared, "fenwoldd", "local").value();
  }

  std::filesystem::path root() const { return folder_.path() / (GetParam() ? "linked" : "real"); }
  std::filesystem::path archive() const {
    return root() / "cache" / "fenwoldd-0.1.0-aarch64-apple-darwin.tar.gz";
  }

  // Packs the entries over any earlier archive and extracts it. Calling it again replaces the
  // installation, which is how the tests set up a previous one.
  std::expected<std::filesystem::path, FenwoldRuntimeManagerError> install(
      const std::vector<Entry>& entries) {
    std::filesystem::create_directories(archive().parent_path());
    write_archive(archive(), entries);
    return extract_binary_archive(archive(), "tar.gz", paths_, "fenwoldd");
  }

  // What the install root holds besides the instance's folder.
  std::vector<std::string> install_root_entries() const {
    // The order is whatever the directory yields, so a test that expects more than one name must
    // sort.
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

TEST_P(ArchiveInstall, TheBinaryIsFoundAtTheTopOrByADepthFirstSearch) {
  const auto top = install({{"fenwoldd", AE_IFREG, "#!/bin/sh\necho one\n"}});
  ASSERT_TRUE(top.has_value()) << top.error().message();
  EXPECT_EQ(*top, paths_.install_dir / "fenwoldd");
  // The entry was packed as 0644, the builder's default, so the execute bits come from the
  // install.
  EXPECT_EQ(permissions_of(*top), 0755u);
  // umask can be read just by setting it, so it is set to 0 and put back at once. With a mask of
  // 022 the folder is expected to be 0755, with 077 it is 0700.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(permissions_of(paths_.install_dir), 0755u & ~mask);

  // The folder named fenwoldd must not be taken for the binary, and the file must be reported
  // under bin, not through the symlink current that also leads there.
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
TEST_P(ArchiveInstall, HostileArchivesLeaveThePreviousInstallation) {
  ASSERT_TRUE(install({{"fenwoldd", AE_IFREG, "good"}}));
  const std::string outside = (root() / "outside").string();
  // The cause is a part of the expected message. Two rows need links followed, not just text: here
  // points to the destination itself, so here/.. is its parent although the text reduces to the
  // destination; and folder/.. stays inside while folder is a real folder but leads to the parent
  // once folder becomes a link to the destination.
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

TEST_P(ArchiveInstall, ATruncatedOrForeignArchiveFailsToUnpack) {
  ASSERT_TRUE(install({{"fenwoldd", AE_IFREG, "good"}}));
  write_archive(archive(), {{"fenwoldd", AE_IFREG, std::string(100000, 'z') + "tail"}});
  const std::string whole = fs::read_file(archive()).value();
  // Cutting the compressed file in half keeps the gzip header but loses the end of the stream.
  ASSERT_TRUE(
      fs::write_file_atomic(archive(), std::string_view(whole).substr(0, whole.size() / 2)));
  const auto truncated = extract_binary_archive(archive(), "tar.gz", paths_, "fenwoldd");
  ASSERT_FALSE(truncated.has_value());
  EXPECT_EQ(truncated.error().kind(), Kind::ArchiveUnpack);
  // rfind from position 0 can match just at the start, so this is a prefix test; the reason that
  // follows the prefix is left open.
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

TEST_P(ArchiveInstall, TheSearchDoesNotFollowFolderSymlinks) {
  const auto tree = root() / "tree";
  std::filesystem::create_directories(tree / "real");
  std::filesystem::create_directories(root() / "elsewhere");
  ASSERT_TRUE(fs::write_file_atomic(root() / "elsewhere" / "fenwoldd", std::string_view("x")));
  std::filesystem::create_directory_symlink(root() / "elsewhere", tree / "linked");
  // The one match so far lies behind the symlink, so finding nothing shows that the link is not
  // entered.
  EXPECT_EQ(find_binary_with_name(tree, "fenwoldd"), std::nullopt);
  ASSERT_TRUE(fs::write_file_atomic(tree / "real" / "fenwoldd", std::string_view("y")));
  EXPECT_EQ(find_binary_with_name(tree, "fenwoldd"), tree / "real" / "fenwoldd");
  EXPECT_EQ(find_binary_with_name(root() / "absent", "fenwoldd"), std::nullopt);
}

// The calls that change where a name leads: renames and removals.
constexpr long renaming_calls[] = {
#ifdef SYS_rename
    SYS_rename,
#endif
#ifdef SYS_unlink
    SYS_unlink,
#endif
#ifdef SYS_rmdir
    SYS_rmdir,
#endif
    SYS_renameat, SYS_renameat2, SYS_unlinkat};

// Killed means the chosen call was reached; Succeeded means the work finished with fewer such
// calls than that.
enum class Ending { Killed, Succeeded, Failed, Untraceable };
// Differs from 0 and 1, the codes the child uses for the result of its work.
constexpr int untraceable_exit = 125;

// In the calling child: stops it before each renaming call, for its
// tracing parent to see.
void trace_renaming_calls() {
  // The filter loads the system call's number and compares it with renaming_calls in turn; a
  // number that matches none falls through to the "allow".
  std::vector<sock_filter> filter{
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr))};
  const std::size_t count = std::size(renaming_calls);
  // With six calls the program is one load, six tests, allow and trace. The test at index 0 jumps
  // 6, over five tests and the allow; the one at index 5 jumps 1, over the allow alone.
  for (std::size_t index = 0; index < count; ++index) {
    // A match jumps past the remaining tests and the "allow" to "trace".
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K,
                              static_cast<std::uint32_t>(renaming_calls[index]),
                              static_cast<std::uint8_t>(count - index), 0));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  // The kernel takes a filter from an unprivileged process just when no_new_privs is set, so that
  // call comes first.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    ::_exit(untraceable_exit);
  }
}

// Runs `work` in a child process that is killed with SIGKILL just before
// its `stop`-th renaming call; how it ended. Untraceable where the system
// lets no test trace its child.
template <typename Work>
Ending run_killed_before_renaming_call(int stop, Work work) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The child asks to be traced and then stops itself, so the parent can set its options before
    // the filter exists. Without PTRACE_O_TRACESECCOMP a call the filter picks out would fail with
    // ENOSYS.
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
      ::_exit(untraceable_exit);
    }
    ::raise(SIGSTOP);
    // The filter goes in right before the work, so the stops counted are the work's own. _exit
    // then skips the exit handlers and buffered output copied from the parent.
    trace_renaming_calls();
    ::_exit(work() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A traced child reports its SIGSTOP here; one that has exited instead could not be traced.
  if (!WIFSTOPPED(status)) {
    return Ending::Untraceable;
  }
  const auto word = [](long value) { return reinterpret_cast<void*>(value); };
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, word(PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL));
  ::ptrace(PTRACE_CONT, child, nullptr, nullptr);
  for (int seen = 0;;) {
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
      const int code = WEXITSTATUS(status);
      return code == 0 ? Ending::Succeeded
                       : code == untraceable_exit ? Ending::Untraceable : Ending::Failed;
    }
    // The kill below returns at once, so a death by signal seen here was not the planned one.
    if (WIFSIGNALED(status)) {
      return Ending::Failed;
    }
    // For a seccomp stop the status above the low byte holds SIGTRAP, with the event number one
    // byte higher. The stop comes before the call runs, so a kill here leaves it undone. Stops for
    // other signals are not counted, and their signal is passed on when the child continues.
    const bool at_call = status >> 8 == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8));
    if (at_call && ++seen == stop) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return Ending::Killed;
    }
    ::ptrace(PTRACE_CONT, child, nullptr, word(at_call ? 0 : WSTOPSIG(status)));
  }
}

// What `folder` holds, by relative name: a file's content, "/" for a
// folder; empty when it is missing.
std::map<std::string, std::string> tree_of(const std::filesystem::path& folder) {
  std::map<std::string, std::string> tree;
  std::error_code failed;
  for (std::filesystem::recursive_directory_iterator entry(folder, failed), end;
       !failed && entry != end; entry.increment(failed)) {
    tree[entry->path().lexically_relative(folder).string()] =
        entry->is_directory() ? "/" : fs::read_file(entry->path()).value_or("?");
  }
  return tree;
}

// A kill before any step of an install that renames or removes leaves the
// old installation or the new one whole in place, and the next install
// removes what the killed one left beside it.
TEST_P(ArchiveInstall, AKillAtAnyStepLeavesOneWholeInstallation) {
  // The two sets differ in file names as well as content, so a folder with parts of both equals
  // neither tree.
  const std::vector<Entry> old_entries{
      {"fenwoldd", AE_IFREG, "old"}, {"old", AE_IFDIR}, {"old/readme", AE_IFREG, "o"}};
  const std::vector<Entry> new_entries{
      {"fenwoldd", AE_IFREG, "new"}, {"new", AE_IFDIR}, {"new/readme", AE_IFREG, "n"}};
  const std::map<std::string, std::string> old_tree{
      {"fenwoldd", "old"}, {"old", "/"}, {"old/readme", "o"}};
  const std::map<std::string, std::string> new_tree{
      {"fenwoldd", "new"}, {"new", "/"}, {"new/readme", "n"}};
  const auto new_archive = root() / "new.tar.gz";
  write_archive(new_archive, new_entries);
  // If an install makes N such calls, rounds 1 to N end in Killed and round N + 1 in Succeeded,
  // which ends the loop. Each round first reinstalls the old version over what the last kill left.
  for (int stop = 1;; ++stop) {
    SCOPED_TRACE(stop);
    ASSERT_LE(stop, 50);
    ASSERT_TRUE(install(old_entries));
    const auto ending = run_killed_before_renaming_call(stop, [&] {
      return extract_binary_archive(new_archive, "tar.gz", paths_, "fenwoldd").has_value();
    });
    if (ending == Ending::Untraceable) {
      GTEST_SKIP() << "this system lets no test trace its child";
    }
    ASSERT_NE(ending, Ending::Failed);
    const auto installed = tree_of(paths_.install_dir);
    EXPECT_TRUE(installed == old_tree || installed == new_tree);
    if (ending == Ending::Succeeded) {
      EXPECT_EQ(installed, new_tree);
      // Success in the first round would mean that no call was ever stopped, and the test would
      // have proved nothing.
      EXPECT_GT(stop, 1);
      break;
    }
  }
  ASSERT_TRUE(install(old_entries));
  EXPECT_EQ(install_root_entries(), std::vector<std::string>{"local"});
}

// Folders an install killed midway left beside the install folder go with
// the next install, or with the instance's other folders; a folder so
// named that has a lock file of its own is another instance's and stays.
TEST_P(ArchiveInstall, WhatAKilledInstallLeftIsRemovedNextTime) {
  const auto beside = paths_.install_dir.parent_path();
  // A leftover of this instance is named after it, with .unpack- or .previous- and six characters.
  // The kept names each differ on one point: a suffix of one character, a suffix of seven, another
  // instance's name, and a lock file of its own.
  const std::vector<std::string> stale{"local.unpack-Ab12Cd", "local.previous-zz99ZZ"};
  const std::vector<std::string> kept{"local.unpack-1", "local.unpack-Ab12Cd9",
                                      "other.unpack-Ab12Cd", "local.previous-Xy34Zw"};
  const auto leave = [&] {
    for (const auto& name : stale) {
      std::filesystem::create_directories(beside / name / "bin");
      ASSERT_TRUE(fs::write_file_atomic(beside / name / "bin" / "fenwoldd", std::string_view("x")));
    }
    for (const auto& name : kept) {
      std::filesystem::create_directories(beside / name);
    }
    ASSERT_TRUE(fs::write_file_atomic(beside / "local.previous-Xy34Zw.lock", std::string_view()));
  };
  std::vector<std::string> left = kept;
  left.insert(left.end(), {"local", "local.previous-Xy34Zw.lock"});
  std::sort(left.begin(), left.end());
  const auto entries_beside = [&] {
    auto names = install_root_entries();
    std::sort(names.begin(), names.end());
    return names;
  };

  leave();
  ASSERT_TRUE(install({{"fenwoldd", AE_IFREG, "good"}}));
  EXPECT_EQ(entries_beside(), left);
  leave();
  // Removing the instance clears the same leftovers as an install does; its own folder goes too,
  // so local leaves the expected list.
  ASSERT_TRUE(remove_instance_artifacts(paths_));
  left.erase(std::find(left.begin(), left.end(), "local"));
  EXPECT_EQ(entries_beside(), left);
}

INSTANTIATE_TEST_SUITE_P(Folders, ArchiveInstall, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "ThroughALinkedFolder" : "Direct";
                         });

}  // namespace
}  // namespace fenwold_runtime_manager::lifecycle
