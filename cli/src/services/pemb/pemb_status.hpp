#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "config/runtime_config.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "services/pemb/pemb_client.hpp"

namespace fenwold::services::pemb {

enum class PembState { disabled, unavailable, ready };
inline constexpr platform::json::EnumWords<PembState, 3> pemb_state_words{{
    {PembState::disabled, "disabled"},
    {PembState::unavailable, "unavailable"},
    {PembState::ready, "ready"},
}};

// The search service's readiness.
struct PembStatusView {
  PembState state{};
  std::string source{};
  std::string executable{};  // display text
  std::string reason{};
  std::optional<std::uint64_t> protocol_version{};
  std::optional<bool> deterministic_available{};
};

using ClientOrStatus = std::variant<PembClient, PembStatusView>;

PembStatusView disabled_status(std::string_view executable);
PembStatusView unavailable_status(std::string_view executable, std::string reason,
                                  std::optional<std::uint64_t> protocol_version = std::nullopt,
                                  std::optional<bool> deterministic_available = std::nullopt);

// A client for an enabled service with a non-empty path, else its status.
ClientOrStatus resolve_client(const config::PembConfig& settings);

// As resolve_client, after the first "inference.pemb_stdio" binding: an
// explicit endpoint is the executable, a managed instance is refused.
ClientOrStatus resolve_runtime_client(const config::RuntimeConfig& config);

// One "sys.status" exchange (2-second deadline) and its checks; never fails.
PembStatusView resolve_runtime_status(const config::RuntimeConfig& config);

// One "query_rewrite" exchange (4-second deadline) for `query`; none when
// the query is blank, the service is off or anything fails.
std::optional<PembQueryRewriteOutput> rewrite_query(const config::RuntimeConfig& config,
                                                    std::string_view query);

}  // namespace fenwold::services::pemb

namespace fenwold::platform::json {

template <>
struct Codec<services::pemb::PembState>
    : WordEnumCodec<services::pemb::PembState, services::pemb::pemb_state_words> {};

}  // namespace fenwold::platform::json
