#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/order/order_draft.hpp"
#include "commands/order/order_views.hpp"
#include "fenwold_events_codec/trade/listing_address.hpp"
#include "config/runtime_config.hpp"

// Whether a draft may be submitted, and what the order views show of it.
namespace fenwold::commands::order {

using fenwold_events_codec::trade::decode::FenwoldTradeListingAddress;

// A draft as the order views inspect it.
struct OrderDraftInspection {
  OrderDraftState state{};  // draft, ready or submitted
  std::vector<OrderIssueView> issues{};
  std::optional<std::string> listing_addr{};   // as stored, when not blank
  std::optional<std::string> seller_pubkey{};  // the draft's, else the address's
  std::optional<OrderJobView> job{};
  bool ready_for_submit = false;  // no issues and no job
};

OrderIssueView issue(std::string field, std::string message);

// Every failing readiness check, in the checks' fixed order; empty when
// the draft may be submitted.
std::vector<OrderIssueView> collect_issues(const OrderDraftDocument& document);

// The job of the draft's submission, none without one or with a blank job
// id. With `live_lookup` and a bearer token the daemon is asked for the
// job's current state (its failures become the job's state and reason);
// otherwise the recorded values are shown.
std::optional<OrderJobView> submission_job_view(const fenwold::config::RuntimeConfig& config,
                                                const OrderDraftDocument& document,
                                                bool live_lookup);

OrderDraftInspection inspect_document(const fenwold::config::RuntimeConfig& config,
                                      const OrderDraftDocument& document, bool live_lookup);

// The text, untrimmed, when it is not blank.
std::optional<std::string> non_empty_string(std::string text);

// The listing address, or "invalid listing address format".
std::expected<FenwoldTradeListingAddress, std::string> parse_listing_addr(std::string_view text);

}  // namespace fenwold::commands::order
