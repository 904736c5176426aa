/*
 * Exercises a vault that keeps each secret as a JSON file named after its slot, beside one key
 * file, in an owner-only folder. The tests store, stage, place, load, remove and clear secrets
 * through a shared fixture, then look at the files themselves, since names, modes and lengths are
 * part of what they pin down. A load passes through layers, each with its own message: the slot
 * name is checked, the JSON decoded, the data key unwrapped with the key file and the header's
 * slot, and the text decrypted. The last three tests drive the key source without a vault.
 */
#include "fenwold_protected_store/file.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/testing/mode_watch.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/process/process_mark.hpp"
#include "fenwold_protected_store/envelope.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold_protected_store::file {
namespace {

using fenwold::platform::fs::testing::permissions_of;
using fenwold::platform::fs::testing::TempFolder;

namespace fs = fenwold::platform::fs;
namespace json = fenwold::platform::json;

const std::string slot_a(64, 'a');
const std::string slot_b(64, 'b');

// GoogleTest builds a new fixture for each test, so a test that needs a key or a secret must store
// one itself.
class FileVault : public ::testing::Test {
 protected:
  // Two levels below the temporary folder, neither of them there at the start, so the first store
  // has to create both.
  std::filesystem::path root() const { return folder_.path() / "accounts" / "secrets"; }
  std::filesystem::path secret_path(std::string_view slot) const {
    return root() / (std::string(slot) + ".secret.json");
  }
  std::filesystem::path key_path() const { return root() / ".vault.key"; }

  std::string read(const std::filesystem::path& path) const {
    return fs::read_file(path).value();
  }
  // ASSERT_TRUE returns from this helper only: after a failed write the test is marked failed but
  // goes on with whatever the file held before.
  void write(const std::filesystem::path& path, std::string_view contents) const {
    ASSERT_TRUE(fs::write_file_atomic(path, contents));
  }
  // The slot's file with one member of its JSON replaced.
  void rewrite(std::string_view slot, void (*change)(json::Value&)) const {
    // The file is decoded, changed and written back whole, so the slot must already hold a file
    // that still parses.
    json::Value value = json::parse(read(secret_path(slot))).value();
    change(value);
    write(secret_path(slot), json::write_compact(value));
  }

  // Must stay declared before vault_: members are initialised in declaration order, and root()
  // reads folder_ to build the vault's path.
  TempFolder folder_;
  FenwoldProtectedFileSecretVault vault_{root()};
};

// Returns a reference into the object, so assigning to the result edits the tree in place. A
// missing key throws, which keeps a mistyped name from turning a damage case into one that changes
// nothing.
json::Value& member(json::Value& object, std::string_view key) {
  for (json::Member& m : *object.if_object()) {
    if (m.key == key) {
      return m.value;
    }
  }
  throw std::out_of_range(std::string(key));
}

TEST_F(FileVault, FirstStoreCreatesTheRootTheKeyAndTheSecretFileOwnerOnly) {
  {
    // Watches from before the store, because a file created with wider permissions and narrowed
    // afterwards would look right in the checks made at the end.
    fs::testing::ModeWatch watch(folder_.path());
    ASSERT_TRUE(vault_.store_secret(slot_a, "secret text"));
    watch.stop();
    for (const auto& [path, mode] : watch.file_modes()) {
      EXPECT_EQ(mode, 0600u) << path;
    }
    for (const auto& [path, mode] : watch.folder_modes()) {
      EXPECT_EQ(mode, 0700u) << path;
    }
    // Without this the loop over file modes would pass even if the watch had seen nothing.
    EXPECT_FALSE(watch.file_modes().empty());
  }
  EXPECT_EQ(permissions_of(root()), 0700u);
  EXPECT_EQ(permissions_of(key_path()), 0600u);
  EXPECT_EQ(permissions_of(secret_path(slot_a)), 0600u);
  EXPECT_EQ(read(key_path()).size(), 32u);

  const json::Value file = json::parse(read(secret_path(slot_a))).value();
  const json::Array& wrapped = *file.find("wrapped_key")->if_array();
  // The wrapped form of the 32-byte data key is 41 bytes longer than the key, and its first byte
  // is the version, 1.
  EXPECT_EQ(wrapped.size(), 73u);
  EXPECT_EQ(wrapped[0].as_u64(), 1u);
  EXPECT_EQ(*file.find("header")->find("key_slot")->if_string(), slot_a);

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root())) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order. Comparing the full list also catches a temporary file
  // left behind by the store; '.' sorts before 'a', so the key comes first.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".vault.key", slot_a + ".secret.json"}));
}

TEST_F(FileVault, StoresReplacesLoadsAndRemoves) {
  // Before anything is stored, an absent secret is an empty optional rather than an error, and
  // removing it succeeds.
  EXPECT_EQ(vault_.load_secret(slot_a).value(), std::nullopt);
  EXPECT_TRUE(vault_.remove_secret(slot_a));
  ASSERT_TRUE(vault_.store_secret(slot_a, "first"));
  const std::string key = read(key_path());
  const std::string first_file = read(secret_path(slot_a));
  ASSERT_TRUE(vault_.store_secret(slot_a, "first"));
  // Storing the same text again must give a different file, so the sealing cannot depend on the
  // slot, the key and the text alone.
  EXPECT_NE(read(secret_path(slot_a)), first_file);
  ASSERT_TRUE(vault_.store_secret(slot_a, "second"));
  EXPECT_EQ(vault_.load_secret(slot_a).value()->view(), "second");
  // Replacing a secret keeps the key file, and so does removing the last one; other secrets would
  // be lost with it.
  EXPECT_EQ(read(key_path()), key);
  ASSERT_TRUE(vault_.remove_secret(slot_a));
  EXPECT_EQ(vault_.load_secret(slot_a).value(), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(key_path()));
}

// For pid 42 and start time 7 the name ends in ".pending-42-7.json"; without a start time it ends
// in ".pending-42.json".
std::string staged_name(std::string_view slot, pid_t pid, std::optional<std::uint64_t> start) {
  return std::string(slot) + ".pending-" + std::to_string(pid) +
         (start ? "-" + std::to_string(*start) : "") + ".json";
}

// A pid no process has any more: a child that exited and was reaped.
pid_t ended_pid() {
  // The waitpid below matters as much as the exit: until it is reaped, an exited child remains a
  // zombie and its pid still exists.
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stream flushing that the child inherited from the test
  // process, so buffered test output is not written twice.
  if (child == 0) {
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(FileVault, AStagedSecretIsFoundOnlyOncePlaced) {
  const auto self = fenwold::platform::process::current_process_mark();
  ASSERT_TRUE(vault_.stage_secret(slot_a, "staged"));
  // The staged file carries the pid and start time of its writer, which is how clearing later
  // tells a live writer from an ended one.
  const auto staged = root() / staged_name(slot_a, self.pid, self.start_time);
  EXPECT_EQ(permissions_of(staged), 0600);
  EXPECT_EQ(vault_.load_secret(slot_a).value(), std::nullopt);
  EXPECT_FALSE(vault_.holds_secret(slot_a).value());

  ASSERT_TRUE(vault_.place_staged_secret(slot_a));
  EXPECT_FALSE(std::filesystem::exists(staged));
  EXPECT_EQ(vault_.load_secret(slot_a).value()->view(), "staged");
  EXPECT_TRUE(vault_.holds_secret(slot_a).value());
  // Nothing staged: placing again changes nothing.
  EXPECT_TRUE(vault_.place_staged_secret(slot_a));
  EXPECT_EQ(vault_.load_secret(slot_a).value()->view(), "staged");
  EXPECT_FALSE(vault_.holds_secret(slot_b).value());
}

// Clearing takes away only what a writer that provably runs no more
// staged: placed where its slot is named and free, else removed. Secrets
// in place stay whether named or not and however old, and so does what a
// live writer staged or a name that tells no writer.
TEST_F(FileVault, ClearingTakesAwayOnlyWhatEndedWritersStaged) {
  const auto self = fenwold::platform::process::current_process_mark();
  // One row below dereferences the start time to build a different one, so the test cannot go on
  // without it.
  ASSERT_TRUE(self.start_time.has_value());
  const pid_t ended = ended_pid();
  const std::string slot_c(64, 'c');
  const std::string slot_d(64, 'd');
  const std::string slot_e(64, 'e');
  const std::string slot_f(64, 'f');
  const auto stage_as = [&](std::string_view slot, std::string_view secret,
                            const std::string& name) {
    // Staging through the vault gives properly sealed contents for the slot; only the file name is
    // then changed to that of another writer. This way a row that is placed can also be loaded.
    ASSERT_TRUE(vault_.stage_secret(slot, secret));
    const auto own = root() / staged_name(slot, self.pid, self.start_time);
    const std::string sealed = read(own);
    std::filesystem::remove(own);
    write(root() / name, sealed);
  };
  ASSERT_TRUE(vault_.store_secret(slot_b, "placed b"));
  ASSERT_TRUE(vault_.store_secret(slot_e, "unnamed e"));
  // Each row differs from another in one respect: the writer's pid or start time, whether the slot
  // is named or taken, or the spelling of the name. The leading-zero row uses the ended pid and an
  // unnamed slot, so it would be removed if its digits were read as a plain number.
  const struct {
    const char* why;
    std::string name;
    std::string_view slot;
    bool stays;
  } staged[] = {
      {"ended writer, named slot: placed", staged_name(slot_a, ended, 7), slot_a, false},
      {"ended writer, named slot in use: removed", staged_name(slot_b, ended, 7), slot_b, false},
      {"ended writer, unnamed slot: removed", staged_name(slot_c, ended, std::nullopt), slot_c,
       false},
      {"this pid, another start time: removed",
       staged_name(slot_d, self.pid, *self.start_time + 1), slot_d, false},
      {"this process: stays", staged_name(slot_f, self.pid, self.start_time), slot_f, true},
      {"this pid, no start time to compare: stays", staged_name(slot_d, self.pid, std::nullopt),
       slot_d, true},
      {"a pid with a leading zero is no name this vault writes",
       slot_c + ".pending-0" + std::to_string(ended) + ".json", slot_c, true},
      {"no pid", slot_c + ".pending-.json", slot_c, true},
  };
  for (const auto& row : staged) {
    stage_as(row.slot, std::string("staged ") + row.why, row.name);
  }
  // A leftover temporary copy of a secret file, which has to go even though its slot is among the
  // named ones.
  const auto copy = root() / ("." + slot_a + ".secret.json.tmpAbC123");
  write(copy, "staged copy");
  write(root() / "notes.txt", "mine");
  // Backdates everything by two minutes, so whatever stays does so despite its age.
  for (const auto& entry : std::filesystem::directory_iterator(root())) {
    std::filesystem::last_write_time(
        entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
  }

  // Slots a and b count as named. Slot e holds a secret but is not named, and must survive all the
  // same.
  vault_.clear_abandoned_secrets(
      [&](std::string_view slot) { return slot == slot_a || slot == slot_b; });
  for (const auto& row : staged) {
    // A staged file is gone both when it was placed and when it was removed; the loads below tell
    // the two apart.
    EXPECT_EQ(std::filesystem::exists(root() / row.name), row.stays) << row.why;
  }
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_EQ(vault_.load_secret(slot_a).value()->view(),
            "staged ended writer, named slot: placed");
  // The secret in place wins over the one an ended writer staged for the same slot.
  EXPECT_EQ(vault_.load_secret(slot_b).value()->view(), "placed b");
  EXPECT_EQ(vault_.load_secret(slot_e).value()->view(), "unnamed e");
  // Two staged files of slot c are still there, but a load looks only at the placed file.
  EXPECT_EQ(vault_.load_secret(slot_c).value(), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(root() / "notes.txt"));
  EXPECT_TRUE(std::filesystem::exists(key_path()));
}

TEST_F(FileVault, AnEmptySecretLoadsBackEmpty) {
  ASSERT_TRUE(vault_.store_secret(slot_a, ""));
  const json::Value file = json::parse(read(secret_path(slot_a))).value();
  // The ciphertext holds 16 bytes even with no text, and the load gives an empty secret, not the
  // empty optional of an absent one.
  EXPECT_EQ(file.find("ciphertext")->if_array()->size(), 16u);
  EXPECT_EQ(vault_.load_secret(slot_a).value()->view(), "");
}

// The key is unwrapped for the slot recorded in the header, not for the one in the file name, so a
// renamed file still opens. Changing the header's slot makes unwrapping fail, as the damage cases
// show.
TEST_F(FileVault, AFileMovedToAnotherSlotLoadsAsThatSlotsSecret) {
  ASSERT_TRUE(vault_.store_secret(slot_a, "secret of a"));
  std::filesystem::rename(secret_path(slot_a), secret_path(slot_b));
  EXPECT_EQ(vault_.load_secret(slot_b).value()->view(), "secret of a");
}

TEST_F(FileVault, DamagedFilesFailWithTheStoresMessage) {
  // An empty message means that the changed file must still load. The lambdas capture nothing,
  // which lets them convert to plain function pointers.
  struct Damage {
    std::string_view name;
    void (*change)(json::Value&);
    std::string_view message;
  };
  const Damage damages[] = {
      {"version 2", [](json::Value& v) { member(member(v, "header"), "version") = 2; },
       "protected-store envelope version 2 is unsupported"},
      {"23-byte nonce",
       [](json::Value& v) {
         // Drops one byte of the nonce, which fails while decoding, before any key is used. The
         // next case also uses pop_back, on the whole object, and so relies on ciphertext being
         // its last member.
         member(member(v, "header"), "nonce").if_array()->pop_back();
       },
       "protected-store envelope decoding failed"},
      {"missing ciphertext",
       [](json::Value& v) { v.if_object()->pop_back(); },
       "protected-store envelope decoding failed"},
      {"extra key accepted",
       [](json::Value& v) {
         v.if_object()->push_back(json::Member{"note", json::Value("x"), {}});
       },
       ""},
      {"wrapped key number",
       [](json::Value& v) {
         // Index 30 lies past the version byte at index 0, so the failure comes from unwrapping
         // and not from the version check.
         json::Value& byte = (*member(v, "wrapped_key").if_array())[30];
         // Adding 1 modulo 256 always changes the number yet keeps it a valid byte: 7 becomes 8
         // and 255 becomes 0.
         byte = (*byte.as_u64() + 1) % 256;
       },
       "protected-store key unwrapping failed"},
      {"ciphertext number",
       [](json::Value& v) {
         json::Value& byte = (*member(v, "ciphertext").if_array())[0];
         byte = (*byte.as_u64() + 1) % 256;
       },
       "protected-store decryption failed"},
      {"nonce number",
       [](json::Value& v) {
         // The header's nonce serves the secret's text, not the wrapped key: unwrapping still
         // succeeds and only decryption fails.
         json::Value& byte = (*member(member(v, "header"), "nonce").if_array())[0];
         byte = (*byte.as_u64() + 1) % 256;
       },
       "protected-store decryption failed"},
      {"key slot",
       [](json::Value& v) { member(member(v, "header"), "key_slot") = "other"; },
       "protected-store key unwrapping failed"},
  };
  for (const Damage& d : damages) {
    // Stores afresh for each case, so that the changes do not pile up.
    ASSERT_TRUE(vault_.store_secret(slot_a, "secret"));
    rewrite(slot_a, d.change);
    const auto loaded = vault_.load_secret(slot_a);
    if (d.message.empty()) {
      ASSERT_TRUE(loaded.has_value()) << d.name;
      EXPECT_EQ(loaded->value().view(), "secret") << d.name;
      continue;
    }
    ASSERT_FALSE(loaded.has_value()) << d.name;
    // message() is the text() checked elsewhere with the vault's prefix in front.
    EXPECT_EQ(loaded.error().message(),
              "secret vault access error: " + std::string(d.message))
        << d.name;
  }

  // The file still has the changed key slot of the last case, which alone would fail at
  // unwrapping. The decoding message shows that trailing bytes are refused earlier.
  write(secret_path(slot_a), read(secret_path(slot_a)) + "garbage");
  EXPECT_EQ(vault_.load_secret(slot_a).error().text(),
            "protected-store envelope decoding failed");
}

TEST_F(FileVault, AWrappingKeyOfTheWrongLengthFailsBothWays) {
  ASSERT_TRUE(vault_.store_secret(slot_a, "secret"));
  // One byte short and one byte long: neither is padded, cut or replaced by a new key, and the
  // file keeps its length after both calls.
  for (const std::size_t length : {31u, 33u}) {
    write(key_path(), std::string(length, 'k'));
    EXPECT_EQ(vault_.store_secret(slot_b, "x").error().text(),
              "protected-store key wrapping failed");
    EXPECT_EQ(vault_.load_secret(slot_a).error().text(),
              "protected-store key unwrapping failed");
    EXPECT_EQ(read(key_path()).size(), length);
  }
}

TEST_F(FileVault, ADeletedKeyLosesOldSecretsAndTheNextStoreMakesANewKey) {
  ASSERT_TRUE(vault_.store_secret(slot_a, "old"));
  const std::string old_key = read(key_path());
  std::filesystem::remove(key_path());
  EXPECT_EQ(vault_.load_secret(slot_a).error().text(),
            "protected-store key unwrapping failed");
  // Only storing may create a key. A load that made one would hide the loss of the old key.
  EXPECT_FALSE(std::filesystem::exists(key_path()));
  ASSERT_TRUE(vault_.store_secret(slot_b, "new"));
  EXPECT_NE(read(key_path()), old_key);
  EXPECT_EQ(vault_.load_secret(slot_b).value()->view(), "new");
}

TEST_F(FileVault, ASecretThatIsNotUtf8IsRefusedOnLoad) {
  // This store creates the folder and the key file; the key source below shares that file, so the
  // vault can unwrap what is sealed here by hand.
  ASSERT_TRUE(vault_.store_secret(slot_a, "placeholder"));
  FenwoldProtectedFileKeySource key_source(key_path());
  std::vector<std::uint8_t> data_key(32, 3);
  // Two valid bytes come before 0xff, hence index 2 in the expected message. Sealing takes raw
  // bytes, so the UTF-8 check happens on loading, after decryption.
  const std::vector<std::uint8_t> not_utf8{'o', 'k', 0xff};
  const auto envelope = FenwoldProtectedStoreEnvelope::seal_with_generated_material(
      key_source, slot_a, not_utf8, data_key, FenwoldProtectedStoreNonce{});
  write(secret_path(slot_a), envelope->encode_json().value());
  EXPECT_EQ(vault_.load_secret(slot_a).error().text(),
            "invalid utf-8 sequence of 1 bytes from index 2");
}

TEST_F(FileVault, SlotsThatNameNoPlainFileAreRefused) {
  // The length is given for "a\0b" because a string built from the pointer alone would end at the
  // null byte and be the harmless "a".
  const std::string hostile[] = {"",      ".",          "..",     "../escape",
                                 "a/b",   "a\\b",       std::string("a\0b", 3),
                                 "/etc/passwd"};
  for (const std::string& slot : hostile) {
    const std::string expected =
        "secret vault access error: secret slot is not a plain file name";
    EXPECT_EQ(vault_.store_secret(slot, "x").error().message(), expected) << slot;
    EXPECT_EQ(vault_.load_secret(slot).error().message(), expected) << slot;
    EXPECT_EQ(vault_.remove_secret(slot).error().message(), expected) << slot;
  }
  // The refusals come before the vault's folder is created, so even the stores leave nothing
  // behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
  // Dots alone do not disqualify a name: "..hidden." plus ".secret.json" is still one plain file
  // name.
  ASSERT_TRUE(vault_.store_secret("..hidden.", "x"));
  EXPECT_TRUE(std::filesystem::exists(root() / "..hidden..secret.json"));
}

// The three inputs each get one check further: 25 bytes are too short, 73 bytes of 2 have the
// length but not the version, and 73 bytes of 1 pass both and reach the absent key file.
TEST(FileKeySource, UnwrapChecksTheLayoutBeforeTheKeyFile) {
  const TempFolder folder;
  FenwoldProtectedFileKeySource key_source(folder.path() / "keys" / ".vault.key");
  EXPECT_EQ(key_source.unwrap_data_key("s", std::vector<std::uint8_t>(25, 1))
                .error()
                .text(),
            "wrapped protected file data key is truncated");
  EXPECT_EQ(key_source.unwrap_data_key("s", std::vector<std::uint8_t>(73, 2))
                .error()
                .text(),
            "unsupported protected file wrapped data key version 2");
  EXPECT_EQ(key_source.unwrap_data_key("s", std::vector<std::uint8_t>(73, 1))
                .error()
                .text(),
            "No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "keys"));
}

TEST(FileKeySource, WrapsForOneSlotOnly) {
  const TempFolder folder;
  FenwoldProtectedFileKeySource key_source(folder.path() / "keys" / ".vault.key");
  const std::vector<std::uint8_t> data_key(32, 9);
  const auto wrapped = key_source.wrap_data_key("slot", data_key);
  // The streamed part is evaluated only if the assertion fails, so error() is not called on a
  // result that holds a value.
  ASSERT_TRUE(wrapped.has_value()) << wrapped.error().message();
  EXPECT_EQ(wrapped->size(), 73u);
  EXPECT_EQ(permissions_of(folder.path() / "keys"), 0700u);
  const auto unwrapped = key_source.unwrap_data_key("slot", *wrapped);
  ASSERT_TRUE(unwrapped.has_value());
  EXPECT_EQ(std::vector<std::uint8_t>(unwrapped->span().begin(),
                                      unwrapped->span().end()),
            data_key);
  // The slot is bound into the wrapping, so the right key with another slot still fails. The key
  // source gives its own text here, where the vault reports its general unwrapping message.
  EXPECT_EQ(key_source.unwrap_data_key("other", *wrapped).error().text(),
            "failed to unwrap protected file data key");
  EXPECT_EQ(key_source.load_wrapping_key().value().size(), 32u);
}

TEST(FileKeySource, AnExistingKeyFileIsNeverReplaced) {
  const TempFolder folder;
  const auto key_file = folder.path() / ".vault.key";
  ASSERT_TRUE(fs::write_secret_file(key_file, std::string(32, 'k')));
  FenwoldProtectedFileKeySource key_source(key_file);
  ASSERT_TRUE(key_source.wrap_data_key("slot", std::vector<std::uint8_t>(32, 1)));
  EXPECT_EQ(fs::read_file(key_file).value(), std::string(32, 'k'));

  // Overwrites the key with one a byte too short; loading it names the file and the length found.
  ASSERT_TRUE(fs::write_secret_file(key_file, std::string(31, 'k')));
  EXPECT_EQ(key_source.load_wrapping_key().error().text(),
            "protected file wrapping key " + key_file.string() +
                " has invalid length 31");
}

}  // namespace
}  // namespace fenwold_protected_store::file
