/*
 * Checks path resolution, namespaces and profile selection through their public calls, comparing
 * whole results and exact error texts. Hosts are built by hand instead of read from the process,
 * so the outcome does not depend on the machine's own environment variables. Resolution is driven
 * by one table of cases; the other tests each follow a single route, such as from a profile word
 * to overrides. Error messages are compared literally, so a change of wording in the library must
 * be made here too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fenwold_runtime_paths/paths.hpp"
#include "fenwold_runtime_paths/selection.hpp"

namespace fenwold_runtime_paths {
namespace {

using P = FenwoldPathProfile;
using H = FenwoldHostPlatform;

// Sets all four roots, Unix and Windows alike, so that a refusal on this host comes from the
// profile and platform and not from a missing variable. The values go by position: home, roaming,
// local, program data.
FenwoldHostEnvironment full_host() {
  return FenwoldHostEnvironment{"/home/u", "C:\\Users\\u\\AppData\\Roaming",
                                "C:\\Users\\u\\AppData\\Local", "C:\\ProgramData"};
}

// Builds the expected paths by plain string joining, apart from the library's own join, so a
// mistake there cannot hide in both. It uses `/`, so it suits only the rows that are not Windows.
FenwoldPaths below(const std::string& base) {
  return {base + "/config", base + "/data", base + "/cache",
          base + "/logs",   base + "/run",  base + "/secrets"};
}

// One row of the table: the inputs, then either the expected roots or the expected message. When
// roots is nullopt the row expects a failure and error is compared; otherwise error is ignored.
struct RootsCase {
  P profile;
  H platform;
  FenwoldHostEnvironment host;
  FenwoldPathOverrides overrides;
  std::optional<FenwoldPaths> roots;
  std::string error;
};

TEST(FenwoldPathResolver, ResolvesEveryProfileOnEveryPlatform) {
  // These paths follow no layout of the library, so a match shows that the logical roots come back
  // exactly as supplied.
  const FenwoldPaths mobile{"/m/c", "/m/d", "/m/k", "/m/l", "/m/r", "/m/s"};
  const FenwoldPathOverrides repo{.repo_local_root = "/r", .logical_roots = std::nullopt};
  const FenwoldPathOverrides logical{.repo_local_root = std::nullopt, .logical_roots = mobile};
  const FenwoldPathOverrides none{};
  const std::string roaming = "C:\\Users\\u\\AppData\\Roaming\\Fenwold\\";
  const std::string local = "C:\\Users\\u\\AppData\\Local\\Fenwold\\";
  const std::string program = "C:\\ProgramData\\Fenwold\\";
  const FenwoldPaths unix_service{"/etc/fenwold",     "/var/lib/fenwold", "/var/cache/fenwold",
                                  "/var/log/fenwold", "/run/fenwold",     "/etc/fenwold/secrets"};
  // Some rows guard a choice between two inputs. The first passes a repo root that InteractiveUser
  // must ignore, and a later one gives RepoLocal only logical roots, which must not stand in for
  // its own. The Windows row with APPDATA but no LOCALAPPDATA shows that one of the pair is not
  // enough, and that home is no substitute. An empty HOME must be reported as not absolute, not as
  // missing.
  const RootsCase cases[] = {
      {P::InteractiveUser, H::Linux, full_host(), repo, below("/home/u/.fenwold"), ""},
      {P::InteractiveUser, H::Macos, full_host(), none, below("/home/u/.fenwold"), ""},
      {P::InteractiveUser, H::Macos, {}, none, std::nullopt,
       "interactive_user on macos requires a home directory"},
      {P::InteractiveUser, H::Linux, {.home = ""}, none, std::nullopt,
       "interactive_user on linux requires an absolute home directory, HOME is ``"},
      {P::InteractiveUser, H::Macos, {.home = "home/u"}, none, std::nullopt,
       "interactive_user on macos requires an absolute home directory, HOME is `home/u`"},
      {P::InteractiveUser, H::Windows, full_host(), none,
       FenwoldPaths{roaming + "config", local + "data", local + "cache", local + "logs",
                    local + "run", roaming + "secrets"},
       ""},
      {P::InteractiveUser, H::Windows, {.home = "/home/u", .app_data = "C:\\A"}, none,
       std::nullopt, "interactive_user on windows requires APPDATA and LOCALAPPDATA roots"},
      {P::InteractiveUser, H::Ios, full_host(), none, std::nullopt,
       "interactive_user is not supported on ios"},
      {P::InteractiveUser, H::Android, full_host(), none, std::nullopt,
       "interactive_user is not supported on android"},
      {P::ServiceHost, H::Linux, {}, none, unix_service, ""},
      {P::ServiceHost, H::Macos, {}, none, unix_service, ""},
      {P::ServiceHost, H::Windows, full_host(), none,
       FenwoldPaths{program + "config", program + "data", program + "cache", program + "logs",
                    program + "run", program + "secrets"},
       ""},
      {P::ServiceHost, H::Windows, {.home = "/home/u"}, none, std::nullopt,
       "service_host on windows requires a ProgramData root"},
      {P::ServiceHost, H::Android, full_host(), none, std::nullopt,
       "service_host is not supported on android"},
      {P::RepoLocal, H::Linux, {}, repo, below("/r"), ""},
      {P::RepoLocal, H::Macos, {}, repo, below("/r"), ""},
      {P::RepoLocal, H::Ios, {}, repo, below("/r"), ""},
      {P::RepoLocal, H::Macos, full_host(), logical, std::nullopt,
       "repo_local requires an explicit repo-local base root"},
      {P::MobileNative, H::Ios, {}, logical, mobile, ""},
      {P::MobileNative, H::Android, {}, logical, mobile, ""},
      {P::MobileNative, H::Android, {}, repo, std::nullopt,
       "mobile_native requires explicit logical roots"},
      {P::MobileNative, H::Macos, {}, logical, std::nullopt,
       "mobile_native is not supported on macos"},
      {P::MobileNative, H::Windows, {}, logical, std::nullopt,
       "mobile_native is not supported on windows"},
  };
  for (const RootsCase& c : cases) {
    const FenwoldPathResolver resolver{c.host, c.platform};
    const auto roots = resolver.resolve(c.profile, c.overrides);
    // Names the row in a failure, such as `repo_local on ios`, since all rows share the same
    // assertions.
    const std::string label = std::string(to_text(c.profile)) + " on " +
                              std::string(to_text(c.platform));
    if (c.roots) {
      // The streamed text is evaluated only when the assertion fails, so error() is not called on
      // a result that holds a value. A failed ASSERT also leaves the test, which keeps the next
      // line from reading an absent value.
      ASSERT_TRUE(roots.has_value()) << label << ": " << roots.error().message();
      EXPECT_EQ(*roots, *c.roots) << label;
    } else {
      ASSERT_FALSE(roots.has_value()) << label;
      EXPECT_EQ(roots.error().message(), c.error) << label;
    }
  }
}

TEST(FenwoldRuntimeNamespace, KeepsTheNameAndRefusesAnythingButOneComponent) {
  // Spaces and dots are kept as part of the name: ` cli ` must come back with its spaces, and
  // `...` is an ordinary name, unlike `.` and `..`.
  const std::string accepted[] = {"cli", " cli ", "...", "a.b"};
  for (const std::string& name : accepted) {
    const auto space = FenwoldRuntimeNamespace::make(FenwoldRuntimeNamespaceKind::Apps, name);
    ASSERT_TRUE(space.has_value()) << name;
    EXPECT_EQ(space->name(), name);
    EXPECT_EQ(space->relative_path(), std::filesystem::path("apps") / name);
  }
  // Both separators are refused whatever the host. ` .. ` is refused although ` cli ` is accepted,
  // so surrounding spaces do not hide a parent reference, and the message still quotes the name
  // untrimmed.
  const std::string refused[] = {"", "   ", ".", "..", "a/b", "a\\b", " .. "};
  for (const std::string& name : refused) {
    const auto space = FenwoldRuntimeNamespace::make(FenwoldRuntimeNamespaceKind::Shared, name);
    ASSERT_FALSE(space.has_value()) << name;
    EXPECT_EQ(space.error().message(),
              "runtime namespace `" + name + "` must be one non-empty path component");
  }
}

TEST(FenwoldPaths, NamespacedJoinsKindAndNameOntoEveryRoot) {
  const FenwoldPathResolver resolver{{.home = "/h"}, H::Macos};
  const auto roots = resolver.resolve(P::InteractiveUser, {});
  ASSERT_TRUE(roots.has_value());
  const auto app = FenwoldRuntimeNamespace::make(FenwoldRuntimeNamespaceKind::Apps, "cli");
  ASSERT_TRUE(app.has_value());
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(roots->namespaced(*app),
            (FenwoldPaths{"/h/.fenwold/config/apps/cli", "/h/.fenwold/data/apps/cli",
                          "/h/.fenwold/cache/apps/cli", "/h/.fenwold/logs/apps/cli",
                          "/h/.fenwold/run/apps/cli", "/h/.fenwold/secrets/apps/cli"}));
}

TEST(DefaultSharedIdentityPath, IsDefaultJsonInTheSharedIdentitiesSecrets) {
  const FenwoldPathResolver resolver{{.home = "/h"}, H::Macos};
  const auto path = default_shared_identity_path(resolver, P::InteractiveUser, {});
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, "/h/.fenwold/secrets/shared/identities/default.json");
  // An empty host makes resolution fail, and the message must come through unchanged from the
  // resolver.
  const auto missing = default_shared_identity_path(FenwoldPathResolver{{}, H::Linux},
                                                    P::InteractiveUser, {});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(), "interactive_user on linux requires a home directory");
}

TEST(FenwoldRuntimePathSelection, ParsesExactlyAndGivesOverridesOnlyToRepoLocal) {
  // The loop variable is a std::string so that `+` can build the expected message from it. The
  // rows cover wrong case, a leading space and empty text, none of which is corrected.
  for (const std::string text : {"Repo_Local", " repo_local", ""}) {
    const auto parsed = parse_profile_value(text);
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error().message(),
              "profile must be `interactive_user`, `service_host`, `repo_local`, or "
              "`mobile_native`; found `" + text + "`");
  }
  const auto interactive =
      FenwoldRuntimePathSelection::from_profile_value("interactive_user", "/r");
  ASSERT_TRUE(interactive.has_value());
  EXPECT_EQ(interactive->profile_source, "caller");
  // The selection remembers the root and its source even though this profile has no use for it;
  // the root is dropped only in the overrides checked below.
  EXPECT_EQ(interactive->repo_local_root_source, "caller");
  const auto empty = interactive->caller_overrides();
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->repo_local_root.has_value());

  // The same root with RepoLocal is passed on, which shows that the profile alone makes the
  // difference.
  const auto repo = FenwoldRuntimePathSelection::caller(P::RepoLocal, "/r").caller_overrides();
  ASSERT_TRUE(repo.has_value());
  EXPECT_EQ(repo->repo_local_root, std::filesystem::path("/r"));

  // Building the selection without a root succeeds; the failure appears only when the overrides
  // are requested.
  const auto missing =
      FenwoldRuntimePathSelection::caller(P::RepoLocal, std::nullopt).caller_overrides();
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(),
            "caller_repo_local_root must be set when caller_profile=repo_local");
}

}  // namespace
}  // namespace fenwold_runtime_paths
