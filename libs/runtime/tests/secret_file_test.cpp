/*
 * Checks sealing and opening of secret files on a real temporary folder, along with the key source
 * that keeps a wrapping key beside each file. The fixture only names paths: the first seal has to
 * create the worker folder, the secret file and its .key file. Tests then damage or remove one of
 * these and check which error alternative and exact text come back. The last test calls the key
 * source directly, because its own texts do not appear in the errors of the file functions.
 */
#include "fenwold_runtime/secret_file.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/testing/mode_watch.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/json/reader.hpp"

namespace fenwold_runtime::secret_file {
namespace {

namespace fs = fenwold::platform::fs;

constexpr std::string_view slot = "ulvo_identity";

// lstat does not follow links, so a symbolic link at the path would show its own mode and not that
// of its target.
mode_t permissions_of(const std::filesystem::path& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// The span borrows the text, so the text must outlive the call that uses it; the callers pass
// literals or a named string.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class LocalSecretFile : public ::testing::Test {
 protected:
  std::filesystem::path key_path() const {
    return folder_ / "worker" / "identity.secret.json.key";
  }

  // Members are initialised in declaration order, and each of these three is built from the one
  // before it.
  fs::testing::TempFolder temp_;
  const std::filesystem::path folder_ = temp_.path();
  const std::filesystem::path path_ = folder_ / "worker" / "identity.secret.json";
};

TEST_F(LocalSecretFile, OpensExactlyTheSealedBytes) {
  // The explicit length of 23 keeps the embedded zero byte and takes in the literal's closing
  // zero. Together with 0xff, which is not valid UTF-8, this shows that the plaintext is handled
  // as raw bytes and not as text.
  const std::string plaintext("{\"secret_key\":\"ab\"}\n\0\xff", 23);
  ASSERT_TRUE(seal_local_secret_file(path_, slot, bytes_of(plaintext)));
  const auto opened = open_local_secret_file(path_, slot);
  ASSERT_TRUE(opened.has_value()) << opened.error().message();
  EXPECT_EQ(opened->view(), plaintext);
}

TEST_F(LocalSecretFile, FirstSealCreatesTheFolderTheFileAndItsKeyOwnerOnly) {
  {
    // Collects modes while the seal runs, so the loops can judge files and folders seen on the
    // way, while the checks after this block see only the final state.
    fs::testing::ModeWatch watch(folder_);
    ASSERT_TRUE(seal_local_secret_file(path_, slot, bytes_of("secret")));
    watch.stop();
    // Without this check an empty record would let the loop over the file modes pass with nothing
    // compared.
    EXPECT_FALSE(watch.file_modes().empty());
    for (const auto& [path, mode] : watch.file_modes()) {
      EXPECT_EQ(mode, 0600u) << path;
    }
    for (const auto& [path, mode] : watch.folder_modes()) {
      EXPECT_EQ(mode, 0700u) << path;
    }
  }
  EXPECT_EQ(permissions_of(path_), 0600u);
  EXPECT_EQ(permissions_of(key_path()), 0600u);
  EXPECT_EQ(fs::read_file(key_path())->size(), 32u);
  const auto envelope = fenwold::platform::json::parse(*fs::read_file(path_));
  ASSERT_TRUE(envelope.has_value());
  EXPECT_EQ(envelope->find("wrapped_key")->if_array()->size(), 73u);
}

// The key file made by the first seal must be reused unchanged, while the envelope file is
// replaced and opens to the new plaintext.
TEST_F(LocalSecretFile, ResealingKeepsTheWrappingKey) {
  ASSERT_TRUE(seal_local_secret_file(path_, slot, bytes_of("one")));
  const std::string key = *fs::read_file(key_path());
  const std::string first = *fs::read_file(path_);
  ASSERT_TRUE(seal_local_secret_file(path_, slot, bytes_of("two")));
  EXPECT_EQ(*fs::read_file(key_path()), key);
  EXPECT_NE(*fs::read_file(path_), first);
  EXPECT_EQ(open_local_secret_file(path_, slot)->view(), "two");
}

TEST_F(LocalSecretFile, AnotherSlotIsRefusedBeforeAnyKeyIsRead) {
  ASSERT_TRUE(seal_local_secret_file(path_, slot, bytes_of("secret")));
  // With the key gone, any attempt to unwrap would fail with the key text instead. Getting the
  // slot message therefore shows that the slot is compared first.
  std::filesystem::remove(key_path());
  const auto opened = open_local_secret_file(path_, "other_slot");
  ASSERT_FALSE(opened.has_value());
  EXPECT_TRUE(opened.error().is<RuntimeProtectedFileError::Open>());
  EXPECT_EQ(opened.error().message(),
            "failed to open protected secret file " + path_.string() +
                ": expected key slot other_slot, found ulvo_identity");
}

// Each case seals a good file, breaks one thing and compares the whole message. A missing key and
// a short key give the same text, so the message does not tell the caller which of the two it was.
TEST_F(LocalSecretFile, OpenFailuresNameTheFile) {
  struct Case {
    std::string_view name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*prepare)(const std::filesystem::path& path,
                    const std::filesystem::path& key);
    std::string_view message;  // after "{prefix} {path}"
  };
  const Case cases[] = {
      {"missing file",
       [](const auto& path, const auto&) { std::filesystem::remove(path); },
       "protected secret file io error at {}: No such file or directory"},
      {"missing key",
       [](const auto&, const auto& key) { std::filesystem::remove(key); },
       "failed to open protected secret file {}: protected-store key "
       "unwrapping failed"},
      {"short key",
       [](const auto&, const auto& key) {
         // One byte short of the 32 that a wrapping key has. A failing ASSERT here leaves only the
         // lambda, not the test.
         ASSERT_TRUE(fs::write_secret_file(key, std::string(31, 'k')));
       },
       "failed to open protected secret file {}: protected-store key "
       "unwrapping failed"},
      {"not an envelope",
       [](const auto& path, const auto&) {
         // This is valid JSON, so the failure comes from the missing envelope fields and not from
         // the syntax.
         ASSERT_TRUE(fs::write_secret_file(path, std::string_view("{\"a\":1}")));
       },
       "failed to decode protected secret file {}: protected-store envelope "
       "decoding failed"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(seal_local_secret_file(path_, slot, bytes_of("secret")));
    c.prepare(path_, key_path());
    const auto opened = open_local_secret_file(path_, slot);
    ASSERT_FALSE(opened.has_value()) << c.name;
    // The pattern comes from the table at run time, so fmt::runtime is needed to skip the
    // compile-time format check.
    EXPECT_EQ(opened.error().message(),
              fmt::format(fmt::runtime(c.message), path_.string()))
        << c.name;
    // Lets the next round start with a new key instead of the 31-byte one left by the short key
    // case. Removing a file that is already gone is not an error.
    std::filesystem::remove(key_path());
  }
}

TEST_F(LocalSecretFile, AFolderThatCannotBeMadeIsCreateDir) {
  // A regular file takes the name that the folder needs, so creating the folder fails with "File
  // exists". One error then serves to check message(), cause() and debug().
  ASSERT_TRUE(fs::write_file_atomic(folder_ / "worker", std::string_view("")));
  const auto sealed = seal_local_secret_file(path_, slot, bytes_of("secret"));
  ASSERT_FALSE(sealed.has_value());
  EXPECT_EQ(sealed.error().message(), "failed to create directory " +
                                          (folder_ / "worker").string() +
                                          ": File exists");
  EXPECT_EQ(sealed.error().cause()->message(), "File exists");
  EXPECT_EQ(sealed.error().debug(),
            "CreateDir { path: \"" + (folder_ / "worker").string() +
                "\", source: \"File exists\" }");
}

TEST_F(LocalSecretFile, ABareFileNameSealsInTheWorkingFolder) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  const auto sealed = seal_local_secret_file("identity.secret.json", slot,
                                             bytes_of("secret"));
  const auto opened = open_local_secret_file("identity.secret.json", slot);
  // The working folder belongs to the whole process, so it is restored before the first ASSERT can
  // leave the test.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(sealed.has_value()) << sealed.error().message();
  EXPECT_EQ(opened->view(), "secret");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "identity.secret.json.key"));
}

TEST(LocalWrappedKeySource, ReportsItsOwnTexts) {
  const fs::testing::TempFolder temp;
  const std::filesystem::path& folder = temp.path();
  LocalWrappedKeySource key_source(folder / "a.secret.json");
  // The suffix is added to the full file name and does not replace the .json extension.
  EXPECT_EQ(key_source.path(), folder / "a.secret.json.key");
  EXPECT_EQ(key_source.unwrap_data_key("s", std::vector<std::uint8_t>(25, 1))
                .error()
                .text(),
            "wrapped protected secret data key is truncated");
  // Every byte is 7, so the version read from this input is 7.
  EXPECT_EQ(key_source.unwrap_data_key("s", std::vector<std::uint8_t>(40, 7))
                .error()
                .text(),
            "unsupported wrapped protected secret data key version 7");
  const auto wrapped =
      key_source.wrap_data_key("s", std::vector<std::uint8_t>(32, 1));
  ASSERT_TRUE(wrapped.has_value());
  // Wrapped for slot "s" and unwrapped for "t": the slot name is bound to the wrapped key, so the
  // right wrapping key alone is not enough.
  EXPECT_EQ(key_source.unwrap_data_key("t", *wrapped).error().text(),
            "failed to unwrap protected secret data key");
  // One byte over the required 32. This comes last because it overwrites the key file that the
  // wrap and unwrap above depend on.
  ASSERT_TRUE(fs::write_secret_file(key_source.path(), std::string(33, 'k')));
  EXPECT_EQ(key_source.load_wrapping_key().error().text(),
            "wrapping key " + key_source.path().string() +
                " has invalid length 33");
}

}  // namespace
}  // namespace fenwold_runtime::secret_file
