#include "fenwold/platform/fs/write.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "call_filter.hpp"
#include "fenwold/platform/fs/creation_mask.hpp"
#include "fenwold/platform/fs/leftovers.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/sibling_file.hpp"
#include "fenwold/platform/fs/testing/mode_watch.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold::platform::fs {
namespace {

using fenwold::platform::fs::testing::names_in;
using fenwold::platform::fs::testing::permissions_of;
using fenwold::platform::fs::testing::ScopedUmask;
using fenwold::platform::fs::testing::TempFolder;

TEST(WriteFileAtomic, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  const TempFolder folder;
  const auto target = folder.path() / "state.json";
  ASSERT_TRUE(write_file_atomic(target, std::string_view("a longer first text")));
  ASSERT_TRUE(write_file_atomic(target, std::string_view("short")));
  EXPECT_EQ(read_file(target).value(), "short");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"state.json"});
}

// How a forked writer ended: killed at the call, or not.
enum class Death { AtTheCall, Survived, NoFilter };

// Runs `write` in a child that dies the moment it makes system call
// `number` (before that, unnamed files too are refused when `no_unnamed`).
Death die_writing_at(std::uint32_t number, const std::function<void()>& write,
                     bool no_unnamed = false) {
  const pid_t child = ::fork();
  if (child == 0) {
    if ((no_unnamed && !testing::refuse_unnamed_files()) || !testing::die_at_call(number)) {
      ::_exit(2);
    }
    write();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
    return Death::NoFilter;
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS ? Death::AtTheCall
                                                           : Death::Survived;
}

void age_by_minutes(const std::filesystem::path& path, int minutes) {
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutes));
}

// Killed once its contents are on disk but before they have a name, a
// writer leaves nothing behind, whatever it was writing.
TEST(WriteFileAtomic, AWriterKilledBeforeItsRenameLeavesNothing) {
  const TempFolder folder;
  const auto target = folder.path() / "state.json";
  ASSERT_TRUE(write_file_atomic(target, std::string_view("old")));
  const std::vector<std::pair<std::string, std::function<void()>>> writes = {
      {"replace", [&] { (void)write_file_atomic(target, std::string_view("new")); }},
      {"secret", [&] { (void)write_secret_file(target, std::string_view("new")); }},
      {"create", [&] {
         (void)create_file_exclusive(folder.path() / "new.key", std::vector<std::uint8_t>(8),
                                     0600);
       }}};
  for (const auto& [name, write] : writes) {
    const Death death = die_writing_at(SYS_fsync, write);
    if (death == Death::NoFilter) {
      GTEST_SKIP() << "no seccomp filters here";
    }
    EXPECT_EQ(death, Death::AtTheCall) << name;
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"state.json"}) << name;
  }
  EXPECT_EQ(read_file(target).value(), "old");
}

// Where the filesystem has no unnamed files, a hidden sibling named after
// the file carries the contents, still 0600 from its first byte for a
// secret. One that a killed writer left is removed by a later write into
// the folder once it is a minute old; nothing else is touched.
TEST(WriteFileAtomic, WithoutUnnamedFilesASiblingCarriesTheContents) {
  const ScopedUmask umask(0);
  const TempFolder folder;
  const auto target = folder.path() / "state.json";
  ASSERT_TRUE(write_file_atomic(target, std::string_view("old")));
  const Death death = die_writing_at(
      SYS_fsync, [&] { (void)write_secret_file(target, std::string_view("new")); }, true);
  if (death == Death::NoFilter) {
    GTEST_SKIP() << "no seccomp filters here";
  }
  ASSERT_EQ(death, Death::AtTheCall);
  std::vector<std::string> names = names_in(folder.path());
  ASSERT_EQ(names.size(), 2u);
  const std::string left = names.front();
  EXPECT_TRUE(left.starts_with(".state.json.tmp")) << left;
  EXPECT_EQ(left.size(), std::string(".state.json.tmp").size() + 6) << left;
  EXPECT_EQ(permissions_of(folder.path() / left), 0600u);

  const std::vector<std::string> not_stale_or_not_ours = {
      ".state.json.tmpRecent", ".state.json.tmpSevenCh", ".tmpAbC123", "state.json.tmpAbC123"};
  for (const std::string& name : not_stale_or_not_ours) {
    std::ofstream(folder.path() / name) << "x";
    if (name != ".state.json.tmpRecent") {
      age_by_minutes(folder.path() / name, 2);
    }
  }
  std::thread([&] {
    ASSERT_TRUE(testing::refuse_unnamed_files());
    ASSERT_LT(::open(folder.path().c_str(), O_TMPFILE | O_WRONLY, 0600), 0);
    testing::ModeWatch watch(folder.path());
    EXPECT_TRUE(write_secret_file(target, std::string_view("while a kill is recent")));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / left));
    age_by_minutes(folder.path() / left, 2);
    EXPECT_TRUE(write_secret_file(target, std::string_view("secret")));
    EXPECT_EQ(create_file_exclusive(folder.path() / "new.key", std::vector<std::uint8_t>(8),
                                    0600)
                  .value(),
              CreateOutcome::Created);
    watch.stop();
    EXPECT_FALSE(watch.file_modes().empty());
    for (const auto& [path, mode] : watch.file_modes()) {
      EXPECT_EQ(mode, 0600u) << path;
    }
  }).join();
  names = not_stale_or_not_ours;
  names.insert(names.end(), {"new.key", "state.json"});
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names_in(folder.path()), names);
  EXPECT_EQ(read_file(target).value(), "secret");
  EXPECT_EQ(permissions_of(target), 0600u);
}

// A staged copy is written once and never again when its file is, as a
// secret or a database often is: any write into the folder clears away the
// old copies and journals of every file there, and only those.
TEST(RemoveStaleStagedFiles, EveryWriteClearsOldStagedCopiesOfAnyFileAndTheirJournals) {
  const TempFolder folder;
  const std::vector<std::string> cleared = {
      ".other.json.tmpAbC123", ".replica.sqlite.tmp0aZ9xY", ".replica.sqlite.tmp0aZ9xY-journal",
      ".a.tmpQQQQQQ"};
  const std::vector<std::string> kept = {
      ".tmpAbC123",           ".other.json.tmpAb-123", ".other.json.tmpAbC12",
      "other.json.tmpAbC123", ".other.json.tmpAbC123-wal", ".other.json.tmpAbC123.journal",
      ".other.json.TMPAbC123"};
  for (const std::string& name : cleared) {
    std::ofstream(folder.path() / name) << "x";
  }
  for (const std::string& name : kept) {
    std::ofstream(folder.path() / name) << "x";
  }
  std::filesystem::create_directory(folder.path() / ".folder.tmpAbC123");
  std::filesystem::create_symlink(folder.path() / ".a.tmpQQQQQQ", folder.path() / ".link.tmpAbC123");
  const std::vector<std::string> recent = {".fresh.json.tmpAbC123", ".fresh.json.tmpAbC123-journal"};
  for (const std::string& name : recent) {
    std::ofstream(folder.path() / name) << "x";
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (!entry.path().filename().string().starts_with(".fresh")) {
      std::filesystem::last_write_time(
          entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
    }
  }

  struct Write {
    std::string name;
    std::function<void()> write;
  };
  const Write writes[] = {
      {"atomic write",
       [&] { ASSERT_TRUE(write_file_atomic(folder.path() / "state.json", std::string_view("x"))); }},
      {"sibling file", [&] { ASSERT_TRUE(SiblingFile::create(folder.path() / "replica.sqlite")); }},
      {"sweep alone", [&] { remove_stale_staged_files(folder.path()); }},
  };
  for (const Write& write : writes) {
    for (const std::string& name : cleared) {
      std::ofstream(folder.path() / name) << "x";
      age_by_minutes(folder.path() / name, 2);
    }
    write.write();
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), recent.begin(), recent.end());
    expected.insert(expected.end(), {".folder.tmpAbC123", ".link.tmpAbC123"});
    if (std::filesystem::exists(folder.path() / "state.json")) {
      expected.push_back("state.json");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(folder.path()), expected) << write.name;
  }
}

TEST(WriteFileAtomic, WithoutAModeTheUmaskApplies) {
  const ScopedUmask umask(022);
  const TempFolder folder;
  const auto target = folder.path() / "state.json";
  ASSERT_TRUE(write_file_atomic(target, std::string_view("{}")));
  EXPECT_EQ(permissions_of(target), 0644u);
}

TEST(WriteFileAtomic, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
  const TempFolder folder;
  const auto target = folder.path() / "taken";
  std::filesystem::create_directory(target);
  std::filesystem::create_directory(target / "inside");
  const auto written = write_file_atomic(target, std::string_view("x"));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().step(), FsError::Step::Rename);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"taken"});
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
}

TEST(WriteFileAtomic, AMissingFolderIsReportedAsNotFound) {
  const TempFolder folder;
  const auto written =
      write_file_atomic(folder.path() / "absent" / "file", std::string_view("x"));
  ASSERT_FALSE(written.has_value());
  EXPECT_TRUE(written.error().is_not_found());
  EXPECT_EQ(written.error().message(), "No such file or directory");
}

// A link to the file is kept: what it leads to is rewritten, with the mode
// asked for, and a temporary file is made beside the target only.
TEST(WriteFileAtomic, WritesThroughLinksToTheFileTheyLeadTo) {
  const TempFolder folder;
  const auto real_folder = folder.path() / "real";
  std::filesystem::create_directory(real_folder);
  const auto real = real_folder / "store.json";
  ASSERT_TRUE(write_file_atomic(real, std::string_view("old")));
  std::filesystem::create_symlink(real, folder.path() / "absolute");
  std::filesystem::create_symlink("real/store.json", folder.path() / "relative");
  std::filesystem::create_symlink("relative", folder.path() / "chain");
  for (const char* name : {"absolute", "relative", "chain"}) {
    const auto link = folder.path() / name;
    ASSERT_TRUE(write_file_atomic(link, std::string_view(name), 0600)) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << name;
    EXPECT_EQ(read_file(real).value(), name);
    EXPECT_EQ(permissions_of(real), 0600u);
  }
  EXPECT_EQ(names_in(real_folder), std::vector<std::string>{"store.json"});
}

TEST(WriteFileAtomic, ALoopOfLinksIsAnError) {
  const TempFolder folder;
  std::filesystem::create_symlink("b", folder.path() / "a");
  std::filesystem::create_symlink("a", folder.path() / "b");
  const auto written = write_file_atomic(folder.path() / "a", std::string_view("x"));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().step(), FsError::Step::Status);
  EXPECT_EQ(written.error().message(), "Too many levels of symbolic links");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "a"));
}

// A link to a FIFO or a device is refused as the readers refuse it: what
// it leads to stays what it was, and nothing is staged beside it.
TEST(WriteFileAtomic, RefusesToReplaceWhatIsNotARegularFile) {
  struct Case {
    const char* name;
    mode_t kind;
  };
  const Case cases[] = {{"fifo", S_IFIFO}, {"device", S_IFCHR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    const auto special = folder.path() / "special";
    // A scratch node of the null device's numbers: no node of the
    // system's own is ever at stake.
    if (::mknod(special.c_str(), c.kind | 0600, c.kind == S_IFCHR ? makedev(1, 3) : 0) != 0) {
      ASSERT_EQ(errno, EPERM);
      GTEST_SKIP() << "only root makes device nodes (the FIFO was checked)";
    }
    const auto link = folder.path() / "instance.toml";
    std::filesystem::create_symlink("special", link);
    for (const auto& path : {link, special}) {
      const auto written = write_file_atomic(path, std::string_view("x"));
      ASSERT_FALSE(written.has_value()) << path;
      EXPECT_EQ(written.error().step(), FsError::Step::Open);
      EXPECT_EQ(written.error().message(), "not a regular file");
      EXPECT_FALSE(rewrite_file_atomic(path, "x").has_value()) << path;
    }
    struct stat status {};
    ASSERT_EQ(::lstat(special.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & S_IFMT, c.kind);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"instance.toml", "special"}));
  }
}

TEST(RewriteFileAtomic, KeepsTheModeOfTheFileItReplaces) {
  const ScopedUmask umask(022);
  const TempFolder folder;
  const auto target = folder.path() / "draft.toml";
  ASSERT_TRUE(rewrite_file_atomic(target, "first"));
  EXPECT_EQ(permissions_of(target), 0644u);
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  ASSERT_TRUE(rewrite_file_atomic(target, "second"));
  EXPECT_EQ(permissions_of(target), 0640u);
  EXPECT_EQ(read_file(target).value(), "second");
}

TEST(WriteSecretFile, IsOwnerOnlyFromItsFirstByteWhateverTheUmask) {
  const ScopedUmask umask(0);
  const TempFolder folder;
  const auto target = folder.path() / "token.txt";
  {
    testing::ModeWatch watch(folder.path());
    ASSERT_TRUE(write_secret_file(target, std::string_view("secret")));
    ASSERT_TRUE(write_secret_file(target, std::string_view("secret again")));
    watch.stop();
    const auto seen = watch.file_modes();
    EXPECT_FALSE(seen.empty());
    for (const auto& [path, mode] : seen) {
      EXPECT_EQ(mode, 0600u) << path;
    }
  }
  EXPECT_EQ(permissions_of(target), 0600u);
  EXPECT_EQ(read_file(target).value(), "secret again");
}

TEST(ModeWatch, ReportsTheModesOfWhatAppears) {
  const ScopedUmask umask(022);
  const TempFolder folder;
  const auto target = folder.path() / "plain";
  testing::ModeWatch watch(folder.path());
  ASSERT_TRUE(write_file_atomic(target, std::string_view("not secret")));
  watch.stop();
  EXPECT_EQ(watch.file_modes().at(target.string()), 0644u);
}

TEST(WriteSecretFile, ReplacesALinkRatherThanWritingThroughIt) {
  const TempFolder folder;
  const auto elsewhere = folder.path() / "elsewhere";
  ASSERT_TRUE(write_file_atomic(elsewhere, std::string_view("untouched")));
  const auto target = folder.path() / "secret";
  std::filesystem::create_symlink(elsewhere, target);
  ASSERT_TRUE(write_secret_file(target, std::string_view("secret")));
  EXPECT_FALSE(std::filesystem::is_symlink(target));
  EXPECT_EQ(read_file(elsewhere).value(), "untouched");
  EXPECT_EQ(read_file(target).value(), "secret");
}

TEST(CreateFileExclusive, CreatesOnceAndNeverReplaces) {
  const ScopedUmask umask(0);
  const TempFolder folder;
  const auto target = folder.path() / ".vault.key";
  const std::vector<std::uint8_t> first(32, 1);
  const std::vector<std::uint8_t> second(32, 2);
  EXPECT_EQ(create_file_exclusive(target, first, 0600).value(),
            CreateOutcome::Created);
  EXPECT_EQ(create_file_exclusive(target, second, 0600).value(),
            CreateOutcome::AlreadyExists);
  EXPECT_EQ(read_file(target).value(), std::string(32, '\x01'));
  EXPECT_EQ(permissions_of(target), 0600u);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{".vault.key"});
}

TEST(CreateFileExclusive, ADanglingLinkCountsAsExisting) {
  const TempFolder folder;
  const auto target = folder.path() / "key";
  std::filesystem::create_symlink(folder.path() / "nowhere", target);
  EXPECT_EQ(create_file_exclusive(target, std::vector<std::uint8_t>(32), 0600)
                .value(),
            CreateOutcome::AlreadyExists);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "nowhere"));
}

TEST(CreateFileExclusive, WithoutAModeTakesTheUmasksWidth) {
  const ScopedUmask umask(027);
  const TempFolder folder;
  const auto target = folder.path() / "draft.toml";
  EXPECT_EQ(create_file_exclusive(target, std::vector<std::uint8_t>(4, 'x'), std::nullopt)
                .value(),
            CreateOutcome::Created);
  EXPECT_EQ(permissions_of(target), 0640u);
}

// A file filled through its own name appears at the target only when
// moved there, never over something that got there first, and is gone
// when released unmoved.
TEST(SiblingFile, MovesIntoPlaceOnlyWhereNothingIs) {
  const TempFolder folder;
  const auto target = folder.path() / "replica.sqlite";
  {
    auto unmoved = SiblingFile::create(target);
    ASSERT_TRUE(unmoved.has_value());
    EXPECT_TRUE(unmoved->path().filename().string().starts_with(".replica.sqlite.tmp"));
    EXPECT_EQ(names_in(folder.path()).size(), 1u);
  }
  EXPECT_TRUE(names_in(folder.path()).empty());
  for (const std::string text : {"first", "second"}) {
    auto sibling = SiblingFile::create(target);
    ASSERT_TRUE(sibling.has_value());
    std::ofstream(sibling->path()) << text;
    EXPECT_EQ(sibling->move_into_place().value(), text == "first");
  }
  EXPECT_EQ(read_file(target).value(), "first");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"replica.sqlite"});
}

TEST(CreateDirectories, GivesNewFoldersTheModeAndLeavesExistingOnes) {
  const ScopedUmask umask(0);
  const TempFolder folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
  const auto deep = folder.path() / "a" / "b" / "c";
  ASSERT_TRUE(create_directories(deep, secret_directory_mode));
  ASSERT_TRUE(create_directories(deep, secret_directory_mode));
  EXPECT_EQ(permissions_of(folder.path()), 0755u);
  EXPECT_EQ(permissions_of(folder.path() / "a"), 0700u);
  EXPECT_EQ(permissions_of(deep), 0700u);
}

TEST(CreateDirectories, NewFoldersAreNeverWritableByOthers) {
  const ScopedUmask umask(0);
  const TempFolder folder;
  const auto deep = folder.path() / "a" / "b";
  ASSERT_TRUE(create_directories(deep, 0777));
  EXPECT_EQ(permissions_of(folder.path() / "a"), 0755u);
  EXPECT_EQ(permissions_of(deep), 0755u);
}

// Files created without a mode of their own are closed to others' writes
// even where no umask would close them.
TEST(CreatedFiles, WithoutAModeAreNeverWritableByOthers) {
  const ScopedUmask umask(0);
  const TempFolder folder;
  const auto dir = folder.path();
  ASSERT_TRUE(write_file_atomic(dir / "atomic", std::string_view("x")));
  ASSERT_TRUE(rewrite_file_atomic(dir / "rewritten", "x"));
  ASSERT_TRUE(
      create_file_exclusive(dir / "exclusive", std::vector<std::uint8_t>(1, 'x'), std::nullopt));
  auto sibling = SiblingFile::create(dir / "sibling");
  ASSERT_TRUE(sibling.has_value());
  ASSERT_TRUE(sibling->move_into_place().value());
  for (const char* name : {"atomic", "rewritten", "exclusive", "sibling"}) {
    EXPECT_EQ(permissions_of(dir / name), 0644u) << name;
  }
}

TEST(DenyOthersWriteToNewFiles, AddsGroupAndOtherWriteToTheUmaskAndNeverWidensIt) {
  const ScopedUmask restored(022);
  const std::pair<mode_t, mode_t> rows[] = {{0, 022}, {002, 022}, {020, 022}, {077, 077},
                                            {027, 027}, {0111, 0133}};
  for (const auto& [started_with, expected] : rows) {
    ::umask(started_with);
    deny_others_write_to_new_files();
    EXPECT_EQ(::umask(022), expected) << std::oct << started_with;
  }
}

TEST(CreateDirectories, AFileInTheWayIsAnError) {
  const TempFolder folder;
  ASSERT_TRUE(write_file_atomic(folder.path() / "file", std::string_view("")));
  const auto created =
      create_directories(folder.path() / "file" / "sub", secret_directory_mode);
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error().step(), FsError::Step::CreateDirectory);
  EXPECT_EQ(created.error().message(), "File exists");
}

TEST(RemoveFile, AMissingFileIsReportedAsNotFound) {
  const TempFolder folder;
  const auto removed = remove_file(folder.path() / "absent");
  ASSERT_FALSE(removed.has_value());
  EXPECT_TRUE(removed.error().is_not_found());
}

}  // namespace
}  // namespace fenwold::platform::fs
