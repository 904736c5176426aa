/*
 * Checks which artifact a request resolves to and which error it gets when it can't. builtin()
 * gives a resolver for the contract as it stands, while with() parses the contract plus extra
 * tables, often made by row(), to reach cases the built-in rows don't offer. Results are compared
 * as whole records, file names or full messages, so a change to a message template or to the
 * naming scheme shows up here.
 */
#include "fenwold_runtime_distribution/resolver.hpp"

#include <string>

#include <gtest/gtest.h>

namespace fenwold_runtime_distribution::resolve {
namespace {

using Kind = FenwoldRuntimeDistributionError::Kind;

// If the built-in text fails to parse, value() throws and the calling test fails at once.
FenwoldRuntimeDistributionResolver builtin() {
  return FenwoldRuntimeDistributionResolver::parse_str(DISTRIBUTION_CONTRACT_TOML).value();
}

// The contract text ends inside the pemb row, so appended text must start with a header of its
// own; a bare key would join that row. New adapters, sets and targets can be added this late
// because TOML lets a table such as [targets.x] stand anywhere.
FenwoldRuntimeDistributionResolver with(std::string_view appended) {
  auto parsed = FenwoldRuntimeDistributionResolver::parse_str(
      std::string(DISTRIBUTION_CONTRACT_TOML) + std::string(appended));
  EXPECT_TRUE(parsed.has_value()) << parsed.error().message();
  return std::move(*parsed);
}

// A runtime row with the given adapter and target set, appended after the
// built-in rows.
std::string row(std::string_view id, std::string_view adapter, std::string_view target_set) {
  // Leaves out binary_name and notes, which are optional, and uses the id as release unit, so the
  // id also starts the expected file names.
  std::string text = "\n[[runtime]]\nid = \"" + std::string(id) +
                     "\"\ndistribution_state = \"active\"\nrelease_unit = \"" + std::string(id) +
                     "\"\npackage_name = \"p\"\nartifact_adapter = \"" + std::string(adapter) +
                     "\"\n";
  // An empty argument leaves the key out altogether. Writing target_set = "" would instead name a
  // set the contract lacks and give UnsupportedOsArch, not MissingTargetSet.
  if (!target_set.empty()) {
    text += "target_set = \"" + std::string(target_set) + "\"\n";
  }
  return text + "default_channel = \"stable\"\nhuman_installable = true\n";
}

// Follows one request through to the full record: macos and arm64 pick aarch64-apple-darwin, the
// fourth target of server_default, whose tar.gz is looked up as tar_gz and gives the extension
// .tar.gz.
TEST(ArtifactResolver, TheDaemonOnMacosArm) {
  const auto artifact = builtin().resolve_artifact(
      {.runtime_id = "fenwoldd", .os = "macos", .arch = "arm64", .version = "0.0.0",
       .channel = "stable"});
  ASSERT_TRUE(artifact.has_value()) << artifact.error().message();
  const ResolvedRuntimeArtifact expected{
      .runtime_id = "fenwoldd",
      .release_unit = "fenwoldd",
      .package_name = "fenwoldd",
      .binary_name = "fenwoldd",
      .artifact_adapter = "native_binary_archive",
      .channel = "stable",
      .version = "0.0.0",
      .target = "aarch64-apple-darwin",
      .os = "macos",
      .arch = "arm64",
      .archive_format = "tar.gz",
      .archive_extension = ".tar.gz",
      .artifact_file_name = "fenwoldd-0.0.0-aarch64-apple-darwin.tar.gz",
  };
  // Compares the whole record, so a wrong value in a single member is enough to fail.
  EXPECT_EQ(*artifact, expected);
}

// Every installable row of the built-in contract on each of its targets.
TEST(ArtifactResolver, EachInstallableRowResolvesItsTargets) {
  const struct {
    std::string_view runtime_id;
    std::string_view os;
    std::string_view arch;
    std::string target;
    std::string file_name;
  } cases[] = {
      {"fenwoldd", "linux", "amd64", "x86_64-unknown-linux-gnu",
       "fenwoldd-1.2.3-x86_64-unknown-linux-gnu.tar.gz"},
      {"fenwoldd", "linux", "arm64", "aarch64-unknown-linux-gnu",
       "fenwoldd-1.2.3-aarch64-unknown-linux-gnu.tar.gz"},
      {"fenwoldd", "macos", "amd64", "x86_64-apple-darwin",
       "fenwoldd-1.2.3-x86_64-apple-darwin.tar.gz"},
      {"cli", "linux", "amd64", "x86_64-unknown-linux-gnu",
       "cli-1.2.3-x86_64-unknown-linux-gnu.tar.gz"},
      {"sirl", "macos", "arm64", "aarch64-apple-darwin", "sirl-1.2.3-aarch64-apple-darwin.tar.gz"},
      {"ulvo", "linux", "arm64", "aarch64-unknown-linux-gnu",
       "ulvo-1.2.3-aarch64-unknown-linux-gnu.tar.gz"},
      {"brisolt-app-desktop", "macos", "arm64", "aarch64-apple-darwin",
       "brisolt-app-desktop-1.2.3-aarch64-apple-darwin.tar.gz"},
  };
  // One resolver serves all the cases, as resolve_artifact is const and a request leaves nothing
  // behind for the next.
  const auto resolver = builtin();
  for (const auto& row : cases) {
    SCOPED_TRACE(row.file_name);
    // No channel is given, so the "stable" expected below comes from the row's default_channel.
    const auto artifact = resolver.resolve_artifact(
        {.runtime_id = row.runtime_id, .os = row.os, .arch = row.arch, .version = "1.2.3"});
    ASSERT_TRUE(artifact.has_value()) << artifact.error().message();
    EXPECT_EQ(artifact->target, row.target);
    EXPECT_EQ(artifact->channel, "stable");
    EXPECT_EQ(artifact->archive_format, "tar.gz");
    EXPECT_EQ(artifact->artifact_file_name, row.file_name);
  }
}

// Pins both the kind and the exact message of each refusal that the unaltered contract can show.
TEST(ArtifactResolver, RefusalsOfTheBuiltInContract) {
  // Some cases fix the order of the checks: pemb is asked for with the undefined channel "beta"
  // and still reports that it isn't installable, because that is tested first. "nightly" and
  // "beta" separate a defined but inactive channel from an undefined one, and "Fenwoldd" shows
  // that ids are case-sensitive.
  const struct {
    std::string_view runtime_id;
    std::string_view os;
    std::string_view arch;
    std::optional<std::string_view> channel;
    Kind kind;
    std::string message;
  } cases[] = {
      {"fenwoldd", "windows", "amd64", std::nullopt, Kind::UnsupportedOsArch,
       "runtime `fenwoldd` does not support os `windows` arch `amd64`"},
      {"pemb", "macos", "arm64", "beta", Kind::RuntimeNotInstallable,
       "runtime `pemb` is not installable through the local runtime distribution contract"},
      {"brisolt-app-ios", "macos", "arm64", std::nullopt, Kind::RuntimeNotInstallable,
       "runtime `brisolt-app-ios` is not installable through the local runtime distribution "
       "contract"},
      {"brisolt-app-android", "linux", "arm64", std::nullopt, Kind::RuntimeNotInstallable,
       "runtime `brisolt-app-android` is not installable through the local runtime "
       "distribution contract"},
      {"brisolt-app-web", "linux", "amd64", std::nullopt, Kind::RuntimeNotInstallable,
       "runtime `brisolt-app-web` is not installable through the local runtime distribution "
       "contract"},
      {"fenwoldd", "macos", "arm64", "nightly", Kind::ChannelNotActive,
       "channel `nightly` is defined but not active in the runtime distribution contract"},
      {"fenwoldd", "macos", "arm64", "beta", Kind::ChannelNotDefined,
       "channel `beta` is not defined in the runtime distribution contract"},
      {"foo", "macos", "arm64", std::nullopt, Kind::RuntimeNotFound,
       "runtime `foo` not found in distribution contract"},
      {"Fenwoldd", "macos", "arm64", std::nullopt, Kind::RuntimeNotFound,
       "runtime `Fenwoldd` not found in distribution contract"},
  };
  const auto resolver = builtin();
  for (const auto& row : cases) {
    SCOPED_TRACE(row.message);
    const auto artifact = resolver.resolve_artifact({.runtime_id = row.runtime_id,
                                                     .os = row.os,
                                                     .arch = row.arch,
                                                     .version = "1",
                                                     .channel = row.channel});
    // ASSERT, because reading error() needs a result that failed.
    ASSERT_FALSE(artifact.has_value());
    EXPECT_EQ(artifact.error().kind(), row.kind);
    EXPECT_EQ(artifact.error().message(), row.message);
  }
}

// Reaches the failures and fallbacks that need a row, adapter, set or target not found in the
// built-in contract. Each case asks for amd64 and version 1.
TEST(ArtifactResolver, AlteredContracts) {
  // Has exactly one format, so a target without its own, such as linux-64, takes zip from here and
  // gives x-1-linux-64.zip.
  const std::string single_format_adapter =
      "\n[artifact_adapters.single]\nkind = \"k\"\nsupported_archive_formats = [\"zip\"]\n"
      "layout = \"l\"\n";
  // Has no format list, which reads as empty, so there is nothing to fall back on.
  const std::string empty_adapter =
      "\n[artifact_adapters.none]\nkind = \"k\"\nlayout = \"l\"\n";
  const std::string formatless_set =
      "\n[target_sets.formatless]\ntargets = [\"linux-64\"]\n";
  // The unknown name comes before linux-64, so the search meets it first and fails. In the set
  // below the match comes first and the search ends before reaching "nowhere".
  const std::string unknown_first =
      "\n[target_sets.unknown_first]\ntargets = [\"nowhere\", \"linux-64\"]\n";
  const std::string unknown_after =
      "\n[target_sets.unknown_after]\ntargets = [\"x86_64-unknown-linux-gnu\", \"nowhere\"]\n";
  // Brings a windows target, which the built-in targets lack, with its own format zip. The
  // adapter's list of two formats then doesn't matter.
  const std::string zip_target =
      "\n[target_sets.zipped]\ntargets = [\"zipped\"]\n[targets.zipped]\nos = \"windows\"\n"
      "arch = \"amd64\"\narchive_format = \"zip\"\n";
  // "tar.rar" is looked up as tar_rar, which archive_formats lacks. The expected message keeps the
  // dotted spelling and names the target, not the runtime.
  const std::string rar_target =
      "\n[target_sets.rar]\ntargets = [\"rar\"]\n[targets.rar]\nos = \"linux\"\n"
      "arch = \"amd64\"\narchive_format = \"tar.rar\"\n";
  // The first case has two faults and must report the missing target set, which is checked before
  // the adapter. The last appends a second fenwoldd row without a target set; had it been chosen,
  // the request would fail, so the file name proves that the first row was used.
  const struct {
    const char* name;
    std::string appended;
    std::string_view runtime_id;
    std::string_view os;
    std::string result;  // the file name, or the error message
  } cases[] = {
      {"no target set, even with an unknown adapter", row("x", "nowhere", ""), "x", "linux",
       "runtime `x` has no target set in the distribution contract"},
      {"an unknown adapter", row("x", "nowhere", "server_default"), "x", "linux",
       "runtime `x` references unknown artifact adapter `nowhere`"},
      {"a target set the contract lacks", row("x", "native_binary_archive", "absent_set"), "x",
       "linux", "runtime `x` does not support os `linux` arch `amd64`"},
      {"an unknown target before the match",
       unknown_first + row("x", "native_binary_archive", "unknown_first"), "x", "linux",
       "target set `unknown_first` for runtime `x` references unknown target `nowhere`"},
      {"an unknown target after the match",
       unknown_after + row("x", "native_binary_archive", "unknown_after"), "x", "linux",
       "x-1-x86_64-unknown-linux-gnu.tar.gz"},
      {"no target format and one adapter format",
       single_format_adapter + formatless_set + row("x", "single", "formatless"), "x", "linux",
       "x-1-linux-64.zip"},
      {"no target format and two adapter formats",
       formatless_set + row("x", "native_binary_archive", "formatless"), "x", "linux",
       "target `linux-64` for runtime `x` does not define an archive format"},
      {"no target format and no adapter format",
       empty_adapter + formatless_set + row("x", "none", "formatless"), "x", "linux",
       "target `linux-64` for runtime `x` does not define an archive format"},
      {"a zip target", zip_target + row("x", "native_binary_archive", "zipped"), "x", "windows",
       "x-1-zipped.zip"},
      {"a format the contract lacks", rar_target + row("x", "native_binary_archive", "rar"), "x",
       "linux", "target `rar` references unknown archive format `tar.rar`"},
      {"two rows with one id: the first counts", row("fenwoldd", "nowhere", ""), "fenwoldd",
       "linux", "fenwoldd-1-x86_64-unknown-linux-gnu.tar.gz"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Parses a contract of its own for each case, so additions such as the row "x" can be reused
    // without clashing. The resolver is a temporary, but the artifact is returned by value and
    // outlasts it.
    const auto artifact = with(test.appended).resolve_artifact(
        {.runtime_id = test.runtime_id, .os = test.os, .arch = "amd64", .version = "1"});
    // One string covers both outcomes: a case that should fail but resolves shows its file name
    // against the expected message, and the other way round. EXPECT lets the remaining cases run.
    EXPECT_EQ(artifact ? artifact->artifact_file_name : artifact.error().message(), test.result);
  }
}

// row() writes no binary_name, and the missing value must pass through as an unset optional
// without stopping the resolve, since the file name is built from the release unit.
TEST(ArtifactResolver, ARowWithoutABinaryNameResolvesWithoutOne) {
  const auto artifact = with(row("bare", "native_binary_archive", "server_default"))
                            .resolve_artifact({.runtime_id = "bare", .os = "linux",
                                               .arch = "amd64", .version = "2"});
  ASSERT_TRUE(artifact.has_value()) << artifact.error().message();
  EXPECT_FALSE(artifact->binary_name.has_value());
}

}  // namespace
}  // namespace fenwold_runtime_distribution::resolve
