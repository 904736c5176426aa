#pragma once

#include <map>
#include <string>

// The order requests a worker is told to expect. A buyer's request is
// public: whoever reads it can send a request of their own for the same
// order id, dated earlier, and would take the order over if the first
// request to arrive won.
namespace ulvo::features::trade_listing::handlers::dvm {

// The request that opens an order: its event id and its buyer's key, both
// as 64 lowercase hexadecimal characters.
struct ExpectedOrderRequest {
  std::string event_id;
  std::string buyer_pubkey;
  friend bool operator==(const ExpectedOrderRequest&, const ExpectedOrderRequest&) = default;
};

// By order id; any other request for one of these ids is refused.
using ExpectedOrderRequests = std::map<std::string, ExpectedOrderRequest, std::less<>>;

}  // namespace ulvo::features::trade_listing::handlers::dvm
