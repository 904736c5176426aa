/*
 * Checks the text and JSON forms of config output against hand-built views, so no configuration is
 * loaded. The helpers render a result the way a command would, and the tests look for exact
 * fragments, spacing included, which makes a changed column width or block order fail here.
 */
#include "commands/config/config_forms.hpp"

#include <string>

#include <gtest/gtest.h>

#include "commands/config/config_family.hpp"
#include "output/human_output.hpp"
#include "output/json_output.hpp"
#include "output/output_writer.hpp"

namespace fenwold::commands::config {
namespace {

// A failed render comes back as the text "render failed", so the searches that expect a fragment
// miss and print that text.
std::string human(const ConfigOutput& output) {
  return output::human_output(output, fenwold::output::Verbosity::Normal, "config show")
      .value_or("render failed");
}

std::string json(const ConfigOutput& output) {
  output::TextWriter writer;
  EXPECT_TRUE(output::render_json_to(writer, output).has_value());
  return writer.text();
}

TEST(ConfigForms, ABindingTargetAddsReferencesOnlyBehindATarget) {
  CapabilityBindingRuntimeView binding{.managed_account_ref = "acct",
                                       .signer_session_ref = "sess"};
  // Both references are already set here, yet without a target the whole text stays empty.
  EXPECT_EQ(format_capability_binding_target(binding), "");
  binding.target_kind = "managed_instance";
  binding.target = "default";
  EXPECT_EQ(format_capability_binding_target(binding),
            "managed_instance default · account acct · session sess");
  binding.managed_account_ref.reset();
  EXPECT_EQ(format_capability_binding_target(binding), "managed_instance default · session sess");
}

TEST(ConfigShowForms, AnUnavailableSecretBackendAddsItsReasonAfterTheAccountBlock) {
  ConfigShowView view{.source = "local runtime state"};
  view.account.store_path = "/store";
  view.account.secret_backend.state = services::account::SecretBackendState::unavailable;
  view.account.secret_backend.reason = "account secret backend: no vault";
  const std::string text = human(ConfigShow{view});
  EXPECT_NE(text.find("\naccount\n  store path"), std::string::npos) << text;
  // One fragment covers the last account row, the blank line, the reason and the signer heading,
  // so it pins their order too.
  EXPECT_NE(text.find("  used secret fallback             no\n\n"
                      "account secret backend reason: account secret backend: no vault\n"
                      "signer\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("  file "), std::string::npos);
  const std::string written = json(ConfigShow{view});
  // The text form drops the file row, while JSON keeps the key with null.
  EXPECT_NE(written.find("\"current_file\": null"), std::string::npos) << written;
  EXPECT_NE(written.find("\"actions\": []"), std::string::npos) << written;
}

}  // namespace
}  // namespace fenwold::commands::config
