#include "commands/config/config_forms.hpp"

#include <gtest/gtest.h>

namespace fenwold::commands::config {
namespace {

TEST(ConfigForms, ABindingTargetAddsReferencesOnlyBehindATarget) {
  CapabilityBindingRuntimeView binding{.managed_account_ref = "acct",
                                       .signer_session_ref = "sess"};
  EXPECT_EQ(format_capability_binding_target(binding), "");
  binding.target_kind = "managed_instance";
  binding.target = "default";
  EXPECT_EQ(format_capability_binding_target(binding),
            "managed_instance default · account acct · session sess");
  binding.managed_account_ref.reset();
  EXPECT_EQ(format_capability_binding_target(binding), "managed_instance default · session sess");
}

}  // namespace
}  // namespace fenwold::commands::config
