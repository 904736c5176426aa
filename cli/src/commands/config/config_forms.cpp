/*
 * Renders the effective configuration as human-readable text: titled blocks of label and value
 * rows, then two tables and a closing source line. Small helpers turn parts of the view into rows
 * or tables without touching the buffer, and the render function at the end writes them in a fixed
 * order. Rows appear in the order they are pushed, so moving a statement in a helper moves a line
 * of the output. Values that may be missing are left out instead of being shown blank.
 */
#include "commands/config/config_forms.hpp"

#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "commands/config/config_family.hpp"
#include "output/terminal_text.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::config {

namespace {

using Rows = std::vector<output::OwnedPairRow>;

// The path is written in both cases, so an absent file still shows where it is expected: false
// with "/etc/a.toml" gives "absent · /etc/a.toml".
std::string presence(bool present, const std::string& path) {
  return fmt::format("{} · {}", present ? "present" : "absent", path);
}

// Combines two parts of the view: the paths themselves and, for the app and workspace config
// files, the flags telling whether each file is present. An empty list of allowed profiles leaves
// that row with an empty value.
Rows roots_rows(const ConfigShowView& view) {
  const auto& paths = view.paths;
  return {{"profile", paths.profile},
          {"allowed profiles", fmt::format("{}", fmt::join(paths.allowed_profiles, ", "))},
          {"app namespace", paths.app_namespace},
          {"shared accounts namespace", paths.shared_accounts_namespace},
          {"shared identities namespace", paths.shared_identities_namespace},
          {"app config", presence(view.config_files.user_present, paths.app_config_path)},
          {"workspace config",
           presence(view.config_files.workspace_present, paths.workspace_config_path)},
          {"app data root", paths.app_data_root},
          {"app logs root", paths.app_logs_root},
          {"shared accounts data", paths.shared_accounts_data_root},
          {"shared accounts secrets", paths.shared_accounts_secrets_root},
          {"default identity path", paths.default_identity_path}};
}

// Nine rows are fixed and five are optional, so the block has 9 to 14 rows. The optional ones sit
// between fixed ones, which is why the rows are added in several steps instead of one initialiser.
Rows account_rows(const AccountRuntimeView& account) {
  const auto& secret = account.secret_backend;
  Rows rows;
  // Pushed before the fixed rows so that a selector, when there is one, heads the block; otherwise
  // "store path" comes first.
  output::push_present(rows, "selector", account.selector);
  rows.insert(rows.end(), {{"store path", account.store_path},
                           {"secrets dir", account.secrets_dir},
                           {"contract default secret backend", secret.contract_default_backend},
                           {"configured secret backend", secret.configured_primary},
                           {"identity path", account.identity_path}});
  output::push_present(rows, "contract default fallback", secret.contract_default_fallback);
  output::push_present(rows, "configured secret fallback", secret.configured_fallback);
  rows.push_back(
      {"allowed secret backends", fmt::format("{}", fmt::join(secret.allowed_backends, ", "))});
  output::push_present(rows, "host vault policy", secret.host_vault_policy);
  rows.push_back({"uses protected store", output::yes_no(secret.uses_protected_store)});
  rows.push_back({"secret status", std::string(platform::json::word_of(secret.state))});
  output::push_present(rows, "active secret backend", secret.active_backend);
  rows.push_back({"used secret fallback", output::yes_no(secret.used_fallback)});
  return rows;
}

// The rows every provider block starts with.
template <class Provider>
Rows provider_rows(const Provider& provider) {
  // A template because the write plane, workflow and pemb views are separate types that share
  // these field names; a view lacking one of them fails to compile here. Callers append their own
  // rows after these six.
  return {{"provider", provider.provider_runtime_id},
          {"binding model", provider.binding_model},
          {"state", std::string(platform::json::word_of(provider.state))},
          {"provenance", provider.provenance},
          {"source", provider.source},
          {"target", output::format_runtime_target(provider.target_kind, provider.target)}};
}

// Six shared rows and two of its own, so always eight; the detail is written even when it is
// empty.
Rows write_plane_rows(const WritePlaneRuntimeView& write_plane) {
  Rows rows = provider_rows(write_plane);
  rows.push_back({"detail", write_plane.detail});
  rows.push_back({"bridge auth configured", output::yes_no(write_plane.bridge_auth_configured)});
  return rows;
}

Rows workflow_rows(const WorkflowRuntimeView& workflow) {
  Rows rows = provider_rows(workflow);
  rows.push_back({"pemb helper", std::string(platform::json::word_of(workflow.pemb_helper_state))});
  rows.push_back({"pemb helper detail", workflow.pemb_helper_detail});
  return rows;
}

// Seven rows, or eight when a reason is given.
Rows pemb_provider_rows(const PembProviderRuntimeView& pemb) {
  Rows rows = provider_rows(pemb);
  rows.push_back({"executable", pemb.executable});
  output::push_present(rows, "reason", pemb.reason);
  return rows;
}

// Cells are matched to headers by position alone, so a new column needs its header and its cell
// added at the same place. With no bindings the table keeps its headers and has no rows.
output::Table bindings_table(const std::vector<CapabilityBindingRuntimeView>& bindings) {
  output::Table table{.headers = {"capability", "provider", "state", "target"}};
  for (const auto& binding : bindings) {
    table.rows.push_back({binding.capability_id, binding.provider_runtime_id,
                          std::string(platform::json::word_of(binding.state)),
                          format_capability_binding_target(binding)});
  }
  return table;
}

// Has a provenance column that the bindings table lacks, and writes the bare runtime target,
// without account or session references.
output::Table providers_table(const std::vector<ResolvedProviderRuntimeView>& providers) {
  output::Table table{.headers = {"capability", "provider", "state", "provenance", "target"}};
  for (const auto& provider : providers) {
    table.rows.push_back({provider.capability_id, provider.provider_runtime_id,
                          std::string(word_of(provider.state)), provider.provenance,
                          output::format_runtime_target(provider.target_kind, provider.target)});
  }
  return table;
}

}  // namespace

std::string format_capability_binding_target(const CapabilityBindingRuntimeView& binding) {
  std::string written = output::format_runtime_target(binding.target_kind, binding.target);
  // Without a target the references are dropped too, so a cell never starts with a dangling " ·
  // account".
  if (written.empty()) {
    return written;
  }
  // The two references are independent and keep this order: target "T" with account "a" and
  // session "s" gives "T · account a · session s", and with the session alone "T · session s".
  if (binding.managed_account_ref) {
    written += " · account " + *binding.managed_account_ref;
  }
  if (binding.signer_session_ref) {
    written += " · session " + *binding.signer_session_ref;
  }
  return written;
}

}  // namespace fenwold::commands::config

namespace fenwold::output {

Rendered AlternativeForm<commands::config::ConfigShow>::render(
    OutputBuffer& buffer, const commands::config::ConfigShowView& view) {
  // The rows that need no helper are collected first, before anything is written to the buffer.
  const commands::config::Rows output{{"format", view.output.format},
                                      {"verbosity", view.output.verbosity},
                                      {"color", yes_no(view.output.color)},
                                      {"dry run", yes_no(view.output.dry_run)}};
  const auto& interaction = view.interaction;
  const commands::config::Rows interaction_rows{
      {"input enabled", yes_no(interaction.input_enabled)},
      {"assume yes", yes_no(interaction.assume_yes)},
      {"stdin tty", yes_no(interaction.stdin_tty)},
      {"stdout tty", yes_no(interaction.stdout_tty)},
      {"prompts allowed", yes_no(interaction.prompts_allowed)},
      {"confirmations allowed", yes_no(interaction.confirmations_allowed)}};
  // Not const like its neighbours, because the directory and file rows are appended only when
  // those values are present.
  commands::config::Rows logging{{"filter", view.logging.filter},
                                 {"stdout", yes_no(view.logging.stdout_enabled)}};
  push_present(logging, "directory", view.logging.directory);
  push_present(logging, "file", view.logging.current_file);
  const commands::config::Rows relay{{"count", std::to_string(view.relay.count)},
                                     {"publish policy", view.relay.publish_policy},
                                     {"source", view.relay.source}};
  const commands::config::Rows local{{"root", view.local.root},
                                     {"replica db", view.local.replica_db_path},
                                     {"backups dir", view.local.backups_dir},
                                     {"exports dir", view.local.exports_dir}};
  const commands::config::Rows pemb{{"enabled", yes_no(view.pemb.enabled)},
                                    {"executable", view.pemb.executable}};
  const commands::config::Rows rpc{
      {"url", view.rpc.url}, {"bridge auth configured", yes_no(view.rpc.bridge_auth_configured)}};

  // `step` carries the outcome of the latest write. Each later write runs only while it is still a
  // success, so the first failure skips the rest and is what the function returns. A new section
  // must keep the `if (step)` guard, or its own success would overwrite an earlier failure.
  Rendered step = buffer.append("config · effective\n\n");
  if (step) step = render_owned_pairs(buffer, "output", output);
  if (step) step = render_owned_pairs(buffer, "interaction", interaction_rows);
  if (step) step = render_owned_pairs(buffer, "runtime roots", commands::config::roots_rows(view));
  if (step) step = render_owned_pairs(buffer, "logging", logging);
  if (step)
    step = render_owned_pairs(buffer, "account", commands::config::account_rows(view.account));
  // Written as a free line after the account rows, not as one of them, and only when there is a
  // reason. The text goes through `one_line_value` because the line format leaves room for one
  // line only.
  if (step && view.account.secret_backend.reason) {
    step = buffer.append(
        fmt::format("account secret backend reason: {}\n",
                    one_line_value(*view.account.secret_backend.reason)));
  }
  if (step)
    step = render_owned_pairs(buffer, "signer", commands::config::Rows{{"mode", view.signer.mode}});
  if (step) step = render_owned_pairs(buffer, "relay", relay);
  if (step) step = render_owned_pairs(buffer, "local", local);
  if (step)
    step = render_owned_pairs(buffer, "sirl",
                              commands::config::Rows{{"executable", view.sirl.executable}});
  if (step)
    step = render_owned_pairs(buffer, "write plane",
                              commands::config::write_plane_rows(view.write_plane));
  if (step)
    step = render_owned_pairs(buffer, "workflow", commands::config::workflow_rows(view.workflow));
  if (step) step = render_owned_pairs(buffer, "pemb", pemb);
  if (step) {
    step = render_owned_pairs(buffer, "pemb provider",
                              commands::config::pemb_provider_rows(view.pemb_provider));
  }
  if (step) step = render_owned_pairs(buffer, "rpc", rpc);
  // Tables carry no title of their own, so each gets one appended first, with a leading newline to
  // set it apart from what precedes it.
  if (step) step = buffer.append("\ncapability bindings\n");
  if (step) step = render_table(buffer, commands::config::bindings_table(view.capability_bindings));
  if (step) step = buffer.append("\nresolved providers\n");
  if (step) step = render_table(buffer, commands::config::providers_table(view.resolved_providers));
  if (step) step = buffer.append(fmt::format("source: {}\n", view.source));
  return step;
}

}  // namespace fenwold::output
