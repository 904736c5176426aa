/*
 * Derives both the JSON word and the command outcome from one two-state value, so output and
 * outcome cannot disagree.
 */
#pragma once

#include <utility>

#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"

namespace fenwold::services::relay {

// Whether any relay is configured; a command that needs relays is
// unconfigured without them.
enum class RelayReadiness { configured, unconfigured };
inline constexpr platform::json::EnumWords<RelayReadiness, 2> relay_readiness_words{{
    {RelayReadiness::configured, "configured"},
    {RelayReadiness::unconfigured, "unconfigured"},
}};

inline output::CommandOutcome outcome_of(RelayReadiness state) {
  switch (state) {
    case RelayReadiness::configured:
      return output::CommandOutcome::Success;
    case RelayReadiness::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  // Both enumerators return above, so arriving here is undefined behaviour. A new enumerator needs
  // its own case here and its pair in the word table, whose size is fixed at 2.
  std::unreachable();
}

}  // namespace fenwold::services::relay

namespace fenwold::platform::json {

template <>
struct Codec<services::relay::RelayReadiness>
    : WordEnumCodec<services::relay::RelayReadiness, services::relay::relay_readiness_words> {};

}  // namespace fenwold::platform::json
