/*
 * Runs the program's account and network status commands end to end and checks exit codes, printed
 * text and the files left under the test's home directory. Commands within one test share that
 * home, so each builds on the account store and secrets the earlier ones left, and their order
 * matters. The later tests cover writers that are killed, stopped or racing, using strace, file
 * locks and signals to bring a command to a chosen point.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/process/process_mark.hpp"
#include "fenwold_runner.hpp"
#include "file_text.hpp"
#include "open_files.hpp"

namespace fenwold::e2e {
namespace {

namespace json = platform::json;

// Every run uses the encrypted file vault: the host vault is declared
// unavailable, so the default host_vault choice falls back.
class AccountTest : public FenwoldTest {
 protected:
  // Adds the vault setting after whatever the caller passed. A test that wants another value for
  // that variable has to call run() itself, as BackendAndOverrideFailures does.
  RunResult account(std::vector<std::string> arguments,
                    std::vector<process::EnvironmentVariable> environment = {}) const {
    environment.push_back({"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"});
    return run(std::move(arguments), std::move(environment));
  }
  // The output option goes in front of the command words, so callers pass just the command and its
  // own arguments.
  RunResult account_json(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--output", "json"});
    return account(std::move(arguments));
  }
  // The id of the account a create or import reported as JSON.
  static std::string reported_id(const RunResult& result) {
    // Takes the 64 characters after the first "id" key, the length of an account id. Output
    // without that key, such as that of a failed create, gives an empty string, which is why some
    // callers check that the size is 64 before they build file names from it.
    const std::string key = "\"id\": \"";
    const auto at = result.standard_output.find(key);
    return at == std::string::npos ? "" : result.standard_output.substr(at + key.size(), 64);
  }

  std::filesystem::path store_path() const {
    return home() / ".fenwold/data/shared/accounts/store.json";
  }
  std::filesystem::path secrets_dir() const {
    return home() / ".fenwold/secrets/shared/accounts";
  }
  static mode_t mode_of(const std::filesystem::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    // The mask drops the file type bits, so a regular file with mode 0100600 compares equal to
    // 0600.
    return status.st_mode & 07777;
  }
  // Uses EXPECT, so a missing part is reported with the whole text and the calling test goes on to
  // its other checks.
  static void contains(const std::string& text, const std::string& part) {
    EXPECT_NE(text.find(part), std::string::npos) << "missing:\n" << part << "\nin:\n" << text;
  }
};

// The first account of an empty store becomes the default, and a second one does not take that
// place. Both must leave their secret under the secrets directory.
TEST_F(AccountTest, CreateStoresADefaultLocalAccountAndItsSecret) {
  const RunResult human = account({"account", "create"});
  ASSERT_EQ(human.exit_code, 0) << human.standard_error;
  EXPECT_TRUE(human.standard_output.starts_with("Account created\n\nAccount\n"))
      << human.standard_output;
  contains(human.standard_output, "Signer   Local\n  Default  Yes\n");
  contains(human.standard_output, "Next\n  fenwold account whoami\n  fenwold account ls\n");

  const std::string store = read_text(store_path());
  EXPECT_TRUE(store.starts_with("{\n  \"version\": 2,\n  \"default_account_id\": \"")) << store;
  // The store file is compared as raw text, down to its indentation and the absence of a final
  // line break, so a change of the writer's format shows up here.
  EXPECT_FALSE(store.ends_with("\n"));
  // The store and the wrapping key must be readable and writable by their owner alone.
  EXPECT_EQ(mode_of(store_path()), 0600);
  EXPECT_EQ(mode_of(secrets_dir() / ".vault.key"), 0600);

  const RunResult second = account_json({"account", "create"});
  ASSERT_EQ(second.exit_code, 0) << second.standard_error;
  contains(second.standard_output, "\"state\": \"created\"");
  contains(second.standard_output, "\"source\": \"shared account store · local first\"");
  contains(second.standard_output, "\"signer\": \"local\",\n    \"is_default\": false");
  const std::string second_id = reported_id(second);
  EXPECT_TRUE(std::filesystem::exists(secrets_dir() / (second_id + ".secret.json")));

  const RunResult list = account_json({"account", "list"});
  contains(list.standard_output, "\"count\": 2");
  EXPECT_EQ(list.standard_output.find("\"actions\""), std::string::npos);
}

// A missing account is reported as a state and not as an error: the report goes to standard output
// in both formats, with exit code 3 to tell it from success and from the usage errors, which give
// 2.
TEST_F(AccountTest, ViewWithoutAccountsIsUnconfigured) {
  const std::string reason = "no local accounts found in " + store_path().string();
  const RunResult human = account({"account", "view"});
  EXPECT_EQ(human.exit_code, 3);
  EXPECT_EQ(human.standard_output,
            "Not ready yet\n\n" + reason +
                "\n\nAccount resolution\n  Source  None\n\nMissing\n  Resolved account\n\n"
                "Next\n  fenwold account create\n  fenwold account import <path>\n");
  const RunResult json = account_json({"account", "whoami"});
  EXPECT_EQ(json.exit_code, 3);
  contains(json.standard_output, "\"state\": \"unconfigured\"");
  contains(json.standard_output, "\"reason\": \"" + reason + "\"");
  EXPECT_EQ(json.standard_output.find("public_identity"), std::string::npos);
  // Looking must not write: viewing an empty home leaves no store file behind.
  EXPECT_FALSE(std::filesystem::exists(store_path()));
}

// With a single account the resolved and the default account are the same, so the id is expected
// twice in the human output. The JSON leaves the reason out altogether once the state is ready.
TEST_F(AccountTest, ViewShowsTheDefaultAccount) {
  const std::string id = reported_id(account_json({"account", "create"}));
  const RunResult human = account({"account", "view"});
  EXPECT_EQ(human.exit_code, 0);
  EXPECT_TRUE(human.standard_output.starts_with("Resolved account\n\nAccount\n"));
  contains(human.standard_output, "Account resolution\n  Source            Default Account\n"
                                  "  Resolved account  " + id + "\n  Default account   " + id);
  const RunResult json = account_json({"account", "view"});
  contains(json.standard_output, "\"state\": \"ready\"");
  contains(json.standard_output, "\"source\": \"default_account\"");
  contains(json.standard_output, "\"public_identity\"");
  EXPECT_EQ(json.standard_output.find("\"reason\""), std::string::npos);
}

// An account is created first, so the failures come from the selectors and not from an empty
// store. Selectors are trimmed before use: " nobody " is reported as `nobody`, and two spaces
// count as empty. The last row shows that JSON output does not change the error, which stays plain
// text on standard error.
TEST_F(AccountTest, SelectorProblemsAreUsageErrors) {
  ASSERT_EQ(account({"account", "create"}).exit_code, 0);
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--account", "nobody", "account", "view"},
       "account selector `nobody` did not match any local account"},
      {{"account", "select", " nobody "},
       "account selector `nobody` did not match any local account"},
      {{"--output", "json", "account", "remove", "  "}, "account selector cannot be empty"},
  };
  for (const auto& c : cases) {
    const RunResult result = account(c.arguments);
    EXPECT_EQ(result.exit_code, 2) << c.message;
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, c.message + "\n");
  }
}

// The vault holds no key for this id, so the import can only watch the account. The created
// account stays the default until the same file is imported again with --default, which also shows
// that importing a known account is accepted.
TEST_F(AccountTest, ImportOfAPublicIdentityIsWatchOnly) {
  const RunResult created = account_json({"account", "create"});
  ASSERT_EQ(created.exit_code, 0);
  // Any 64 hex digits will do: the public identity file is taken as read.
  const std::string id = "79be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the next command reads it.
  std::ofstream(work() / "public.json")
      << R"({"id":")" << id << R"(","public_key_hex":")" << id
      << R"(","public_key_npub":"npub10xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vqpkge6d"})";
  const RunResult json = account_json({"account", "import", "public.json"});
  ASSERT_EQ(json.exit_code, 0) << json.standard_error;
  contains(json.standard_output, "\"state\": \"imported\"");
  contains(json.standard_output, "\"source\": \"shared account store · watch-only import\"");
  contains(json.standard_output, "\"signer\": \"watch_only\",\n    \"is_default\": false");
  contains(json.standard_output, "\"fenwold account select <selector>\"");

  const RunResult human = account({"account", "import", "--default", "public.json"});
  ASSERT_EQ(human.exit_code, 0) << human.standard_error;
  EXPECT_TRUE(human.standard_output.starts_with("Watch-only account imported\n\n"));
  contains(human.standard_output, "Signer   Watch Only\n  Default  Yes\n");
  contains(human.standard_output, "Next\n  fenwold account view\n  fenwold account list\n");

  // A path that does not exist is a usage error, exit code 2, and the message repeats the path as
  // it was typed.
  const RunResult missing = account({"account", "import", "absent.json"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.standard_error,
            "failed to import account from absent.json: path not found: absent.json\n");
}

// An id becomes part of a file name in the secrets directory, so it has to be exactly 64
// lower-case hex digits. The refusal must come before the store is written, hence the check that
// no store file exists.
TEST_F(AccountTest, ImportRefusesAnIdThatCannotNameAVaultSlot) {
  std::ofstream(work() / "bad.json")
      << R"({"id":"../../x","public_key_hex":"../../x","public_key_npub":"npub1x"})";
  const RunResult result = account({"account", "import", "bad.json"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_error,
            "accounts error: invalid account state: invalid account id `../../x`: expected 64 "
            "lower-case hexadecimal digits\n");
  EXPECT_FALSE(std::filesystem::exists(store_path()));
}

// Clearing a default that is already clear succeeds with exit code 0 and its own state, so a
// script may repeat the command. The JSON then names no cleared account, since there was none.
TEST_F(AccountTest, ClearDefaultTwice) {
  ASSERT_EQ(account({"account", "create"}).exit_code, 0);
  const RunResult first = account({"account", "clear-default"});
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_TRUE(first.standard_output.starts_with("Default account cleared\n\nAccount\n"));
  contains(first.standard_output, "Remaining accounts  1\n\nNext\n  fenwold account list\n"
                                  "  fenwold account select <selector>\n");
  const RunResult second = account_json({"account", "clear-default"});
  EXPECT_EQ(second.exit_code, 0);
  contains(second.standard_output, "\"state\": \"already_clear\"");
  EXPECT_EQ(second.standard_output.find("cleared_account"), std::string::npos);
  const RunResult human = account({"account", "clear-default"});
  EXPECT_TRUE(human.standard_output.starts_with("No default account configured\n\n"));
}

// Removing an account also deletes its secret file, and removing the default leaves no default
// instead of promoting the other account. Removing the last account keeps the store file with an
// empty list.
TEST_F(AccountTest, RemovingTheDefaultClearsIt) {
  const std::string first = reported_id(account_json({"account", "create"}));
  const std::string second = reported_id(account_json({"account", "create"}));
  const RunResult removed = account_json({"account", "remove", first});
  ASSERT_EQ(removed.exit_code, 0) << removed.standard_error;
  contains(removed.standard_output, "\"state\": \"removed\"");
  contains(removed.standard_output, "\"default_cleared\": true");
  contains(removed.standard_output, "\"remaining_account_count\": 1");
  EXPECT_FALSE(std::filesystem::exists(secrets_dir() / (first + ".secret.json")));

  const RunResult human = account({"account", "remove", second});
  ASSERT_EQ(human.exit_code, 0);
  EXPECT_TRUE(human.standard_output.starts_with("Account removed\n\n"));
  EXPECT_EQ(human.standard_output.find("Next"), std::string::npos);
  contains(read_text(store_path()), "\"accounts\": []");
}

TEST_F(AccountTest, QuietOutputIsOneLineNamingTheAccount) {
  const RunResult created = account({"--quiet", "account", "create"});
  ASSERT_EQ(created.exit_code, 0);
  ASSERT_TRUE(created.standard_output.starts_with("Account created: "));
  // "Account created: " is 17 characters long, so the id starts at offset 17. The ASSERT above
  // guarantees that the text is long enough for substr.
  const std::string id = created.standard_output.substr(17, 64);
  // Comparing the whole output proves that nothing follows the one line.
  EXPECT_EQ(created.standard_output, "Account created: " + id + "\n");

  const std::string watched = "79be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798";
  std::ofstream(work() / "public.json")
      << R"({"id":")" << watched << R"(","public_key_hex":")" << watched
      << R"(","public_key_npub":"npub10xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vqpkge6d"})";
  EXPECT_EQ(account({"--quiet", "account", "import", "public.json"}).standard_output,
            "Account imported: " + watched + "\n");
  // The import above was made without --default, so the default being cleared is still the created
  // account.
  EXPECT_EQ(account({"--quiet", "account", "clear-default"}).standard_output,
            "Default account cleared: " + id + "\n");
  EXPECT_EQ(account({"--quiet", "account", "clear-default"}).standard_output,
            "No default account configured\n");
  EXPECT_EQ(account({"--quiet", "account", "remove", id}).standard_output,
            "Account removed: " + id + "\n");
}

// Covers failures that happen before a command does its work. They must read the same in human and
// JSON mode: nothing on standard output and one plain line on standard error.
TEST_F(AccountTest, BackendAndOverrideFailures) {
  struct Case {
    std::vector<process::EnvironmentVariable> environment;
    int exit_code;
    std::string message;
  };
  // The fixture already declares the host vault unavailable, so with the fallback set to none
  // there is no backend left, and even a list fails.
  const Case cases[] = {
      {{{"FENWOLD_ACCOUNT_SECRET_FALLBACK", "none"}},
       1,
       "accounts error: vault error: secret backend host_vault is unavailable"},
  };
  for (const auto& c : cases) {
    for (const char* output : {"human", "json"}) {
      const RunResult result = account({"--output", output, "account", "list"}, c.environment);
      EXPECT_EQ(result.exit_code, c.exit_code);
      EXPECT_EQ(result.standard_output, "");
      EXPECT_EQ(result.standard_error, c.message + "\n");
    }
  }
  // Calls run() directly because account() would add its own value for this variable. The value is
  // trimmed and lowered before it is judged, so " Maybe " is quoted as `maybe`.
  for (const char* output : {"human", "json"}) {
    const RunResult result = run({"--output", output, "account", "create"},
                                 {{"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", " Maybe "}});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.standard_error,
              "FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE must be a boolean value, got `maybe`\n");
  }
  // None of the refused commands, the two creates included, may have written a store.
  EXPECT_FALSE(std::filesystem::exists(store_path()));
}

// Whether the network counts as configured depends on the relays: without one, status reports
// unconfigured with exit code 3 and suggests actions. With a relay given on the command line it
// exits with 0, and the reason and actions disappear from the JSON. The account is created in
// between so that the second half has a default account and a local signer to report.
TEST_F(AccountTest, NetStatusWithAndWithoutRelays) {
  const RunResult bare = account({"net", "status"});
  EXPECT_EQ(bare.exit_code, 3);
  EXPECT_TRUE(bare.standard_output.starts_with("network · unconfigured\n\nnetwork\n"));
  contains(bare.standard_output, "  session            not_configured\n");
  contains(bare.standard_output, "no relays are configured for this operator session\n");
  const RunResult bare_json = account_json({"net", "status"});
  EXPECT_EQ(bare_json.exit_code, 3);
  contains(bare_json.standard_output,
           "\"reason\": \"no relays are configured for this operator session\"");
  contains(bare_json.standard_output, "\"actions\"");

  ASSERT_EQ(account({"account", "create"}).exit_code, 0);
  const RunResult human = account({"--relay", "wss://one.example", "net", "status"});
  EXPECT_EQ(human.exit_code, 0);
  EXPECT_TRUE(human.standard_output.starts_with("network · configured\n\n"));
  contains(human.standard_output, "  relays configured  1\n");
  contains(human.standard_output, "Source            Default Account\n");
  const RunResult json = account_json({"--relay", "wss://one.example", "net", "status"});
  EXPECT_EQ(json.exit_code, 0);
  contains(json.standard_output, "\"state\": \"configured\"");
  contains(json.standard_output, "\"session\": \"not_started\"");
  contains(json.standard_output, "\"source\": \"cli flags · local first\"");
  contains(json.standard_output, "\"signer_mode\": \"local\"");
  EXPECT_EQ(json.standard_output.find("\"reason\""), std::string::npos);
  EXPECT_EQ(json.standard_output.find("\"actions\""), std::string::npos);
}

// The account made by "new" gives the listing and viewing pairs something to print, and each pair
// must match to the letter. "use" is tried with an unknown selector, which must fail just as
// "select" does.
TEST_F(AccountTest, AliasesRunTheSameCommands) {
  EXPECT_TRUE(account({"account", "new"}).standard_output.starts_with("Account created\n"));
  EXPECT_EQ(account({"account", "ls"}).standard_output,
            account({"account", "list"}).standard_output);
  EXPECT_EQ(account({"account", "whoami"}).standard_output,
            account({"account", "view"}).standard_output);
  const RunResult used = account({"account", "use", "main"});
  EXPECT_EQ(used.exit_code, 2);
  EXPECT_EQ(used.standard_error, "account selector `main` did not match any local account\n");
}

// A create killed at the store's lock, its key staged and its account not
// recorded, leaves a key that nobody was shown. The next write of the store
// clears it away with any staged copy, since its writer has ended; a key
// in its slot stays although no account names it (the store may be an
// older copy), and so does a key staged by a writer that still runs.
TEST_F(AccountTest, TheNextWriteClearsAwayOnlyWhatAnEndedCreateStaged) {
  if (!std::filesystem::exists("/usr/bin/strace")) {
    GTEST_SKIP() << "killing at a system call needs strace";
  }
  // This first create also sets up the store and the vault, so the killed run below meets an
  // account and a key that have to survive.
  const std::string kept = reported_id(account_json({"account", "create"}));
  ASSERT_EQ(kept.size(), 64u);
  // strace follows child processes and sends SIGKILL at the first flock call, so the create dies
  // when it asks for the store's lock. The environment is spelled out because this run does not go
  // through account().
  const process::ProcessRequest killed{
      .program = "/usr/bin/strace",
      .arguments = {"-f", "-qq", "-o", "/dev/null", "-e", "trace=flock", "-e",
                    "inject=flock:signal=KILL:when=1", FENWOLD_BINARY, "account", "create"},
      .environment = {{"HOME", home().string()}, {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}},
      .working_directory = work(),
      .deadline = run_deadline};
  // This checks only that strace could be started. Whether the kill landed is judged from the
  // files left behind.
  ASSERT_TRUE(process::run_process(killed).has_value());
  std::vector<std::filesystem::path> abandoned;
  for (const auto& entry : std::filesystem::directory_iterator(secrets_dir())) {
    if (entry.path().filename().string().find(".pending-") != std::string::npos) {
      abandoned.push_back(entry.path());
    }
  }
  // Where tracing is not permitted, the create may never run or may not be killed, and no staged
  // key is left to test with.
  if (abandoned.empty()) {
    GTEST_SKIP() << "strace could not kill the create here";
  }
  ASSERT_EQ(abandoned.size(), 1u);
  EXPECT_NE(read_text(store_path()).find(kept), std::string::npos);
  // Three more files are set up beside the abandoned key: a leftover temporary copy of a secret, a
  // key in its proper slot that no account names, and a staged key whose name carries a process
  // that is still alive.
  const std::filesystem::path copy = secrets_dir() / ("." + kept + ".secret.json.tmpAbC123");
  const std::filesystem::path unnamed = secrets_dir() / (std::string(64, 'b') + ".secret.json");
  // The test's own process plays the running writer. The start time goes into the name along with
  // the pid, because a pid can be reused after its process has ended.
  const auto self = process::current_process_mark();
  const std::filesystem::path running =
      secrets_dir() / (std::string(64, 'c') + ".pending-" + std::to_string(self.pid) + "-" +
                       std::to_string(self.start_time.value()) + ".json");
  // All three get the content of the abandoned key, so they differ from it only in their names.
  for (const auto& path : {copy, unnamed, running}) {
    std::filesystem::copy_file(abandoned.front(), path);
  }
  // Makes every file equally old, so that age cannot explain which ones go and which ones stay.
  for (const auto& entry : std::filesystem::directory_iterator(secrets_dir())) {
    std::filesystem::last_write_time(
        entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
  }

  // Clearing the default rewrites the store, which is the write that does the sweeping. The choice
  // of command does not matter otherwise.
  const RunResult cleared = account({"account", "clear-default"});
  EXPECT_EQ(cleared.exit_code, 0) << cleared.standard_error;
  EXPECT_FALSE(std::filesystem::exists(abandoned.front()));
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_TRUE(std::filesystem::exists(unnamed));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(secrets_dir() / (kept + ".secret.json")));
  EXPECT_TRUE(std::filesystem::exists(secrets_dir() / ".vault.key"));
  // The surviving account must still be listed with a local signer, which shows that its key is
  // found and not merely that the file exists.
  const RunResult list = account_json({"account", "list"});
  contains(list.standard_output, "\"signer\": \"local\"");
}

// A store the user replaced by an older copy, or deleted, names fewer
// accounts than the vault holds keys for. The next write keeps every key,
// and importing an account's public identity again finds its key.
TEST_F(AccountTest, KeysTheStoreNoLongerNamesAreKeptAndFoundAgain) {
  const struct {
    // Serves as the label in failure output and as the name of the case's directory, so it must be
    // unique and usable as a file name.
    const char* change;
    bool deletes_store;  // else an older copy replaces it
    std::vector<std::string> next_write;  // "<first>" stands for the first account's id
  } cases[] = {
      {"restore an older copy", false, {"account", "select", "<first>"}},
      {"delete the store", true, {"account", "create"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.change);
    const std::filesystem::path case_home = work() / row.change;
    std::filesystem::create_directories(case_home);
    // Passes HOME so that the commands work in the case's own directory and the two cases cannot
    // see each other's store or keys.
    const auto in_case = [&](std::vector<std::string> arguments) {
      arguments.insert(arguments.begin(), "--json");
      return account(std::move(arguments), {{"HOME", case_home.string()}});
    };
    const std::filesystem::path store = case_home / ".fenwold/data/shared/accounts/store.json";
    const std::filesystem::path secrets = case_home / ".fenwold/secrets/shared/accounts";
    std::vector<json::Value> identities;
    std::filesystem::path older = case_home / "older-store.json";
    for (int created = 0; created < 2; ++created) {
      const RunResult result = in_case({"account", "create"});
      ASSERT_EQ(result.exit_code, 0) << result.standard_error;
      const json::Value view = json::parse(result.standard_output).value();
      identities.push_back(*view.find("public_identity"));
      // Copied after the first create and before the second, so the older store names one account
      // while the vault goes on to hold two keys.
      if (created == 0) std::filesystem::copy_file(store, older);
    }
    // Long enough ago for any sweep that goes by age.
    for (const auto& entry : std::filesystem::directory_iterator(secrets)) {
      std::filesystem::last_write_time(
          entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
    }
    if (row.deletes_store) {
      std::filesystem::remove(store);
    } else {
      // copy_file fails on an existing target unless told to overwrite, and the current store is
      // still there.
      std::filesystem::copy_file(older, store, std::filesystem::copy_options::overwrite_existing);
    }
    const std::string first_id = *identities.front().find("id")->if_string();
    std::vector<std::string> next = row.next_write;
    // Fills the placeholder once the id is known. The row that runs create has no placeholder and
    // passes through unchanged.
    std::replace(next.begin(), next.end(), std::string("<first>"), first_id);
    // The write under test: the store now names one account or none, and a sweep that trusted it
    // would delete keys that are still wanted.
    const RunResult written = in_case(next);
    ASSERT_EQ(written.exit_code, 0) << written.standard_error;

    // Each identity must still have its key file, and importing its public part must give a local
    // signer. Without the key the same import would give a watch-only account, as
    // ImportOfAPublicIdentityIsWatchOnly shows.
    for (const json::Value& identity : identities) {
      const std::string id = *identity.find("id")->if_string();
      EXPECT_TRUE(std::filesystem::exists(secrets / (id + ".secret.json"))) << id;
      const std::filesystem::path file = case_home / (id + ".json");
      std::ofstream(file) << json::write_compact(identity);
      const RunResult imported = in_case({"account", "import", file.string()});
      ASSERT_EQ(imported.exit_code, 0) << imported.standard_error;
      contains(imported.standard_output, "\"signer\": \"local\"");
    }
  }
}

// A create that waits for the store's lock, here for as long as the test
// holds it and stops the create, while another command writes the store
// first: the create keeps its key and records its account as local.
TEST_F(AccountTest, ACreateThatWaitsBehindTheLockKeepsItsKey) {
  // Needed so that the lock file exists, since the open below does not create it, and so that
  // there is an account to select later.
  const std::string first = reported_id(account_json({"account", "create"}));
  ASSERT_EQ(first.size(), 64u);
  const std::filesystem::path lock_path = store_path().string() + ".lock";
  // O_CLOEXEC matters: a flock lock belongs to the open file, so a child that inherited the
  // descriptor would keep the lock held after the test closes its own.
  const int lock = ::open(lock_path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  RunResult created;
  // The create blocks until the lock is free, so it needs its own thread. The result may be read
  // only after join().
  std::thread create([&] { created = account_json({"account", "create"}); });
  std::optional<pid_t> waiting;
  // Waits up to 30 seconds, 3000 tries of 10 milliseconds, for a process to have the lock file
  // open, which is the sign that the create has reached the lock.
  for (int attempt = 0; attempt < 3000 && !waiting; ++attempt) {
    waiting = opener_of(lock_path);
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Its key is written before it opens the lock. Stopped, it cannot take
  // the lock when the test lets it go; the wait is made to look longer
  // than any sweep by age would allow.
  constexpr int state_field = 3;
  // EXPECT and not ASSERT from here until join(): leaving the test with the thread still joinable
  // would end the whole test program.
  EXPECT_TRUE(waiting.has_value());
  if (waiting) {
    ::kill(*waiting, SIGSTOP);
    // A stop signal takes effect with a delay, so the process state is polled until it reads "T",
    // stopped, for about a second at most.
    for (int attempt = 0;
         attempt < 1000 && process::process_stat_field(*waiting, state_field) != "T"; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(process::process_stat_field(*waiting, state_field), "T");
  }
  for (const auto& entry : std::filesystem::directory_iterator(secrets_dir())) {
    std::filesystem::last_write_time(
        entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
  }
  ::close(lock);
  // Closing the descriptor has released the lock, and the stopped create cannot take it, so this
  // select is sure to write the store first. Its sweep meets a staged key that looks old but whose
  // writer is still alive.
  const RunResult other = account({"account", "select", first});
  EXPECT_EQ(other.exit_code, 0) << other.standard_error;
  // Without this the create would stay stopped and join() would have to wait for the run to be
  // given up.
  if (waiting) ::kill(*waiting, SIGCONT);
  create.join();

  ASSERT_EQ(created.exit_code, 0) << created.standard_error;
  contains(created.standard_output, "\"signer\": \"local\"");
  const std::string id = reported_id(created);
  EXPECT_TRUE(std::filesystem::exists(secrets_dir() / (id + ".secret.json")));
  // Had the sweep taken the staged key, the account would be recorded without one and show up as
  // watch-only.
  const RunResult list = account_json({"account", "list"});
  EXPECT_EQ(list.standard_output.find("watch_only"), std::string::npos) << list.standard_output;
}

// A list needs to know only whether each account's key is there, so it
// reads no key and never opens the vault's wrapping key; a view that reads
// every account's key opens the wrapping key once for all of them.
TEST_F(AccountTest, AListReadsNoKeyAndAViewOpensTheWrappingKeyOnce) {
  if (!std::filesystem::exists("/usr/bin/strace")) {
    GTEST_SKIP() << "counting opened files needs strace";
  }
  // Three accounts let the counts tell one open per command from one open per account.
  for (int created = 0; created < 3; ++created) {
    ASSERT_EQ(account({"account", "create"}).exit_code, 0);
  }
  // The expected number of opens of the wrapping key and of secret files for each command.
  const struct {
    std::vector<std::string> command;
    int key_opens;
    int secret_opens;
  } cases[] = {
      {{"account", "list"}, 0, 0},
      {{"account", "view"}, 1, 3},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.command.front() + " " + row.command.back());
    const std::filesystem::path trace = work() / "opens.trace";
    // Records just the calls that open files. Both rows write to the same trace file, which strace
    // empties at the start of each run, so counts do not carry over.
    std::vector<std::string> arguments{"-f", "-qq", "-o", trace.string(), "-e",
                                       "trace=open,openat,openat2", FENWOLD_BINARY};
    arguments.insert(arguments.end(), row.command.begin(), row.command.end());
    const process::ProcessRequest traced{
        .program = "/usr/bin/strace",
        .arguments = std::move(arguments),
        // The leak checker of a sanitized build cannot run under a tracer.
        .environment = {{"HOME", home().string()},
                        {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"},
                        {"ASAN_OPTIONS", "detect_leaks=0"}},
        .working_directory = work(),
        .deadline = run_deadline};
    ASSERT_TRUE(process::run_process(traced).has_value());
    int key_opens = 0;
    int secret_opens = 0;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
      // Programs open many other files, such as shared libraries, so only lines that mention the
      // secrets directory count.
      if (line.find(secrets_dir().string()) == std::string::npos) continue;
      // The comparison adds 1 or 0. Failed opens are counted too, because the call's result is not
      // looked at, so a count of 0 means that no open was even tried.
      key_opens += line.find(".vault.key") != std::string::npos;
      // strace prints paths in quotes, and the closing quote in the pattern makes the name end
      // there, which leaves out temporary copies with a longer ending.
      secret_opens += line.find(".secret.json\"") != std::string::npos;
    }
    EXPECT_EQ(key_opens, row.key_opens);
    EXPECT_EQ(secret_opens, row.secret_opens);
  }
}

// Without the store lock one of two racing creates could overwrite the
// other's account.
TEST_F(AccountTest, ConcurrentCreatesKeepBothAccounts) {
  // The first round races on a store that does not exist yet, the later ones on a store that
  // already has accounts.
  for (int round = 0; round < 3; ++round) {
    std::vector<std::thread> runs;
    for (int i = 0; i < 2; ++i) {
      runs.emplace_back([this] { EXPECT_EQ(account({"account", "create"}).exit_code, 0); });
    }
    // Both creates must finish before the next round starts, so exactly two compete at a time.
    for (auto& thread : runs) {
      thread.join();
    }
  }
  const RunResult list = account_json({"account", "list"});
  // Three rounds of two creates make 6. A lost update would leave fewer, even though every create
  // reported success.
  contains(list.standard_output, "\"count\": 6");
}

}  // namespace
}  // namespace fenwold::e2e
