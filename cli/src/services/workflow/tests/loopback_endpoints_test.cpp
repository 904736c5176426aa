/*
 * Puts the two endpoint rules side by side over one table, so each row shows whether they agree,
 * and then checks the host normalisation that only the scheme-blind rule uses. A change that makes
 * the rules behave alike fails the rows where their columns differ.
 */
#include "services/workflow/loopback_endpoints.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fenwold::services::workflow {
namespace {

// One row, both rules: where they part is exactly what keeps them apart.
TEST(LoopbackEndpoints, TheProviderIgnoresSchemesAndTheVerifierDoesNot) {
  struct Case {
    std::string configured;
    std::string canonical;
    bool provider;  // loopback_endpoint_matches
    bool verifier;  // is_same_loopback_relay
  };
  const std::vector<Case> cases{
      {"ws://localhost:8080", "ws://127.0.0.1:8080", true, true},
      {"ws://localhost:8080/path?q", "ws://127.0.0.1:8080", true, true},
      {"wss://localhost:8080", "ws://127.0.0.1:8080", true, false},
      {"http://127.0.0.1:8080", "ws://127.0.0.1:8080", true, false},
      {"ws://127.0.0.1", "ws://127.0.0.1:80", true, true},
      {"wss://127.0.0.1", "ws://127.0.0.1:443", true, false},
      {"ws://127.0.0.1", "ws://127.0.0.1:8080", false, false},
      {"ws://127.0.0.1:8081", "ws://127.0.0.1:8080", false, false},
      {"ws://LocalHost:8080", "ws://127.0.0.1:8080", true, true},
      {"relay://LocalHost:8080", "relay://127.0.0.1:8080", true, false},
      {"relay://localhost:8080", "relay://127.0.0.1:8080", true, true},
      {"ws://[::1]:8080", "ws://127.0.0.1:8080", false, false},
      {"ws://[::1]:8080", "ws://[::1]:8080", true, true},
      {"ws://127.0.0.2:8080", "ws://127.0.0.1:8080", false, false},
      {"mailto:relay@localhost", "mailto:relay@localhost", false, false},
      {"not a url", "ws://127.0.0.1:8080", false, false},
      {"ws://127.0.0.1:8080", "not a url", false, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(loopback_endpoint_matches(test.configured, test.canonical), test.provider)
        << test.configured << " vs " << test.canonical;
    EXPECT_EQ(is_same_loopback_relay(test.configured, test.canonical), test.verifier)
        << test.configured << " vs " << test.canonical;
  }
}

// The whole host must match: a trailing dot, a missing letter or another loopback address comes
// back unchanged.
TEST(LoopbackEndpoints, OnlyLocalhostInAnyCaseIsNormalised) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"localhost", "127.0.0.1"}, {"LOCALHOST", "127.0.0.1"}, {"LocalHost", "127.0.0.1"},
      {"localhost.", "localhost."}, {"localhos", "localhos"}, {"[::1]", "[::1]"},
      {"127.0.0.2", "127.0.0.2"},
  };
  for (const auto& [host, normalised] : cases) {
    EXPECT_EQ(normalize_loopback_host(host), normalised) << host;
  }
}

}  // namespace
}  // namespace fenwold::services::workflow
