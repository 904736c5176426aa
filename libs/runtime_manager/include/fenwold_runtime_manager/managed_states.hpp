#pragma once

#include <cstdint>

#include "fenwold/platform/json/word_enum.hpp"

// The states the runtime reports carry, each written as the word of its
// table. Apart from the reports, so that the views holding them need not
// see the contract and the targets.
namespace fenwold_runtime_manager::managed {

// A registered active instance's install state, or where the runtime
// stands without one.
enum class ManagedRuntimeStatusState : std::uint8_t {
  not_installed,
  installed,
  configured,
  failed,
  defined_not_active,
  bootstrap_only,
  unknown_runtime,
};
inline constexpr fenwold::platform::json::EnumWords<ManagedRuntimeStatusState, 7>
    status_state_words{{
        {ManagedRuntimeStatusState::not_installed, "not_installed"},
        {ManagedRuntimeStatusState::installed, "installed"},
        {ManagedRuntimeStatusState::configured, "configured"},
        {ManagedRuntimeStatusState::failed, "failed"},
        {ManagedRuntimeStatusState::defined_not_active, "defined_not_active"},
        {ManagedRuntimeStatusState::bootstrap_only, "bootstrap_only"},
        {ManagedRuntimeStatusState::unknown_runtime, "unknown_runtime"},
    }};

enum class ManagedRuntimeHealthState : std::uint8_t { not_installed, failed, running, stopped };
inline constexpr fenwold::platform::json::EnumWords<ManagedRuntimeHealthState, 4>
    health_state_words{{
        {ManagedRuntimeHealthState::not_installed, "not_installed"},
        {ManagedRuntimeHealthState::failed, "failed"},
        {ManagedRuntimeHealthState::running, "running"},
        {ManagedRuntimeHealthState::stopped, "stopped"},
    }};

enum class ManagedRuntimeLogsState : std::uint8_t { ready, unsupported, unknown_runtime };
inline constexpr fenwold::platform::json::EnumWords<ManagedRuntimeLogsState, 3> logs_state_words{{
    {ManagedRuntimeLogsState::ready, "ready"},
    {ManagedRuntimeLogsState::unsupported, "unsupported"},
    {ManagedRuntimeLogsState::unknown_runtime, "unknown_runtime"},
}};

// Not installed: an active target without a registered instance.
// Damaged: a registered instance whose daemon files cannot be relied on.
enum class ManagedRuntimeConfigState : std::uint8_t {
  ready,
  not_installed,
  unsupported,
  unknown_runtime,
  damaged,
};
inline constexpr fenwold::platform::json::EnumWords<ManagedRuntimeConfigState, 5>
    config_state_words{{
        {ManagedRuntimeConfigState::ready, "ready"},
        {ManagedRuntimeConfigState::not_installed, "not_installed"},
        {ManagedRuntimeConfigState::unsupported, "unsupported"},
        {ManagedRuntimeConfigState::unknown_runtime, "unknown_runtime"},
        {ManagedRuntimeConfigState::damaged, "damaged"},
    }};

// The refusals (deferred: the target is active but the action is not
// served for it; unsupported; unknown_runtime), then what an action left
// behind.
enum class ManagedRuntimeActionState : std::uint8_t {
  deferred,
  unsupported,
  unknown_runtime,
  not_installed,
  configured,
  uninstalled,
  running,
  stopped,
};
inline constexpr fenwold::platform::json::EnumWords<ManagedRuntimeActionState, 8>
    action_state_words{{
        {ManagedRuntimeActionState::deferred, "deferred"},
        {ManagedRuntimeActionState::unsupported, "unsupported"},
        {ManagedRuntimeActionState::unknown_runtime, "unknown_runtime"},
        {ManagedRuntimeActionState::not_installed, "not_installed"},
        {ManagedRuntimeActionState::configured, "configured"},
        {ManagedRuntimeActionState::uninstalled, "uninstalled"},
        {ManagedRuntimeActionState::running, "running"},
        {ManagedRuntimeActionState::stopped, "stopped"},
    }};

}  // namespace fenwold_runtime_manager::managed

namespace fenwold::platform::json {

template <>
struct Codec<fenwold_runtime_manager::managed::ManagedRuntimeStatusState>
    : WordEnumCodec<fenwold_runtime_manager::managed::ManagedRuntimeStatusState,
                    fenwold_runtime_manager::managed::status_state_words> {};

template <>
struct Codec<fenwold_runtime_manager::managed::ManagedRuntimeHealthState>
    : WordEnumCodec<fenwold_runtime_manager::managed::ManagedRuntimeHealthState,
                    fenwold_runtime_manager::managed::health_state_words> {};

template <>
struct Codec<fenwold_runtime_manager::managed::ManagedRuntimeLogsState>
    : WordEnumCodec<fenwold_runtime_manager::managed::ManagedRuntimeLogsState,
                    fenwold_runtime_manager::managed::logs_state_words> {};

template <>
struct Codec<fenwold_runtime_manager::managed::ManagedRuntimeConfigState>
    : WordEnumCodec<fenwold_runtime_manager::managed::ManagedRuntimeConfigState,
                    fenwold_runtime_manager::managed::config_state_words> {};

template <>
struct Codec<fenwold_runtime_manager::managed::ManagedRuntimeActionState>
    : WordEnumCodec<fenwold_runtime_manager::managed::ManagedRuntimeActionState,
                    fenwold_runtime_manager::managed::action_state_words> {};

}  // namespace fenwold::platform::json
