/*
 * Checks how the management contract text is parsed and which documents the parser refuses. Nearly
 * all the inputs derive from the built-in text: small helpers cut, swap or insert a piece of it,
 * so a row differs from a working document in one known way. The results are either a contract
 * whose fields are compared, or an error whose kind and message are compared. The constants near
 * the top repeat whole pieces of the built-in text, so a change to that text can break rows here
 * that seem unrelated to it. One test pins the values as shipped, one covers variations that must
 * still read, and one covers variations that must fail.
 */
#include "fenwold_runtime_manager/contract_parser.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fenwold_runtime_manager {
namespace {

using Kind = FenwoldRuntimeManagerError::Kind;
using Strings = std::vector<std::string>;

// The built-in text with `from` replaced by `to`; `from` must be there.
std::string edited(std::string_view from, std::string_view to) {
  // Works on a copy, so the shared built-in text stays as it is for the next row.
  std::string text(MANAGEMENT_CONTRACT_TOML);
  // Finds the first match alone. A fragment that occurs more than once is changed at its earliest
  // place, so `from` has to be long enough to single out the line meant.
  const auto at = text.find(from);
  // The check has to be a non-fatal one: gtest's ASSERT macros return without a value, which a
  // function returning a string can't do. A stale fragment is therefore reported with its text,
  // and the row goes on with the unedited document.
  EXPECT_NE(at, std::string::npos) << from;
  // Without this guard a missing fragment would make `replace` throw std::out_of_range, since npos
  // lies beyond the end of the text.
  if (at != std::string::npos) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// `text` with every `from` replaced by `to`.
std::string replaced_all(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that itself holds `from` is not
  // replaced again. `from` must not be empty: an empty string matches at each position, and the
  // loop would never end. An empty `to` is fine and deletes the matches.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Takes any map whose entries split into a key and a value. The keys come out in the map's own
// iteration order, so comparing the result with a list checks the order as well as the set of
// keys.
std::vector<std::string> keys_of(const auto& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) {
    keys.push_back(key);
  }
  return keys;
}

// Must equal the built-in table byte for byte, because `edited` looks it up as one piece. The
// adjacent literals join without a gap, so the note is a single TOML line although it spans two
// literals here.
const std::string_view bootstrap_table =
    "[bootstrap.fenwoldd]\n"
    "runtime_id = \"fenwoldd\"\n"
    "management_mode = \"interactive_user_managed\"\n"
    "default_instance_id = \"local\"\n"
    "install_strategy = \"archive_unpack\"\n"
    "config_format = \"toml\"\n"
    "requires_bootstrap_secret = true\n"
    "requires_config_bootstrap = true\n"
    "requires_signer_provider = false\n"
    "health_surface = \"jsonrpc_status\"\n"
    "preferred_cli_binding = true\n"
    "notes = \"first-wave turnkey provider example; cli may bind to the managed instance "
    "when no explicit rpc override is set\"\n";

// The first ten values of the table above, in the order of its keys, for rows that write the entry
// as an array. An array is read by position, so swapping two values here would fill the wrong
// fields. The note comes eleventh and is added by each row, which lets a row leave it out or put
// another in its place.
const std::string_view bootstrap_values =
    "\"fenwoldd\", \"interactive_user_managed\", \"local\", \"archive_unpack\", \"toml\", "
    "true, true, false, \"jsonrpc_status\", true";
// Holds the TOML quotes as part of the text, so it can stand after `notes = ` or as an array
// element. Its words must match the built-in note, since two rows search for it there.
const std::string_view bootstrap_note =
    "\"first-wave turnkey provider example; cli may bind to the managed instance when no "
    "explicit rpc override is set\"";

// Also looked up as one piece, so the header, the four keys and their order must match the
// built-in text. The array rows list the same four values in this order.
const std::string_view defaults_table =
    "[defaults]\n"
    "instance_cardinality = \"single_default_instance\"\n"
    "managed_runtime_lookup = \"shared_instance_registry\"\n"
    "explicit_runtime_endpoint_overrides_precede_managed_instance_binding = true\n"
    "global_path_mutation_forbidden = true\n";

// Pins the shipped contract value by value. A deliberate change to the built-in text needs the
// matching change here, and perhaps in the fragments that the other two tests search for.
TEST(ManagementContract, TheBuiltInContractReadsWithItsValues) {
  const auto parsed = parse_contract_str(MANAGEMENT_CONTRACT_TOML);
  // Stops the test here on a parse error, since the reference taken next would otherwise point
  // into a result that holds no contract.
  ASSERT_TRUE(parsed.has_value()) << parsed.error().message();
  const auto& contract = *parsed;
  EXPECT_EQ(contract.schema, "fenwold-runtime-management");
  EXPECT_EQ(contract.schema_version, 1u);
  EXPECT_FALSE(contract.owner_doc.empty());
  EXPECT_EQ(contract.runtime_registry, "registry.toml");
  EXPECT_EQ(contract.distribution_contract, "distribution.toml");
  EXPECT_EQ(contract.capabilities_contract, "capabilities.toml");
  EXPECT_EQ(contract.defaults.instance_cardinality, "single_default_instance");
  EXPECT_EQ(contract.defaults.managed_runtime_lookup, "shared_instance_registry");
  EXPECT_TRUE(
      contract.defaults.explicit_runtime_endpoint_overrides_precede_managed_instance_binding);
  EXPECT_TRUE(contract.defaults.global_path_mutation_forbidden);
  EXPECT_EQ(contract.management_clients.active, Strings{"cli"});
  EXPECT_EQ(contract.management_clients.defined, Strings{"brisolt-app-desktop"});
  EXPECT_TRUE(contract.management_clients.bootstrap_only.empty());
  EXPECT_EQ(contract.managed_runtime_targets.active, Strings{"fenwoldd"});
  // Lists of several words stand in parentheses because the preprocessor would split the macro's
  // arguments at the commas between the braces. One-word lists have no such comma and go without.
  EXPECT_EQ(contract.managed_runtime_targets.defined, (Strings{"sirl", "ulvo"}));
  EXPECT_EQ(contract.managed_runtime_targets.bootstrap_only, Strings{"pemb"});
  EXPECT_EQ(contract.lifecycle.actions,
            (Strings{"install", "uninstall", "start", "stop", "restart", "status", "logs",
                     "config_show", "config_set"}));
  EXPECT_EQ(contract.lifecycle.destructive_actions, Strings{"uninstall"});
  EXPECT_EQ(contract.lifecycle.health_states,
            (Strings{"not_installed", "stopped", "starting", "running", "degraded", "failed"}));
  EXPECT_EQ(contract.instance_metadata.required_fields,
            (Strings{"runtime_id", "instance_id", "management_mode", "install_state",
                     "binary_path", "config_path", "logs_path", "run_path",
                     "installed_version"}));
  EXPECT_EQ(contract.instance_metadata.optional_fields,
            (Strings{"health_endpoint", "secret_material_ref", "last_started_at",
                     "last_stopped_at", "notes"}));

  // Both modes are present whatever their state: one is active and the other is merely defined,
  // and the parser keeps the two alike.
  EXPECT_EQ(keys_of(contract.mode), (Strings{"interactive_user_managed", "service_host_managed"}));
  const auto& interactive = contract.mode.at("interactive_user_managed");
  EXPECT_EQ(interactive.contract_state, "active");
  EXPECT_EQ(interactive.platforms, (Strings{"linux", "macos", "windows"}));
  EXPECT_EQ(interactive.supported_profiles, (Strings{"interactive_user", "repo_local"}));
  EXPECT_FALSE(interactive.service_manager_integration);
  EXPECT_TRUE(interactive.uses_absolute_binary_paths);
  EXPECT_EQ(interactive.default_instance_cardinality, "single_default_instance");
  // Compares an optional with true, which holds just when the value is present and true. An absent
  // key would fail here rather than count as false.
  EXPECT_EQ(interactive.requires_explicit_pid_tracking, true);
  EXPECT_EQ(interactive.requires_explicit_log_tracking, true);
  const auto& service = contract.mode.at("service_host_managed");
  EXPECT_EQ(service.contract_state, "defined");
  EXPECT_EQ(service.supported_profiles, Strings{"service_host"});
  EXPECT_TRUE(service.service_manager_integration);
  // The service mode leaves both tracking keys out, and the parser keeps that apart from an
  // explicit false.
  EXPECT_FALSE(service.requires_explicit_pid_tracking.has_value());
  EXPECT_FALSE(service.requires_explicit_log_tracking.has_value());

  // One of the two modes has a path table. The parser accepts a mode without one, so code that
  // looks up paths by mode name has to expect a missing entry.
  EXPECT_EQ(keys_of(contract.paths), Strings{"interactive_user_managed"});
  const auto& paths = contract.paths.at("interactive_user_managed");
  EXPECT_EQ(paths.shared_namespace, "shared/runtime-manager");
  EXPECT_EQ(paths.instance_registry_root_class, "config");
  EXPECT_EQ(paths.instance_registry_rel, "shared/runtime-manager/instances.toml");
  EXPECT_EQ(paths.artifact_cache_root_class, "cache");
  EXPECT_EQ(paths.artifact_cache_rel, "shared/runtime-manager/artifacts");
  EXPECT_EQ(paths.install_root_rel, "shared/runtime-manager/installs");
  EXPECT_EQ(paths.state_root_rel, "shared/runtime-manager/state");
  EXPECT_EQ(paths.secrets_root_class, "secrets");
  EXPECT_EQ(paths.secrets_namespace_rel, "shared/runtime-manager");

  EXPECT_EQ(keys_of(contract.bootstrap), Strings{"fenwoldd"});
  const auto& daemon = contract.bootstrap.at("fenwoldd");
  EXPECT_EQ(daemon.runtime_id, "fenwoldd");
  EXPECT_EQ(daemon.management_mode, "interactive_user_managed");
  EXPECT_EQ(daemon.default_instance_id, "local");
  EXPECT_EQ(daemon.install_strategy, "archive_unpack");
  EXPECT_EQ(daemon.config_format, "toml");
  EXPECT_TRUE(daemon.requires_bootstrap_secret);
  EXPECT_TRUE(daemon.requires_config_bootstrap);
  EXPECT_FALSE(daemon.requires_signer_provider);
  EXPECT_EQ(daemon.health_surface, "jsonrpc_status");
  EXPECT_TRUE(daemon.preferred_cli_binding);
  // The note is optional, so this also proves that it is present.
  EXPECT_EQ(daemon.notes,
            "first-wave turnkey provider example; cli may bind to the managed instance when "
            "no explicit rpc override is set");
}

// Documents that read, each with a check of what they read into.
TEST(ManagementContract, AlteredDocumentsThatStillRead) {
  using Contract = FenwoldRuntimeManagementContract;
  // Each row pairs a document with a check of the part it changes. Where a key must sit at the
  // root, as with `paths = {}`, it is put before the whole text, because a bare key after a table
  // header belongs to that table. The old path table is renamed in the same row, since TOML
  // forbids defining `paths` twice.
  const struct {
    const char* name;
    std::string text;
    std::function<void(const Contract&)> check;
  } cases[] = {
      {"an empty lifecycle table gives three empty lists",
       edited("actions = [\"install\"", "[ignored]\nactions = [\"install\""),
       [](const Contract& c) {
         // The inserted `[ignored]` header cuts the lifecycle table off before its first key, so
         // the lists now belong to an unknown table that the parser skips. A missing list reads as
         // empty, whereas a missing lifecycle table is an error, as a row of the failing test
         // shows.
         EXPECT_TRUE(c.lifecycle.actions.empty() && c.lifecycle.destructive_actions.empty() &&
                     c.lifecycle.health_states.empty());
       }},
      {"an extra key in defaults is skipped",
       edited("[defaults]\n", "[defaults]\nlater = { any = [1] }\n"),
       [](const Contract& c) { EXPECT_TRUE(c.defaults.global_path_mutation_forbidden); }},
      {"schema_version 0", edited("schema_version = 1", "schema_version = 0"),
       [](const Contract& c) { EXPECT_EQ(c.schema_version, 0u); }},
      {"schema_version at the u32 maximum",
       edited("schema_version = 1", "schema_version = 4294967295"),
       [](const Contract& c) { EXPECT_EQ(c.schema_version, 4294967295u); }},
      {"modes iterate in byte order",
       edited("[mode.service_host_managed]", "[mode.zeta]\ncontract_state = \"x\"\n"
              "service_manager_integration = false\nuses_absolute_binary_paths = false\n"
              "default_instance_cardinality = \"x\"\n[mode.Zeta]\ncontract_state = \"x\"\n"
              "service_manager_integration = false\nuses_absolute_binary_paths = false\n"
              "default_instance_cardinality = \"x\"\n[mode.alpha]\ncontract_state = \"x\"\n"
              "service_manager_integration = false\nuses_absolute_binary_paths = false\n"
              "default_instance_cardinality = \"x\"\n[mode.service_host_managed]"),
       [](const Contract& c) {
         // The document names zeta, Zeta and alpha in that order, all ahead of the service mode.
         // Byte order puts capitals first, as `Z` is 0x5A and `a` is 0x61, so Zeta leads and zeta
         // comes last.
         EXPECT_EQ(keys_of(c.mode), (Strings{"Zeta", "alpha", "interactive_user_managed",
                                             "service_host_managed", "zeta"}));
         // The added modes have neither of these keys, and both read as empty lists instead of
         // raising a missing field error.
         EXPECT_TRUE(c.mode.at("alpha").platforms.empty());
         EXPECT_TRUE(c.mode.at("alpha").supported_profiles.empty());
       }},
      {"paths as an empty inline table",
       "paths = {}\n" + edited("[paths.interactive_user_managed]", "[ignored_paths]"),
       [](const Contract& c) { EXPECT_TRUE(c.paths.empty()); }},
      {"defaults as an array of its values",
       edited(defaults_table,
              "defaults = [\"single_default_instance\", \"shared_instance_registry\", true, "
              "true]\n"),
       [](const Contract& c) {
         // The lookup is the second array element and the path rule the fourth, so this checks
         // both a middle and the last position. The row relies on `[defaults]` being the first
         // table header in the built-in text: further down, the bare `defaults` key would fall
         // into the table above it.
         EXPECT_EQ(c.defaults.managed_runtime_lookup, "shared_instance_registry");
         EXPECT_TRUE(c.defaults.global_path_mutation_forbidden);
       }},
      {"a bootstrap entry without notes",
       edited(std::string("notes = ") + std::string(bootstrap_note) + "\n", ""),
       [](const Contract& c) { EXPECT_FALSE(c.bootstrap.at("fenwoldd").notes.has_value()); }},
      {"a bootstrap entry with an extra key",
       edited("[bootstrap.fenwoldd]\n", "[bootstrap.fenwoldd]\nlater = [{ x = 1 }]\n"),
       [](const Contract& c) {
         // The unknown key holds a nested array of tables, so skipping must cope with whole
         // structures and still read the known keys that follow.
         EXPECT_EQ(c.bootstrap.at("fenwoldd").default_instance_id, "local");
       }},
      {"a bootstrap entry keyed apart from its runtime id",
       edited("[bootstrap.fenwoldd]", "[bootstrap.x]"),
       [](const Contract& c) {
         // The map key comes from the table header and the runtime id from the field inside. The
         // parser does not require them to agree, so neither may be derived from the other.
         EXPECT_EQ(keys_of(c.bootstrap), Strings{"x"});
         EXPECT_EQ(c.bootstrap.at("x").runtime_id, "fenwoldd");
       }},
      {"a bootstrap entry as an array of eleven values",
       edited(bootstrap_table, "[bootstrap]\nfenwoldd = [" + std::string(bootstrap_values) +
                                   ", " + std::string(bootstrap_note) + "]\n"),
       [](const Contract& c) {
         // Reads the unedited text as well, so the note taken from the eleventh array position is
         // compared with the one taken from the `notes` key.
         const auto builtin = parse_contract_str(MANAGEMENT_CONTRACT_TOML).value();
         EXPECT_EQ(c.bootstrap.at("fenwoldd").notes, builtin.bootstrap.at("fenwoldd").notes);
         EXPECT_TRUE(c.bootstrap.at("fenwoldd").preferred_cli_binding);
       }},
      {"a twelfth array value is ignored",
       edited(bootstrap_table, "[bootstrap]\nfenwoldd = [" + std::string(bootstrap_values) +
                                   ", \"n\", 12]\n"),
       [](const Contract& c) { EXPECT_EQ(c.bootstrap.at("fenwoldd").notes, "n"); }},
      {"bootstrap entries iterate in byte order",
       edited(bootstrap_table, "[bootstrap]\nzeta = [" + std::string(bootstrap_values) +
                                   ", \"z\"]\nalpha = [" + std::string(bootstrap_values) +
                                   ", \"a\"]\n"),
       [](const Contract& c) { EXPECT_EQ(keys_of(c.bootstrap), (Strings{"alpha", "zeta"})); }},
      {"an empty bootstrap table", edited(bootstrap_table, "[bootstrap]\n"),
       [](const Contract& c) { EXPECT_TRUE(c.bootstrap.empty()); }},
      {"an unknown root class reads", edited("root_class = \"logs\"", "root_class = \"home\""),
       [](const Contract& c) {
         // The parser keeps a root class as plain text and does not check the word. The edit
         // matches the tail of the `logs_root_class` line, which is why that field changes.
         EXPECT_EQ(c.paths.at("interactive_user_managed").logs_root_class, "home");
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const auto parsed = parse_contract_str(row.text);
    // Ends the whole test at the first row that does not read, because the check needs a contract.
    // Rows after it are not run, and the trace names the one that failed.
    ASSERT_TRUE(parsed.has_value()) << parsed.error().message();
    row.check(*parsed);
  }
}

// Documents that fail: the kind and a part of the message.
TEST(ManagementContract, AlteredDocumentsThatFail) {
  // Some rows pin limits or precedence. 4294967296 is one more than a u32 can hold. With two
  // fields missing, the one named is `owner_doc` before `mode`, and `runtime_id` when the note is
  // gone too. A table may drop its note, but an array must have all eleven elements, so ten values
  // fail.
  const struct {
    const char* name;
    std::string text;
    // Tells text that cannot be read as a contract from one that reads but carries another schema
    // name. The name is compared exactly, so a capital letter or a trailing blank is a mismatch.
    Kind kind;
    // Matched as a substring, so the position details that a TOML error may add around it don't
    // matter to the test.
    std::string message_part;
  } cases[] = {
      {"not TOML", "schema = ", Kind::ContractParse,
       "parse runtime management contract: TOML parse error"},
      {"no lifecycle", edited("[lifecycle]\n", "[old_lifecycle]\n"), Kind::ContractParse,
       "missing field `lifecycle`"},
      {"no instance_metadata", edited("[instance_metadata]", "[other]"), Kind::ContractParse,
       "missing field `instance_metadata`"},
      {"no managed_runtime_targets", edited("[managed_runtime_targets]", "[other]"),
       Kind::ContractParse, "missing field `managed_runtime_targets`"},
      {"defaults without its last key",
       edited("global_path_mutation_forbidden = true\n", ""), Kind::ContractParse,
       "missing field `global_path_mutation_forbidden`"},
      {"owner_doc and mode both missing",
       replaced_all(edited("owner_doc =", "old_owner_doc ="), "[mode.", "[old_mode."),
       Kind::ContractParse,
       "missing field `owner_doc`"},
      {"Schema is not schema", edited("schema = ", "Schema = "), Kind::ContractParse,
       "missing field `schema`"},
      {"schema_version -1", edited("schema_version = 1", "schema_version = -1"),
       Kind::ContractParse, "invalid value: integer `-1`, expected u32"},
      {"schema_version above u32", edited("schema_version = 1", "schema_version = 4294967296"),
       Kind::ContractParse, "invalid value: integer `4294967296`, expected u32"},
      {"schema_version 1.0", edited("schema_version = 1", "schema_version = 1.0"),
       Kind::ContractParse, "expected u32"},
      {"schema_version \"1\"", edited("schema_version = 1", "schema_version = \"1\""),
       Kind::ContractParse, "expected u32"},
      {"no paths key", edited("[paths.interactive_user_managed]", "[other_paths]"),
       Kind::ContractParse, "missing field `paths`"},
      {"a path table without a key", edited("run_root_rel = \"shared/runtime-manager\"\n", ""),
       Kind::ContractParse, "missing field `run_root_rel`"},
      {"defaults as an array without its last value",
       edited(defaults_table,
              "defaults = [\"single_default_instance\", \"shared_instance_registry\", true]\n"),
       Kind::ContractParse, "invalid length 3, expected struct ManagementDefaults with 4 elements"},
      {"a bootstrap entry without preferred_cli_binding",
       edited("preferred_cli_binding = true\n", ""), Kind::ContractParse,
       "missing field `preferred_cli_binding`"},
      {"a bootstrap entry without runtime_id and notes",
       replaced_all(edited("[bootstrap.fenwoldd]\nruntime_id = \"fenwoldd\"\n",
                           "[bootstrap.fenwoldd]\n"),
                    "notes = " + std::string(bootstrap_note), ""),
       Kind::ContractParse, "missing field `runtime_id`"},
      {"requires_bootstrap_secret as a string",
       edited("requires_bootstrap_secret = true", "requires_bootstrap_secret = \"true\""),
       Kind::ContractParse, "expected a boolean"},
      {"config_format as an integer", edited("config_format = \"toml\"", "config_format = 1"),
       Kind::ContractParse, "invalid type: integer `1`, expected a string"},
      {"a bootstrap array without its note",
       edited(bootstrap_table, "[bootstrap]\nfenwoldd = [" + std::string(bootstrap_values) + "]\n"),
       Kind::ContractParse, "expected struct BootstrapRuntimeContract with 11 elements"},
      {"a bootstrap entry as a string", edited(bootstrap_table, "[bootstrap]\nfenwoldd = \"x\"\n"),
       Kind::ContractParse, "expected struct BootstrapRuntimeContract"},
      {"no bootstrap", edited("[bootstrap.fenwoldd]", "[other_bootstrap]"), Kind::ContractParse,
       "missing field `bootstrap`"},
      {"a schema in other letter case",
       edited("\"fenwold-runtime-management\"", "\"Fenwold-runtime-management\""),
       Kind::SchemaMismatch,
       "runtime management schema `Fenwold-runtime-management` does not match "
       "`fenwold-runtime-management`"},
      {"a schema with a trailing blank",
       edited("\"fenwold-runtime-management\"", "\"fenwold-runtime-management \""),
       Kind::SchemaMismatch,
       "runtime management schema `fenwold-runtime-management ` does not match "
       "`fenwold-runtime-management`"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const auto parsed = parse_contract_str(row.text);
    // Must be fatal: asking a result that holds a value for its error is undefined behaviour.
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().kind(), row.kind);
    EXPECT_NE(parsed.error().message().find(row.message_part), std::string::npos)
        << parsed.error().message();
  }
}

}  // namespace
}  // namespace fenwold_runtime_manager
