#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/clock/clock.hpp"
#include "commands/farm/farm_family.hpp"
#include "services/farm/farm_config_document.hpp"
#include "commands/farm/farm_publish_parts.hpp"
#include "commands/farm/farm_publish_views.hpp"
#include "error/runtime_error.hpp"
#include "services/signer/actor_write_authority.hpp"
#include "config/runtime_config.hpp"

// The views of every way a farm publish ends, and the publication record
// it leaves in "farm.toml".
namespace fenwold::commands::farm {

// The frame every publish view of a loaded draft shares.
FarmPublishView base_publish_view(FarmPublishState state, bool dry_run, const FarmPublishArgs& args,
                                  const services::farm::ResolvedFarmConfig& resolved,
                                  std::string author, FarmPublishComponentView profile,
                                  FarmPublishComponentView farm, std::optional<std::string> reason,
                                  std::vector<std::string> actions);

// What a draft still needs (no file, no local account, missing fields):
// "unconfigured", both components never prepared.
struct MissingPublish {
  services::farm::FarmConfigScope scope = services::farm::FarmConfigScope::User;
  std::string path{};
  std::string reason{};
  std::vector<std::string> missing{};
  std::vector<std::string> actions{};
  bool config_present = false;
  std::string account_id{};  // empty without a file
  std::string pubkey{};      // empty without a local account
  std::string d_tag{};
};
FarmPublishView missing_publish_view(const FarmPublishArgs& args, MissingPublish missing);

// What was prepared for both components before anything was sent.
struct PreparedPublish {
  std::string author;
  PublishPreviews previews;
  std::optional<std::string> profile_key;
  std::optional<std::string> farm_key;

  FarmPublishComponentView profile_preview(const FarmPublishArgs& args) const;
  FarmPublishComponentView farm_preview(const FarmPublishArgs& args) const;
};

enum class PublishComponent { Profile, Farm };

// A session choice or the profile publish failed: nothing was sent.
FarmPublishView daemon_error_publish_view(const FarmPublishArgs& args,
                                          const services::farm::ResolvedFarmConfig& resolved,
                                          const PreparedPublish& prepared,
                                          const services::daemon::DaemonRpcError& error,
                                          PublishComponent failed);

// No signer authority for the author: nothing was sent.
FarmPublishView binding_error_publish_view(const FarmPublishArgs& args,
                                           const services::farm::ResolvedFarmConfig& resolved,
                                           const PreparedPublish& prepared,
                                           const services::signer::ActorWriteAuthorityError& error);

// The overall state of two answered components.
FarmPublishState overall_publish_state(const FarmPublishComponentView& profile,
                                       const FarmPublishComponentView& farm);

// Stamps each done component's time (`clock`'s now, in whole seconds) and
// event id into the publication record and writes the draft when either is
// done; then the final view. Only the write can fail, and its error then
// names each done component and its daemon job.
std::expected<FarmPublishView, error::RuntimeError> persist_publication_and_view(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    const FarmPublishArgs& args, services::farm::ResolvedFarmConfig& resolved,
    const std::string& author, FarmPublishComponentView profile, FarmPublishComponentView farm);

}  // namespace fenwold::commands::farm
