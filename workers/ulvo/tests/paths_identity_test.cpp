// Where the worker keeps its files, and its sealed service identity.
#include <filesystem>

#include <fenwold/platform/fs/read.hpp>
#include <fenwold/platform/fs/testing/temp_folder.hpp>
#include <fenwold_runtime/secret_file.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ulvo/identity.hpp"
#include "ulvo/paths.hpp"

namespace ulvo {
namespace {

namespace rp = fenwold_runtime_paths;
using fenwold::platform::fs::testing::TempFolder;
using ::testing::HasSubstr;

// Checks how the environment's profile and root settings turn into a path selection, how that
// selection turns into concrete file locations, and how the service identity is created, sealed
// and read back. The path tests hand their inputs in directly, as optional strings and a resolver
// with a fixed home and platform, so they do not depend on the machine's environment. The identity
// tests work on real files in a temporary folder, where the second argument of
// load_service_identity decides whether an absent file may be generated.
const std::string bad_profile =
    "ULVO_PATHS_PROFILE must be `interactive_user`, `service_host`, or `repo_local`";

TEST(PathsTest, ProfileSelection) {
  struct Case {
    std::optional<std::string> profile;
    std::optional<std::string> root;
    std::string outcome;  // the profile and its label, or the message
  };
  // Names are matched exactly: a capital letter or a leading space is enough for refusal. An empty
  // value is refused too and does not count as unset, while a really unset one selects
  // interactive_user with the source "default". The byte 0xff cannot occur in UTF-8 and gets a
  // message of its own.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, "interactive_user default"},
      {"service_host", std::nullopt, "service_host process_env:ULVO_PATHS_PROFILE"},
      {"repo_local", "/repo", "repo_local process_env:ULVO_PATHS_PROFILE"},
      {"Repo_local", std::nullopt, bad_profile},
      {" repo_local", std::nullopt, bad_profile},
      {"mobile_native", std::nullopt, bad_profile},
      {"", std::nullopt, bad_profile},
      {"\xff", std::nullopt, "ULVO_PATHS_PROFILE must be valid utf-8 when set"},
  };
  for (const Case& c : cases) {
    auto selection = paths::path_selection_from(c.profile, c.root);
    // Success and failure are folded into one string, so a case that succeeds where an error was
    // expected shows up as a plain text difference.
    const std::string outcome =
        selection ? std::string(rp::to_text(selection->profile)) + " " + selection->profile_source
                  : selection.error().message();
    EXPECT_EQ(outcome, c.outcome);
  }
}

TEST(PathsTest, RootIsReportedWhateverTheProfileAndIgnoredOutsideRepoLocal) {
  auto selection = paths::path_selection_from(std::nullopt, "");
  ASSERT_TRUE(selection.has_value());
  // An empty root is still a root that was set: it is kept as an empty path along with the
  // variable it came from, and is not turned into an absent value.
  EXPECT_EQ(selection->repo_local_root, std::filesystem::path(""));
  EXPECT_EQ(selection->repo_local_root_source, "process_env:ULVO_PATHS_REPO_LOCAL_ROOT");

  const rp::FenwoldPathResolver resolver{{.home = "/home/ann"}, rp::FenwoldHostPlatform::Linux};
  auto with_root = paths::resolve_runtime_paths_with_resolver(
      resolver, rp::FenwoldPathProfile::InteractiveUser, std::filesystem::path("/repo"));
  auto without = paths::resolve_runtime_paths_with_resolver(
      resolver, rp::FenwoldPathProfile::InteractiveUser, std::nullopt);
  ASSERT_TRUE(with_root.has_value());
  // Outside repo_local a root must make no difference at all, so the complete results are compared
  // and not just one path.
  EXPECT_EQ(*with_root, *without);
  // The base folders come from the same resolver, so what is fixed below is the part this worker
  // appends to each of them. Changing one of these suffixes would make an installed worker look
  // for its files elsewhere.
  const auto roots = *resolver.resolve(rp::FenwoldPathProfile::InteractiveUser, {});
  EXPECT_EQ(with_root->config_path, roots.config / "workers/ulvo/config.toml");
  EXPECT_EQ(with_root->logs_dir, roots.logs / "workers/ulvo");
  EXPECT_EQ(with_root->identity_path, roots.secrets / "workers/ulvo/identity.secret.json");
  EXPECT_EQ(with_root->state_path, roots.data / "workers/ulvo/trade-listing/state.json");
}

TEST(PathsTest, RepoLocalNeedsItsRoot) {
  const rp::FenwoldPathResolver resolver{{.home = "/home/ann"}, rp::FenwoldHostPlatform::Linux};
  // Unlike the profiles that derive their folders from the host, repo_local has nothing to fall
  // back on and must fail when no root is given.
  auto missing = paths::resolve_runtime_paths_with_resolver(
      resolver, rp::FenwoldPathProfile::RepoLocal, std::nullopt);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(),
            "ULVO_PATHS_REPO_LOCAL_ROOT must be set when ULVO_PATHS_PROFILE=repo_local");

  auto local = paths::resolve_runtime_paths_with_resolver(
      resolver, rp::FenwoldPathProfile::RepoLocal, std::filesystem::path("/repo"));
  ASSERT_TRUE(local.has_value());
  const auto roots =
      *resolver.resolve(rp::FenwoldPathProfile::RepoLocal, {.repo_local_root = "/repo"});
  EXPECT_EQ(local->state_path, roots.data / "workers/ulvo/trade-listing/state.json");
  // The line above would hold for whatever folders the resolver returned. This one checks on its
  // own that the state really lands under the given root.
  EXPECT_THAT(local->state_path.string(), ::testing::StartsWith("/repo"));
}

TEST(PathsTest, ResolverFailureIsNamed) {
  // The empty environment has no home directory, which the interactive profile needs on Linux. The
  // error must keep that cause and put the worker's own context in front of it.
  const rp::FenwoldPathResolver homeless{{}, rp::FenwoldHostPlatform::Linux};
  auto failed = paths::resolve_runtime_paths_with_resolver(
      homeless, rp::FenwoldPathProfile::InteractiveUser, std::nullopt);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message(),
            "resolve ulvo runtime paths: interactive_user on linux requires a home directory");
}

// The first load may generate and has to create the "secrets" folder as well. The second may not,
// so its success shows that the key was read from disk, and equal public keys show that it is the
// same one.
TEST(ServiceIdentityTest, GeneratedOnceThenReadBack) {
  const TempFolder temp;
  const auto path = temp.path() / "secrets" / "identity.secret.json";
  auto created = identity::load_service_identity(path, true);
  ASSERT_TRUE(created.has_value()) << created.error().message();
  auto read = identity::load_service_identity(path, false);
  ASSERT_TRUE(read.has_value()) << read.error().message();
  EXPECT_EQ(read->public_key_hex(), created->public_key_hex());
  EXPECT_EQ(identity::service_keys(*read).public_key(), created->public_key());
  // Nothing of the secret is readable in the sealed file.
  const auto sealed = *fenwold::platform::fs::read_file(path);
  EXPECT_THAT(sealed, Not(HasSubstr(std::string(created->secret_key_hex().view()))));
  // Read and write for the owner, nothing for group or others.
  EXPECT_EQ(fenwold::platform::fs::testing::permissions_of(path), 0600u);
}

TEST(ServiceIdentityTest, MissingFileWithoutGenerationCreatesNothing) {
  const TempFolder temp;
  const auto path = temp.path() / "secrets" / "identity.secret.json";
  auto missing = identity::load_service_identity(path, false);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(),
            "identity file missing at " + path.string() +
                " and generation is not permitted (pass --allow-generate-identity)");
  // The parent folder is checked and not just the file, so a refused load must fail before it
  // prepares anything on disk.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "secrets"));
}

// Covers two files that can be unsealed but hold the wrong thing. The first contains a well-formed
// record under another slot name, so the slot alone causes the refusal. The second has the right
// slot, but its content is a JSON array where an object with the key is expected.
TEST(ServiceIdentityTest, OtherKeySlotOrPlaintextIsRefused) {
  const TempFolder temp;
  const auto other_slot = temp.path() / "other.secret.json";
  const std::string_view record =
      R"({"secret_key":"0000000000000000000000000000000000000000000000000000000000000003"})";
  ASSERT_TRUE(fenwold_runtime::secret_file::seal_local_secret_file(
                  other_slot, "runtime_token",
                  std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()))
                  .has_value());
  auto refused = identity::load_service_identity(other_slot, false);
  ASSERT_FALSE(refused.has_value());
  EXPECT_THAT(refused.error().message(),
              HasSubstr("expected key slot ulvo_identity, found runtime_token"));

  const auto not_record = temp.path() / "text.secret.json";
  const std::string_view text = "[1]";
  ASSERT_TRUE(fenwold_runtime::secret_file::seal_local_secret_file(
                  not_record, "ulvo_identity",
                  std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
                  .has_value());
  auto unreadable = identity::load_service_identity(not_record, false);
  ASSERT_FALSE(unreadable.has_value());
  // The leading words and the column number are left out of the expected text, so the test pins
  // the position report without depending on the parser's exact wording.
  EXPECT_THAT(unreadable.error().message(), HasSubstr(" at line 1 column"));
}

}  // namespace
}  // namespace ulvo
