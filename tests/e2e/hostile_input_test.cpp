// Input an attacker or an unlucky user could give: a pasted secret key,
// escape sequences in arguments and stored values, an empty or relative
// HOME, another account's secret that cannot be read, an outside program
// that writes without end.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "fake_programs.hpp"
#include "fenwold_runner.hpp"
#include "file_text.hpp"

namespace fenwold::e2e {
namespace {

namespace fs = std::filesystem;

class HostileInputTest : public FenwoldTest {
 protected:
  RunResult account(std::vector<std::string> arguments,
                    std::vector<process::EnvironmentVariable> environment = {}) const {
    environment.push_back({"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"});
    return run(std::move(arguments), std::move(environment));
  }

  fs::path store_path() const { return home() / ".fenwold/data/shared/accounts/store.json"; }
  fs::path secrets_dir() const { return home() / ".fenwold/secrets/shared/accounts"; }

  static void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The view after a create reads every account's secret; when one cannot
// be read the create must fail before it writes, not after.
TEST_F(HostileInputTest, ACreateThatCannotReadAnotherSecretWritesNothing) {
  const RunResult first = account({"--output", "json", "account", "create"});
  ASSERT_EQ(first.exit_code, 0) << first.standard_error;
  const std::string id = first.standard_output.substr(
      first.standard_output.find("\"id\": \"") + 7, 64);
  const fs::path secret = secrets_dir() / (id + ".secret.json");
  const fs::path vault_key = secrets_dir() / ".vault.key";
  const std::string key = read_text(vault_key);
  struct Case {
    std::string name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"corrupt secret", [&] { write(secret, "{not json"); }},
       {"missing vault key", [&] { fs::remove(vault_key); }},
  };
  for (const Case& c : cases) {
    c.arrange();
    const std::string store = read_text(store_path());
    const std::vector<std::string> secrets = names_in(secrets_dir());
    for (int attempt = 0; attempt < 2; ++attempt) {
      const RunResult created = account({"account", "create"});
      EXPECT_EQ(created.exit_code, 1) << c.name;
      EXPECT_TRUE(created.standard_error.starts_with("accounts error: ")) << created.standard_error;
    }
    EXPECT_EQ(read_text(store_path()), store) << c.name;
    EXPECT_EQ(names_in(secrets_dir()), secrets) << c.name;
  }
  write(vault_key, key);
}

// An empty or relative HOME would put the account store and the secrets
// under whatever folder the command runs in.
TEST_F(HostileInputTest, AnEmptyOrRelativeHomeIsRefused) {
  for (const std::string home_text : {"", "rel", "./here"}) {
    const RunResult result = account({"account", "create"}, {{"HOME", home_text}});
    EXPECT_EQ(result.exit_code, 2) << home_text;
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error,
              "resolve Fenwold path roots: interactive_user on linux requires an absolute home "
              "directory, HOME is `" + home_text + "`\n");
    EXPECT_TRUE(fs::is_empty(work())) << home_text;
  }
}

// Text from outside (arguments, the env file, stored values) is escaped on
// standard error as on standard output, and a line feed inside a stored
// value cannot print a line of its own.
TEST_F(HostileInputTest, OutsideTextCannotDriveTheTerminal) {
  ASSERT_EQ(account({"account", "create"}).exit_code, 0);
  const RunResult selected = account({"account", "select", "\x1b]0;x\a\x1b[2J"});
  EXPECT_EQ(selected.exit_code, 2);
  EXPECT_EQ(selected.standard_error.find('\x1b'), std::string::npos);
  EXPECT_EQ(selected.standard_error,
            "account selector `\\u{1b}]0;x\\u{7}\\u{1b}[2J` did not match any local account\n");

  write(work() / ".env", std::string("FENWOLD_\0OUTPUT=json\n", 21));
  const RunResult env = run({"relay", "list"});
  EXPECT_EQ(env.exit_code, 2);
  EXPECT_EQ(env.standard_error.find('\0'), std::string::npos);
  EXPECT_EQ(env.standard_error,
            "invalid env file .env line 1: unknown environment variable `FENWOLD_\\u{0}OUTPUT`\n");
  fs::remove(work() / ".env");

  const std::string id(64, 'a');
  write(store_path(), R"({"version":2,"default_account_id":")" + id +
                          R"(","accounts":[{"account_id":")" + id +
                          R"(","public_identity":{"id":")" + id + R"(","public_key_hex":")" + id +
                          R"(","public_key_npub":"npub1x\nSigner   Local"},)"
                          R"("created_at_unix":1,"updated_at_unix":1}]})");
  const RunResult view = account({"account", "view"});
  EXPECT_NE(view.standard_output.find("npub1x\\u{a}Signer   Local"), std::string::npos)
      << view.standard_output;
  EXPECT_EQ(view.standard_output.find("\nSigner   Local"), std::string::npos);
}

// Line breaks, terminal controls, bidirectional and invisible characters
// taken from outside show as the same escapes in a human view (a stored
// value) and in an error (an argument), while printed JSON keeps their
// value, writing those a terminal would act on or hide as \u escapes.
TEST_F(HostileInputTest, ControlAndBidirectionalCharactersShowAsEscapes) {
  struct Case {
    std::string raw;
    std::string in_json;  // how the store's JSON string holds it
    std::string printed;  // how JSON output writes it
    std::string shown;
  };
  const Case cases[] = {
      {"\n", "\\n", "\\n", "\\u{a}"},
      {"\r", "\\r", "\\r", "\\u{d}"},
      {"\x1b", "\\u001b", "\\u001b", "\\u{1b}"},
      {"\x7f", "\x7f", "\\u007f", "\\u{7f}"},
      {"\xc2\x85", "\xc2\x85", "\\u0085", "\\u{85}"},
      {"\xe2\x80\xae", "\xe2\x80\xae", "\\u202e", "\\u{202e}"},
      {"\xe2\x81\xa6", "\xe2\x81\xa6", "\\u2066", "\\u{2066}"},
      {"\xe2\x80\xa8", "\xe2\x80\xa8", "\\u2028", "\\u{2028}"},
      {"\xe2\x80\xa9", "\xe2\x80\xa9", "\\u2029", "\\u{2029}"},
      {"\xd8\x9c", "\xd8\x9c", "\\u061c", "\\u{61c}"},
      {"\xe2\x80\x8e", "\xe2\x80\x8e", "\\u200e", "\\u{200e}"},
      {"\xe2\x80\x8f", "\xe2\x80\x8f", "\\u200f", "\\u{200f}"},
      {"\xe2\x80\x8b", "\xe2\x80\x8b", "\\u200b", "\\u{200b}"},
      {"\xef\xbb\xbf", "\xef\xbb\xbf", "\\ufeff", "\\u{feff}"},
      {"\xc2\xad", "\xc2\xad", "\\u00ad", "\\u{ad}"},
  };
  const std::string id(64, 'a');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const RunResult refused = account({"account", "select", "left" + c.raw + "right"});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.standard_error,
              "account selector `left" + c.shown + "right` did not match any local account\n");

    write(store_path(), R"({"version":2,"default_account_id":")" + id +
                            R"(","accounts":[{"account_id":")" + id +
                            R"(","public_identity":{"id":")" + id + R"(","public_key_hex":")" +
                            id + R"(","public_key_npub":"npub1left)" + c.in_json +
                            R"(right"},"created_at_unix":1,"updated_at_unix":1}]})");
    const RunResult view = account({"account", "view"});
    EXPECT_EQ(view.exit_code, 0) << view.standard_error;
    EXPECT_NE(view.standard_output.find("npub1left" + c.shown + "right\n"), std::string::npos)
        << view.standard_output;
    EXPECT_EQ(view.standard_output.find("left" + c.raw), std::string::npos);
    const RunResult json = account({"--output", "json", "account", "view"});
    EXPECT_NE(json.standard_output.find("\"npub1left" + c.printed + "right\""),
              std::string::npos)
        << json.standard_output;
  }
}

// An error may end with a file reader's report, which is laid out over
// lines; a line feed anywhere before it, here in the file name, is not.
TEST_F(HostileInputTest, OnlyTheLinesOfAFileReportStayLines) {
  write(work() / "bad\ndraft.toml", "version = 1\nkind = \n");
  const RunResult shown = run({"sell", "show", "bad\ndraft.toml"});
  EXPECT_EQ(shown.exit_code, 2);
  const std::string& text = shown.standard_error;
  EXPECT_TRUE(text.starts_with("failed to parse listing draft bad\\u{a}draft.toml: TOML parse "
                               "error at line 2, column "))
      << text;
  EXPECT_NE(text.find("\n  |\n2 | kind = \n  |"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << text;
  EXPECT_TRUE(text.ends_with("\n\n")) << text;
}

TEST_F(HostileInputTest, APastedSecretKeyIsNeverShown) {
  ASSERT_EQ(account({"account", "create"}).exit_code, 0);
  const std::string nsec = "nsec1vl029mgpspedva04g90vltkh6fvh240zqtv9k0t9af8935ke9laqsnlfe5";
  const std::string message =
      "account selector `nsec` secret key text (not shown) did not match any local account\n";
  const std::vector<std::string> commands[] = {
      {"account", "select", nsec},
      {"account", "remove", " " + nsec},
      {"--account", "nostr:" + nsec, "account", "view"},
      {"--output", "json", "account", "use", "NSEC1ABC"},
  };
  for (const std::vector<std::string>& command : commands) {
    const RunResult result = account(command);
    EXPECT_EQ(result.exit_code, 2) << command[1];
    EXPECT_EQ(result.standard_error, message) << command[1];
    EXPECT_EQ(result.standard_output.find("sec1"), std::string::npos);
  }
}

// The peak resident memory, in KiB, of the largest child this test has
// waited for.
long largest_child_peak_kib() {
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  return children.ru_maxrss;
}

// A search service or remote signer that writes without end is cut off at
// its reply limit: the command reports the reply as too large and takes
// little more memory than a run that reads no reply at all.
TEST_F(HostileInputTest, AChildThatWritesForeverIsCutOffAtItsReplyLimit) {
  ASSERT_EQ(run({"--version"}).exit_code, 0);
  const long baseline_kib = largest_child_peak_kib();
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  const Case cases[] = {
      {{"--json", "--pemb-enabled", "--pemb-executable",
        fenwold::testing::fake_pemb("floods").string(), "config", "show"},
       "pemb status control reply is too large: more than 1048576 bytes"},
      {{"--json", "sirl", "status", "--sirl-executable",
        fenwold::testing::fake_sirl("floods").string()},
       "sirl status command output is too large: more than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    const RunResult result = run(c.arguments, {{"PATH", "/usr/bin:/bin"}});
    EXPECT_NE(result.standard_output.find("\"reason\": \"" + c.reason + "\""),
              std::string::npos)
        << result.standard_output << result.standard_error;
    EXPECT_LT(largest_child_peak_kib() - baseline_kib, 100 * 1024) << c.reason;
  }
}

// A URL that is refused is named without its user name and password.
TEST_F(HostileInputTest, ARefusedUrlNeverShowsItsCredentials) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<process::EnvironmentVariable> environment;
    std::string message;
  };
  const Case cases[] = {
      {{"rpc", "status"},
       {{"FENWOLD_RPC_URL", "http://user:pw-S3CRET@127.0.0.1:99999/"}},
       "rpc url `http://127.0.0.1:99999/` is invalid: invalid port number"},
      {{"rpc", "status"},
       {{"FENWOLD_RPC_URL", "ftp://user:pw-S3CRET@127.0.0.1/"}},
       "rpc url must use http or https, got `ftp://127.0.0.1/`"},
      {{"rpc", "status"},
       {{"FENWOLD_RPC_URL", "http:user:pw-S3CRET@exa mple.com/"}},
       "rpc url `http:exa mple.com/` is invalid: invalid URL syntax"},
      {{"--relay", "wss://user:pw-S3CRET@relay.example:99999", "relay", "list"},
       {},
       "--relay contains invalid relay url `wss://relay.example:99999`: invalid port number"},
      {{"--relay", "https://user:pw-S3CRET@relay.example", "relay", "list"},
       {},
       "--relay must use websocket relay urls, got `https://relay.example`"},
  };
  for (const Case& c : cases) {
    const RunResult result = run(c.arguments, c.environment);
    EXPECT_EQ(result.standard_error.find("S3CRET"), std::string::npos) << result.standard_error;
    EXPECT_EQ(result.standard_output.find("S3CRET"), std::string::npos) << result.standard_output;
    EXPECT_NE(result.standard_error.find(c.message), std::string::npos) << result.standard_error;
  }
}

// Without a usable libssl an https daemon cannot be asked; the loader's
// reason says why, and nothing points at the daemon.
TEST_F(HostileInputTest, AnHttpsCallWithoutLibsslNamesTheLoadersReason) {
  const fs::path libraries = work().parent_path() / "libraries";
  write(libraries / "libssl.so.3", "");
  const RunResult result =
      run({"--json", "rpc", "status"}, {{"FENWOLD_RPC_URL", "https://127.0.0.1:1/"},
                                        {"FENWOLD_RPC_BEARER_TOKEN", "t"},
                                        {"LD_LIBRARY_PATH", libraries.string()}});
  EXPECT_EQ(result.exit_code, 1) << result.standard_output << result.standard_error;
  EXPECT_NE(result.standard_output.find(
                "\"reason\": \"build rpc client: could not set up tls: could not load "
                "libssl.so.3: "),
            std::string::npos)
      << result.standard_output;
  EXPECT_NE(result.standard_output.find("file too short"), std::string::npos)
      << result.standard_output;
}

}  // namespace
}  // namespace fenwold::e2e
