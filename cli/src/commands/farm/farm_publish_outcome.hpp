#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/clock/clock.hpp"
#include "commands/farm/farm_command.hpp"
#include "commands/farm/farm_config_document.hpp"
#include "commands/farm/farm_publish_parts.hpp"
#include "commands/farm/farm_publish_views.hpp"
#include "output/runtime_error.hpp"
#include "commands/signer/actor_write_authority.hpp"
#include "config/runtime_config.hpp"

// The views of every way a farm publish ends, and the publication record
// it leaves in "farm.toml".
namespace fenwold::runtime::farm {

inline constexpr std::string_view publish_source = "daemon bridge · durable write plane";

// The frame every publish view of a loaded draft shares.
domain::FarmPublishView base_publish_view(domain::FarmPublishState state, bool dry_run,
                                          const cli::FarmPublishArgs& args,
                                          const farm_config::ResolvedFarmConfig& resolved,
                                          std::string author,
                                          domain::FarmPublishComponentView profile,
                                          domain::FarmPublishComponentView farm,
                                          std::optional<std::string> reason,
                                          std::vector<std::string> actions);

// What a draft still needs (no file, no local account, missing fields):
// "unconfigured", both components never prepared.
struct MissingPublish {
  farm_config::FarmConfigScope scope = farm_config::FarmConfigScope::User;
  std::string path{};
  std::string reason{};
  std::vector<std::string> missing{};
  std::vector<std::string> actions{};
  bool config_present = false;
  std::string account_id{};  // empty without a file
  std::string pubkey{};      // empty without a local account
  std::string d_tag{};
};
domain::FarmPublishView missing_publish_view(const cli::FarmPublishArgs& args,
                                             MissingPublish missing);

// What was prepared for both components before anything was sent.
struct PreparedPublish {
  std::string author;
  PublishPreviews previews;
  std::optional<std::string> profile_key;
  std::optional<std::string> farm_key;

  domain::FarmPublishComponentView profile_preview(const cli::FarmPublishArgs& args) const;
  domain::FarmPublishComponentView farm_preview(const cli::FarmPublishArgs& args) const;
};

enum class PublishComponent { Profile, Farm };

// A session choice or the profile publish failed: nothing was sent.
domain::FarmPublishView daemon_error_publish_view(const cli::FarmPublishArgs& args,
                                                  const farm_config::ResolvedFarmConfig& resolved,
                                                  const PreparedPublish& prepared,
                                                  const daemon::DaemonRpcError& error,
                                                  PublishComponent failed);

// No signer authority for the author: nothing was sent.
domain::FarmPublishView binding_error_publish_view(
    const cli::FarmPublishArgs& args, const farm_config::ResolvedFarmConfig& resolved,
    const PreparedPublish& prepared, const signer::ActorWriteAuthorityError& error);

// The overall state of two answered components.
domain::FarmPublishState overall_publish_state(const domain::FarmPublishComponentView& profile,
                                  const domain::FarmPublishComponentView& farm);

// Stamps each done component's time (`clock`'s now, in whole seconds) and
// event id into the publication record and writes the draft when either is
// done; then the final view. Only the write can fail.
std::expected<domain::FarmPublishView, domain::RuntimeError> persist_publication_and_view(
    const RuntimeConfig& config, const platform::clock::Clock& clock,
    const cli::FarmPublishArgs& args,
    farm_config::ResolvedFarmConfig& resolved, const std::string& author,
    domain::FarmPublishComponentView profile, domain::FarmPublishComponentView farm);

}  // namespace fenwold::runtime::farm
