/*
 * Checks how contract text becomes records, and which text parse_str refuses. One test compares
 * the built-in text with the expected values, and the others parse altered copies made by edited()
 * or small documents built on minimal_root. Accepted documents are judged by the records they
 * give, refused ones by error kind and message. Nothing here resolves an artifact, so names that
 * point nowhere are still accepted.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_runtime_distribution/resolver.hpp"

namespace fenwold_runtime_distribution::resolve {
namespace {

using Kind = FenwoldRuntimeDistributionError::Kind;
using Strings = std::vector<std::string>;

// The built-in text with `from` replaced by `to`; `from` must be there.
std::string edited(std::string_view from, std::string_view to) {
  // Works on a copy, so the built-in text stays the same for the other cases.
  std::string text(DISTRIBUTION_CONTRACT_TOML);
  const auto at = text.find(from);
  // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void. The
  // check below then keeps replace from being called with npos, which would throw.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) {
    // Only the first occurrence changes. Removing "human_installable = true\n" thus affects the
    // cli row alone, and the format list ["tar.gz", "zip"] is that of native_binary_archive.
    text.replace(at, from.size(), to);
  }
  return text;
}

// Returns the keys in the map's own iteration order, so a comparison checks that no key is missing
// and that none is extra.
Strings keys_of(const auto& map) {
  Strings keys;
  for (const auto& [key, value] : map) {
    keys.push_back(key);
  }
  return keys;
}

// Ends inside [family] and leaves out the required channels table on purpose. Callers add
// "[channels]\n" for a document that parses, or use it bare to provoke the missing field error.
// Any plain key appended directly would land in family.
const std::string_view minimal_root =
    "schema = \"fenwold-runtime-distribution\"\nschema_version = 1\nowner_doc = \"d\"\n"
    "runtime_registry = \"r\"\n[family]\nid = \"f\"\ncanonical_installer_engine = \"e\"\n"
    "human_install_facade = \"h\"\ntooling_consumption = \"t\"\n"
    "independent_runtime_versions = true\nversion_resolution = \"v\"\n"
    "artifact_verification_required = false\n";

// A change to the built-in contract usually has to be repeated here, since keys, lists and runtime
// rows are compared with fixed values.
TEST(DistributionContract, TheBuiltInTextReadsIntoEveryRecord) {
  // The resolver tests append tables straight after this text, and a header has to begin on a line
  // of its own.
  EXPECT_EQ(DISTRIBUTION_CONTRACT_TOML.back(), '\n');
  const auto resolver = FenwoldRuntimeDistributionResolver::parse_str(DISTRIBUTION_CONTRACT_TOML);
  // ASSERT, because the code after it dereferences the result.
  ASSERT_TRUE(resolver.has_value()) << resolver.error().message();
  const auto& contract = resolver->contract();
  EXPECT_EQ(contract.schema, "fenwold-runtime-distribution");
  EXPECT_EQ(contract.schema_version, 1u);
  EXPECT_EQ(contract.runtime_registry, "registry.toml");
  EXPECT_EQ(contract.family.id, "fenwold-runtime-family");
  EXPECT_EQ(contract.family.version_resolution, "runtime_scoped_channel_latest");
  EXPECT_TRUE(contract.family.independent_runtime_versions);
  EXPECT_TRUE(contract.family.artifact_verification_required);
  EXPECT_EQ(contract.channels.active, Strings{"stable"});
  EXPECT_EQ(contract.channels.defined, (Strings{"stable", "candidate", "nightly"}));

  // The expected keys are sorted, as the map iterates them, and not in document order:
  // native_binary_archive stands first in the text but last here.
  EXPECT_EQ(keys_of(contract.artifact_adapters),
            (Strings{"browser_static_delivery", "desktop_bundle", "mobile_store_package",
                     "mojo_workspace_archive", "native_binary_archive"}));
  EXPECT_EQ(contract.artifact_adapters.at("desktop_bundle").supported_archive_formats,
            (Strings{"tar.gz", "zip", "dmg"}));
  EXPECT_TRUE(
      contract.artifact_adapters.at("mobile_store_package").supported_archive_formats.empty());
  EXPECT_EQ(contract.artifact_adapters.at("native_binary_archive").layout,
            "single_binary_plus_supporting_files");
  EXPECT_EQ(keys_of(contract.archive_formats), (Strings{"dmg", "tar_gz", "zip"}));
  EXPECT_EQ(contract.archive_formats.at("tar_gz").extension, ".tar.gz");
  EXPECT_EQ(contract.archive_formats.at("tar_gz").platforms, (Strings{"linux", "macos"}));
  EXPECT_EQ(keys_of(contract.target_sets),
            (Strings{"cli_default", "desktop_default", "mojo_workspace_default",
                     "server_default"}));
  EXPECT_EQ(contract.target_sets.at("server_default").targets,
            (Strings{"x86_64-unknown-linux-gnu", "aarch64-unknown-linux-gnu",
                     "x86_64-apple-darwin", "aarch64-apple-darwin"}));
  EXPECT_EQ(contract.target_sets.at("mojo_workspace_default").targets,
            (Strings{"osx-arm64", "linux-64"}));
  EXPECT_EQ(contract.targets.size(), 6u);
  EXPECT_EQ(contract.targets.at("aarch64-apple-darwin").archive_format, "tar.gz");
  // The two Mojo targets carry no format of their own, so the optional stays unset instead of
  // becoming an empty string.
  EXPECT_FALSE(contract.targets.at("osx-arm64").archive_format.has_value());
  EXPECT_FALSE(contract.targets.at("linux-64").archive_format.has_value());

  // id, state, release unit, package, binary, adapter, target set, installable.
  const struct {
    // The rows stand in document order and are matched by index, so moving a [[runtime]] table
    // fails the test. The release unit has no column because it equals the id in each row.
    const char* id;
    const char* state;
    const char* package;
    // nullopt means the key must be absent from the row, which differs from an empty string; the
    // same goes for target_set.
    std::optional<std::string> binary;
    const char* adapter;
    std::optional<std::string> target_set;
    bool installable;
  } rows[] = {
      {"cli", "active", "fenwold_cli", "fenwold", "native_binary_archive", "cli_default", true},
      {"sirl", "active", "sirl", "sirl", "native_binary_archive", "server_default", true},
      {"fenwoldd", "active", "fenwoldd", "fenwoldd", "native_binary_archive", "server_default",
       true},
      {"ulvo", "active", "ulvo", "ulvo", "native_binary_archive", "server_default", true},
      {"brisolt-app-desktop", "defined", "fenwold_app", "fenwold_app", "desktop_bundle",
       "desktop_default", true},
      {"brisolt-app-ios", "external_platform_managed", "fenwold_app_ios", std::nullopt,
       "mobile_store_package", std::nullopt, false},
      {"brisolt-app-android", "external_platform_managed", "fenwold_app_android", std::nullopt,
       "mobile_store_package", std::nullopt, false},
      {"brisolt-app-web", "delivery_plane_managed", "fenwold_app_web", std::nullopt,
       "browser_static_delivery", std::nullopt, false},
      {"pemb", "bootstrap_only", "pemb", "pemb", "mojo_workspace_archive",
       "mojo_workspace_default", false},
  };
  // Stops the test on a count mismatch, since the loop below indexes both lists with the same
  // number.
  ASSERT_EQ(contract.runtime.size(), std::size(rows));
  for (std::size_t index = 0; index < std::size(rows); ++index) {
    const auto& row = contract.runtime[index];
    const auto& expected = rows[index];
    SCOPED_TRACE(expected.id);
    EXPECT_EQ(row.id, expected.id);
    EXPECT_EQ(row.release_unit, expected.id);
    EXPECT_EQ(row.distribution_state, expected.state);
    EXPECT_EQ(row.package_name, expected.package);
    EXPECT_EQ(row.binary_name, expected.binary);
    EXPECT_EQ(row.artifact_adapter, expected.adapter);
    EXPECT_EQ(row.target_set, expected.target_set);
    EXPECT_EQ(row.default_channel, "stable");
    EXPECT_EQ(row.human_installable, expected.installable);
    // Only presence is checked for the notes, so their wording can change freely, apart from the
    // one compared after the loop.
    EXPECT_TRUE(row.notes.has_value() && !row.notes->empty());
  }
  EXPECT_EQ(contract.runtime[2].notes, "first-wave managed provider example");
}

// Each case changes one thing that the reader must tolerate, and its check looks at the record the
// change could have disturbed.
TEST(DistributionContract, AlteredDocumentsThatStillRead) {
  using Contract = model::FenwoldRuntimeDistributionContract;
  // The insert before [family] adds one unknown key at the root and one inside the table. The
  // schema_version case uses 4294967295, the largest u32, and passes because parse_str compares
  // only the schema name, not the version. The "nowhere" case passes because adapter names are
  // followed only during resolving; runtime[4] is the desktop row.
  const struct {
    const char* name;
    std::string text;
    std::function<void(const Contract&)> check;
  } cases[] = {
      {"only the required root entries", std::string(minimal_root) + "[channels]\n",
       [](const Contract& c) {
         EXPECT_TRUE(c.channels.active.empty() && c.channels.defined.empty());
         EXPECT_TRUE(c.artifact_adapters.empty() && c.archive_formats.empty() &&
                     c.target_sets.empty() && c.targets.empty() && c.runtime.empty());
       }},
      {"unknown keys at every level",
       edited("[family]\n", "later = 1\n[family]\nlater = [1]\n"),
       [](const Contract& c) { EXPECT_EQ(c.family.id, "fenwold-runtime-family"); }},
      {"an unknown key in a runtime row",
       edited("id = \"cli\"\n", "id = \"cli\"\nlater = { x = 1 }\n"),
       [](const Contract& c) { EXPECT_EQ(c.runtime[0].binary_name, "fenwold"); }},
      {"schema_version at the u32 maximum",
       edited("schema_version = 1", "schema_version = 4294967295"),
       [](const Contract& c) { EXPECT_EQ(c.schema_version, 4294967295u); }},
      {"an adapter without its format list",
       edited("supported_archive_formats = [\"tar.gz\", \"zip\"]\n", ""),
       [](const Contract& c) {
         EXPECT_TRUE(
             c.artifact_adapters.at("native_binary_archive").supported_archive_formats.empty());
       }},
      {"a row naming an adapter the document lacks",
       edited("artifact_adapter = \"desktop_bundle\"", "artifact_adapter = \"nowhere\""),
       [](const Contract& c) { EXPECT_EQ(c.runtime[4].artifact_adapter, "nowhere"); }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const auto resolver = FenwoldRuntimeDistributionResolver::parse_str(row.text);
    // ASSERT leaves the whole test, so cases after a document that fails to parse don't run. The
    // check needs a contract to look at.
    ASSERT_TRUE(resolver.has_value()) << resolver.error().message();
    row.check(resolver->contract());
  }
}

// The same target is written as a table with a header, as an inline table and as an array. The
// array has no keys, so its values must follow the order os, arch, archive_format from the
// TargetSpec schema.
TEST(DistributionContract, ATargetReadsTheSameInEachForm) {
  const std::string forms[] = {
      "[targets.t]\nos = \"linux\"\narch = \"arm64\"\narchive_format = \"zip\"\n",
      "[targets]\nt = { os = \"linux\", arch = \"arm64\", archive_format = \"zip\" }\n",
      "[targets]\nt = [\"linux\", \"arm64\", \"zip\"]\n",
  };
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    // Each form opens with its own header, which closes the empty channels table before it.
    const auto resolver = FenwoldRuntimeDistributionResolver::parse_str(
        std::string(minimal_root) + "[channels]\n" + form);
    ASSERT_TRUE(resolver.has_value()) << resolver.error().message();
    const auto& target = resolver->contract().targets.at("t");
    EXPECT_EQ(target.os, "linux");
    EXPECT_EQ(target.arch, "arm64");
    EXPECT_EQ(target.archive_format, "zip");
  }
}

// All but the last case fail while the record is being read and give ContractParse. The last is
// well formed and fails only at the comparison of the schema name.
TEST(DistributionContract, AlteredDocumentsThatFail) {
  // Ends with [targets] open, so a case can add a target "t" as a single line.
  const std::string with_targets = std::string(minimal_root) + "[channels]\n[targets]\n";
  // 4294967296 is one more than a u32 holds, and 1.0 and "1" are refused rather than converted.
  // Cutting the text at runtime_registry also drops schema, schema_version and owner_doc; the
  // message is expected to name schema, the first listed. The array of two values fails although
  // archive_format is optional, because the array form needs all three places filled.
  const struct {
    const char* name;
    std::string text;
    Kind kind;
    std::string message_part;
  } cases[] = {
      {"not TOML", "schema =", Kind::ContractParse,
       "parse runtime distribution contract: TOML parse error"},
      {"no channels", std::string(minimal_root), Kind::ContractParse, "missing field `channels`"},
      {"schema and owner_doc missing",
       std::string(DISTRIBUTION_CONTRACT_TOML)
           .substr(std::string(DISTRIBUTION_CONTRACT_TOML).find("runtime_registry")),
       Kind::ContractParse, "missing field `schema`"},
      {"schema_version above u32", edited("schema_version = 1", "schema_version = 4294967296"),
       Kind::ContractParse, "invalid value: integer `4294967296`, expected u32"},
      {"schema_version -1", edited("schema_version = 1", "schema_version = -1"),
       Kind::ContractParse, "invalid value: integer `-1`, expected u32"},
      {"schema_version 1.0", edited("schema_version = 1", "schema_version = 1.0"),
       Kind::ContractParse, "expected u32"},
      {"schema_version \"1\"", edited("schema_version = 1", "schema_version = \"1\""),
       Kind::ContractParse, "expected u32"},
      {"a row without human_installable",
       edited("human_installable = true\n", ""), Kind::ContractParse,
       "missing field `human_installable`"},
      {"a target as an array of two values",
       with_targets + "\"t\" = [\"linux\", \"amd64\"]\n", Kind::ContractParse,
       "invalid length 2, expected struct TargetSpec with 3 elements"},
      {"a target as a string", with_targets + "\"t\" = \"linux\"\n", Kind::ContractParse,
       "expected struct TargetSpec"},
      {"another schema",
       edited("\"fenwold-runtime-distribution\"", "\"fenwold-runtime-management\""),
       Kind::SchemaMismatch,
       "runtime distribution schema `fenwold-runtime-management` does not match "
       "`fenwold-runtime-distribution`"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const auto resolver = FenwoldRuntimeDistributionResolver::parse_str(row.text);
    ASSERT_FALSE(resolver.has_value());
    EXPECT_EQ(resolver.error().kind(), row.kind);
    // Looks for a part of the message only, since the reader may put other text around it; the
    // kind is compared exactly.
    EXPECT_NE(resolver.error().message().find(row.message_part), std::string::npos)
        << resolver.error().message();
  }
}

}  // namespace
}  // namespace fenwold_runtime_distribution::resolve
