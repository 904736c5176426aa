#pragma once

#include <cstddef>
#include <type_traits>

#include "commands/account/account_family.hpp"
#include "commands/config/config_family.hpp"
#include "commands/doctor/doctor_family.hpp"
#include "commands/farm/farm_family.hpp"
#include "commands/job/job_family.hpp"
#include "commands/listing/listing_family.hpp"
#include "commands/local/local_family.hpp"
#include "commands/market/market_family.hpp"
#include "commands/net/net_family.hpp"
#include "commands/order/order_family.hpp"
#include "commands/relay/relay_family.hpp"
#include "commands/rpc/rpc_family.hpp"
#include "commands/runtime/runtime_family.hpp"
#include "commands/sell/sell_family.hpp"
#include "commands/signer/signer_family.hpp"
#include "commands/sirl/sirl_family.hpp"
#include "commands/sync/sync_family.hpp"
#include "commands/workflow/workflow_family.hpp"

// Every top-level command, once, in the order of the command tree. The
// parsed command, the command table, the top-level tree, the dispatch, the
// gates, the output variant and the human forms are all read off this
// list; the top-level help lists the same families in its own order.
namespace fenwold::commands {

template <const auto&... families>
struct FamilyList {};

using Families = FamilyList<
    account::family,
    config::family,
    doctor::family,
    farm::family,
    market::find_family,
    job::family,
    listing::family,
    local::family,
    market::market_family,
    sirl::family,
    net::family,
    order::family,
    relay::family,
    rpc::family,
    sell::family,
    workflow::setup_family,
    runtime::family,
    signer::family,
    workflow::status_family,
    sync::family>;

// The order in which the top-level help lists the families, under the
// sections their declarations name.
using HelpOrder = FamilyList<
    workflow::setup_family,
    workflow::status_family,
    farm::family,
    sell::family,
    market::market_family,
    order::family,
    account::family,
    config::family,
    doctor::family,
    local::family,
    sync::family,
    relay::family,
    net::family,
    signer::family,
    rpc::family,
    sirl::family,
    runtime::family,
    job::family,
    listing::family,
    market::find_family>;

// The place of `family` in `list`, each family known by its alternative of
// the parsed command; the list's size when it lacks it.
template <const auto& family, const auto&... listed>
constexpr std::size_t listed_at(FamilyList<listed...>) {
  using Args = typename std::remove_cvref_t<decltype(family)>::Args;
  const bool matches[] = {
      std::is_same_v<typename std::remove_cvref_t<decltype(listed)>::Args, Args>...};
  std::size_t at = 0;
  while (at < sizeof...(listed) && !matches[at]) {
    ++at;
  }
  return at;
}

// Whether `help` holds exactly the families of the list.
template <const auto&... families, const auto&... listed>
constexpr bool lists_each_once(FamilyList<families...>, FamilyList<listed...> help) {
  const std::size_t places[] = {listed_at<families>(help)...};
  for (std::size_t index = 0; index < sizeof...(families); ++index) {
    if (places[index] == sizeof...(listed)) {
      return false;
    }
    for (std::size_t other = 0; other < index; ++other) {
      if (places[other] == places[index]) {
        return false;
      }
    }
  }
  return sizeof...(listed) == sizeof...(families);
}

static_assert(lists_each_once(Families{}, HelpOrder{}),
              "the top-level help lists every family once");

template <const auto& family>
using ArgsOf = typename std::remove_cvref_t<decltype(family)>::Args;

template <const auto& family>
using ResultsOf = typename std::remove_cvref_t<decltype(family)>::Results;

template <class Args, const auto& first, const auto&... rest>
constexpr const auto& family_in(FamilyList<first, rest...>) {
  if constexpr (std::is_same_v<ArgsOf<first>, Args>) {
    return first;
  } else {
    return family_in<Args>(FamilyList<rest...>{});
  }
}

// The family of the list whose alternative is `Args`; an `Args` of no
// family does not compile.
template <class Args>
constexpr const auto& family_for = family_in<Args>(Families{});

}  // namespace fenwold::commands
