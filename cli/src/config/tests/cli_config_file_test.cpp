/*
 * Pins how TOML text becomes a CliConfigFile, and how the capability bindings in it are checked
 * and merged. parse_cli_config_text works on text alone and reports failure as a plain string,
 * while load_cli_config_file reads from disk and fails with a RuntimeError. The binding tests skip
 * TOML and build their entries by hand, first passing one file's list to
 * resolve_file_capability_bindings and then the user and workspace pair to
 * merge_capability_bindings. Error texts are compared literally, so a change of wording shows up
 * here as a failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/capability_bindings.hpp"
#include "config/cli_config_file.hpp"

namespace fenwold::config {
namespace {

// Cuts a parse report down to the cause on its last line, so that the case table need not repeat
// the position and the source excerpt above it. Text that parses gives a sentence no case expects,
// so an unwanted success fails the comparison with a readable value.
std::string reason(std::string_view text) {
  const auto file = parse_cli_config_text(text);
  if (file) {
    return "read without error";
  }
  // The report's last line, before the line feed that ends it.
  std::string_view report = file.error();
  // With the closing line feed still in place, rfind below would stop at it and the result would
  // be empty.
  if (report.ends_with('\n')) {
    report.remove_suffix(1);
  }
  // A report of a single line has no line feed left; rfind then gives npos, and npos + 1 wraps to
  // 0, which takes the whole line. The copy is needed because the view points into `file`, which
  // ends with this call.
  return std::string(report.substr(report.rfind('\n') + 1));
}

TEST(CliConfigFile, ReadsEveryFormOfTheSections) {
  // Optional keys that the text leaves out, such as `executable`, are expected as nullopt and not
  // as empty strings.
  const CliConfigFile expected{
      RelayFileConfig{std::vector<std::string>{"wss://a", "wss://b"}, "any"},
      PembFileConfig{true, std::nullopt},
      RpcFileConfig{"http://127.0.0.1:7070"},
      std::vector<CapabilityBindingFileConfig>{
          {"write_plane.trade_jsonrpc", "fenwoldd", "managed_instance", "daemon-1", std::nullopt,
           std::nullopt},
          {"signer.remote_nip46", "sirl", "explicit_endpoint", "bunker://x", std::nullopt,
           "session-1"}}};
  const std::string texts[] = {
      R"([relay]
urls = ["wss://a", "wss://b"]
publish_policy = "any"
other = 1
[pemb]
enabled = true
[rpc]
url = "http://127.0.0.1:7070"
[[capability_binding]]
capability = "write_plane.trade_jsonrpc"
provider = "fenwoldd"
target_kind = "managed_instance"
target = "daemon-1"
[[capability_binding]]
capability = "signer.remote_nip46"
provider = "sirl"
target_kind = "explicit_endpoint"
target = "bunker://x"
signer_session_ref = "session-1"
note = "ignored"
[unrelated]
x = 1
)",
      R"(relay = { urls = ["wss://a", "wss://b"], publish_policy = "any" }
pemb.enabled = true
rpc = ["http://127.0.0.1:7070"]
capability_binding = [
  { capability = "write_plane.trade_jsonrpc", provider = "fenwoldd", target_kind = "managed_instance", target = "daemon-1" },
  ["signer.remote_nip46", "sirl", "explicit_endpoint", "bunker://x", "", "session-1"],
]
)",
  };
  const CliConfigFile* expectation = &expected;
  for (const std::string& text : texts) {
    const auto file = parse_cli_config_text(text);
    ASSERT_TRUE(file.has_value()) << file.error();
    CliConfigFile wanted = *expectation;
    // TOML has no null, so the array form must put "" in the fifth place to reach
    // `signer_session_ref` in the sixth, and that "" is kept as a value. The address test picks
    // out the second text, which works only because the loop variable is a reference into `texts`.
    if (&text == &texts[1]) {
      (*wanted.capability_binding)[1].managed_account_ref = "";
    }
    EXPECT_EQ(*file, wanted);
  }
  EXPECT_EQ(parse_cli_config_text(" \n\t\n"), CliConfigFile{});
  EXPECT_EQ(parse_cli_config_text("[other]\nx = 1\n"), CliConfigFile{});
  // A list that is present but empty stays distinct from an absent one.
  EXPECT_EQ(parse_cli_config_text("capability_binding = []"),
            (CliConfigFile{.capability_binding = std::vector<CapabilityBindingFileConfig>{}}));
  // A known section counts as present even when it holds nothing but unknown keys.
  EXPECT_EQ(parse_cli_config_text("[relay]\nextra = true\n"),
            (CliConfigFile{.relay = RelayFileConfig{}}));
}

// Where several fields are missing, the first in field order is named: an entry with only `target`
// is refused for `capability`. The array form needs every element, even those that are optional in
// a table, so `pemb = [true]` fails with length 1 of 2. In `relay = [[]]` the inner array is a
// valid empty `urls`, which is why the length reported is 1 and not 0.
TEST(CliConfigFile, NamesTheCauseOfEveryRefusal) {
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"[[capability_binding]]\ncapability = \"a\"\nprovider = \"b\"\ntarget_kind = \"c\"\n",
       "missing field `target`"},
      {"[[capability_binding]]\ntarget = \"t\"\n", "missing field `capability`"},
      {"[pemb]\nenabled = \"yes\"\n", "invalid type: string \"yes\", expected a boolean"},
      {"[pemb]\nexecutable = 5\n", "invalid type: integer `5`, expected path string"},
      {"[relay]\nurls = \"wss://a\"\n", "invalid type: string \"wss://a\", expected a sequence"},
      {"[capability_binding]\ncapability = \"x\"\n", "invalid type: map, expected a sequence"},
      {"relay = 1\n", "invalid type: integer `1`, expected struct RelayFileConfig"},
      {"relay = [[]]\n", "invalid length 1, expected struct RelayFileConfig with 2 elements"},
      {"rpc = []\n", "invalid length 0, expected struct RpcFileConfig with 1 element"},
      {"pemb = [true]\n", "invalid length 1, expected struct PembFileConfig with 2 elements"},
      {"capability_binding = [[\"a\"]]\n",
       "invalid length 1, expected struct CapabilityBindingFileConfig with 6 elements"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reason(c.text), c.reason) << c.text;
  }
}

TEST(CliConfigFile, SyntaxErrorsNameLineAndColumn) {
  const auto file = parse_cli_config_text("[relay]\nurls = [\"wss://a\"\n");
  ASSERT_FALSE(file.has_value());
  EXPECT_TRUE(file.error().starts_with("TOML parse error at line 3, column 1\n")) << file.error();
  const auto repeated = parse_cli_config_text("[rpc]\nurl = \"a\"\nurl = \"b\"\n");
  ASSERT_FALSE(repeated.has_value());
  // The position is that of the second value, not of its key: in `url = "b"` the opening quote is
  // the seventh character, and the three carets cover the value with its quotes.
  EXPECT_EQ(repeated.error(),
            "TOML parse error at line 3, column 7\n  |\n3 | url = \"b\"\n  |       ^^^\n"
            "value (\"url\") already exists.\n");
}

TEST(LoadCliConfigFile, MissingIsNoFileAndUnreadableIsAnError) {
  // The result has two layers: the outer one tells whether loading failed, the inner one whether
  // there was a file at all. A missing file is a success with nothing inside.
  const auto missing = load_cli_config_file("/nonexistent/config.toml");
  ASSERT_TRUE(missing.has_value());
  EXPECT_FALSE(missing->has_value());
  // A directory exists but cannot be read as a file, so it must be reported and not taken for a
  // missing one.
  const auto folder = load_cli_config_file("/");
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error().message(), "failed to read config file /: Is a directory");
}

// Builds an entry without references. The parameters put `target` before `kind` so that the kind
// can be left out more often, while the struct holds them the other way round; all are strings, so
// a swap in the return would still compile.
CapabilityBindingFileConfig entry(std::string capability, std::string provider,
                                  std::string target = "t", std::string kind = "managed_instance") {
  return {std::move(capability), std::move(provider), std::move(kind), std::move(target),
          std::nullopt, std::nullopt};
}

TEST(CapabilityBindings, ValidatesEachEntryInFileOrder) {
  auto with_ref = [](CapabilityBindingFileConfig binding, std::string ref) {
    binding.managed_account_ref = std::move(ref);
    return binding;
  };
  // The cases also fix the order of the checks. In the third, the second entry both repeats
  // `workflow.trade` and names the wrong provider, and the provider is what gets reported, so that
  // check comes before the one for duplicates. Capability and provider are matched with case, as
  // `Workflow.Trade` and `ULVO` are refused, whereas ` Remote ` is quoted back trimmed and in
  // lower case.
  const struct {
    std::vector<CapabilityBindingFileConfig> entries;
    std::string message;
  } cases[] = {
      {{entry("Workflow.Trade", "ulvo")}, "unknown capability_binding capability `Workflow.Trade`"},
      {{entry("workflow.trade", "ULVO")},
       "capability_binding `workflow.trade` must use provider `ulvo`, got `ULVO`"},
      {{entry("workflow.trade", "ulvo"), entry("workflow.trade", "sirl")},
       "capability_binding `workflow.trade` must use provider `ulvo`, got `sirl`"},
      {{entry("workflow.trade", "ulvo"), entry("workflow.trade", "ulvo")},
       "capability_binding `workflow.trade` is duplicated in one config file"},
      {{entry("inference.pemb_stdio", "pemb", "  ")},
       "capability_binding `inference.pemb_stdio` target must not be empty"},
      {{with_ref(entry("workflow.trade", "ulvo"), "acct")},
       "capability_binding `workflow.trade` may not set managed_account_ref or signer_session_ref"},
      {{entry("workflow.trade", "ulvo", "t", " Remote ")},
       "capability_binding `workflow.trade` target_kind must be `managed_instance` or "
       "`explicit_endpoint`, got `remote`"},
  };
  for (const auto& c : cases) {
    const auto bindings =
        resolve_file_capability_bindings(c.entries, CapabilityBindingSource::UserConfig);
    ASSERT_FALSE(bindings.has_value()) << c.message;
    EXPECT_EQ(bindings.error().message(), c.message);
  }
  // Surrounding blanks are dropped from each value, the target kind is read without regard to
  // case, and a reference of blanks alone counts as not set.
  const auto accepted = resolve_file_capability_bindings(
      std::vector{entry(" workflow.trade ", " ulvo ", " w-1 ", "Managed_Instance"),
                  with_ref(entry("write_plane.trade_jsonrpc", "fenwoldd"), "   "),
                  with_ref(entry("signer.remote_nip46", "sirl", "e", "explicit_endpoint"),
                           " acct ")},
      CapabilityBindingSource::WorkspaceConfig);
  ASSERT_TRUE(accepted.has_value()) << accepted.error().message();
  ASSERT_EQ(accepted->size(), 3u);
  // The third value, the binding model, has no counterpart in the file entry; it follows from the
  // capability.
  EXPECT_EQ((*accepted)[0],
            (CapabilityBindingConfig{"workflow.trade", "ulvo", "out_of_process_worker",
                                     CapabilityTargetKind::ManagedInstance, "w-1", std::nullopt,
                                     std::nullopt, CapabilityBindingSource::WorkspaceConfig}));
  EXPECT_EQ((*accepted)[1].managed_account_ref, std::nullopt);
  EXPECT_EQ((*accepted)[2].managed_account_ref, "acct");
  EXPECT_EQ((*accepted)[2].binding_model, "session_authorized_remote_signer");
}

// Three entries go in and two come out, because both files bind `inference.pemb_stdio` and the
// user's wins. The result does not follow the file: the workspace lists the pemb binding first,
// yet the signer comes first after the merge. Each survivor keeps the source it came from.
TEST(CapabilityBindings, UserBindingsReplaceWorkspaceOnesInTheFixedOrder) {
  ConfigFiles files;
  files.workspace = CliConfigFile{.capability_binding = std::vector{
                                      entry("inference.pemb_stdio", "pemb", "ws-pemb"),
                                      entry("signer.remote_nip46", "sirl", "ws-signer")}};
  files.user = CliConfigFile{.capability_binding =
                                 std::vector{entry("inference.pemb_stdio", "pemb", "user-pemb")}};
  const auto merged = merge_capability_bindings(files);
  ASSERT_TRUE(merged.has_value());
  ASSERT_EQ(merged->size(), 2u);
  EXPECT_EQ((*merged)[0].capability_id, "signer.remote_nip46");
  EXPECT_EQ((*merged)[0].source, CapabilityBindingSource::WorkspaceConfig);
  EXPECT_EQ((*merged)[1].target, "user-pemb");
  EXPECT_EQ((*merged)[1].source, CapabilityBindingSource::UserConfig);

  // One bad workspace entry refuses the whole merge, even though the user file is valid and has
  // bindings of its own.
  files.workspace->capability_binding->push_back(entry("bogus", "x"));
  const auto refused = merge_capability_bindings(files);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message(), "unknown capability_binding capability `bogus`");
}

}  // namespace
}  // namespace fenwold::config
