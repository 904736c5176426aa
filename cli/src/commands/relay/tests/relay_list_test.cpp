/*
 * Checks the relay listing against configurations built in memory, with and without relays. Both
 * tests call `list`, unwrap the view and compare the outcome, the state and the texts a user would
 * see.
 */
#include "commands/relay/relay_list.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fenwold::commands {
namespace {

using fenwold::config::RelayConfigSource;
using output::CommandOutcome;
using relay::RelayEntryView;

// Returns a copy, so the view does not depend on the output's lifetime. std::get throws if the
// result holds another alternative, which fails the test.
relay::RelayListView listed(const relay::RelayOutput& output) {
  return std::get<relay::RelayList>(output.result).view;
}

TEST(RelayList, ListsEveryConfiguredRelayAsReadableAndWritable) {
  fenwold::config::RuntimeConfig config;
  // Deliberately not in alphabetical order, so a listing that sorted its entries would fail the
  // index checks below.
  config.relay.urls = {"wss://b.example", "wss://a.example"};
  config.relay.source = RelayConfigSource::CliFlags;
  const relay::RelayOutput output = relay::list(config);
  const relay::RelayListView view = listed(output);
  EXPECT_EQ(output.outcome, CommandOutcome::Success);
  EXPECT_EQ(view.state, services::relay::RelayReadiness::configured);
  EXPECT_EQ(view.source, "cli flags · local first");
  EXPECT_EQ(view.publish_policy, "any");
  EXPECT_EQ(view.count, 2u);
  EXPECT_EQ(view.reason, std::nullopt);
  // ASSERT rather than EXPECT, because the indexing that follows would be out of bounds on a
  // shorter vector.
  ASSERT_EQ(view.relays.size(), 2u);
  EXPECT_EQ(view.relays[0].url, "wss://b.example");
  EXPECT_EQ(view.relays[1].url, "wss://a.example");
  for (const RelayEntryView& relay : view.relays) {
    EXPECT_TRUE(relay.read);
    EXPECT_TRUE(relay.write);
  }
  EXPECT_TRUE(view.actions.empty());
}

TEST(RelayList, WithoutRelaysIsUnconfiguredWithAReasonAndANextStep) {
  const std::pair<RelayConfigSource, std::string> sources[] = {
      {RelayConfigSource::Defaults, "defaults · local first"},
      {RelayConfigSource::UserConfig, "user config · local first"},
      {RelayConfigSource::WorkspaceConfig, "workspace config · local first"},
      {RelayConfigSource::Environment, "environment · local first"},
  };
  for (const auto& [source, label] : sources) {
    fenwold::config::RuntimeConfig config;
    // Only the source is set; the case relies on a default configuration having no relay URLs.
    config.relay.source = source;
    const relay::RelayOutput output = relay::list(config);
    const relay::RelayListView view = listed(output);
    EXPECT_EQ(output.outcome, CommandOutcome::Unconfigured);
    EXPECT_EQ(view.state, services::relay::RelayReadiness::unconfigured);
    EXPECT_EQ(view.source, label);
    EXPECT_EQ(view.count, 0u);
    EXPECT_TRUE(view.relays.empty());
    // Comparing the optional with a text also proves that a reason is present, as an empty
    // optional equals no string.
    EXPECT_EQ(view.reason, "no relays are configured for this operator session");
    ASSERT_EQ(view.actions.size(), 1u);
    // Only the start of the suggested command is fixed, so the example host can change without
    // breaking the test.
    EXPECT_TRUE(view.actions[0].starts_with("fenwold relay ls --relay wss://"));
  }
}

}  // namespace
}  // namespace fenwold::commands
