#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fenwold::config {

// How events go out to the relays; "any" is the only policy.
enum class RelayPublishPolicy { Any };

// Which source gave the relay list.
enum class RelayConfigSource { CliFlags, Environment, UserConfig, WorkspaceConfig, Defaults };

// "cli flags · local first", "environment · local first", "user config ·
// local first", "workspace config · local first", "defaults · local first".
std::string_view source_label(RelayConfigSource source);

// "any".
std::string_view to_text(RelayPublishPolicy policy);

// The relays the client reads from and publishes to.
struct RelayConfig {
  std::vector<std::string> urls{};  // trimmed, as written, first-seen order, no repeats
  RelayPublishPolicy publish_policy = RelayPublishPolicy::Any;
  RelayConfigSource source = RelayConfigSource::Defaults;
};

}  // namespace fenwold::config
