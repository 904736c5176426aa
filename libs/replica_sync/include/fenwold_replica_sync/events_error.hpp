/*
 * Gathers four kinds of failure into one value, which callers can inspect by type through the
 * variant or print as a prefixed message.
 */
#pragma once

#include <string>
#include <variant>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_sql_core/sql_error.hpp"

namespace fenwold_replica_sync {

// The error of every operation that derives events from the replica.
class FenwoldReplicaEventsError {
 public:
  struct Selector {
    std::string text;
  };
  // Holds the same member as Selector but stays a separate type, so the variant can tell the two
  // apart.
  struct Data {
    std::string text;
  };
  using Alternative = std::variant<fenwold_sql_core::SqlError,
                                   fenwold_events_codec::error::EventEncodeError, Selector, Data>;

  // The constructors are implicit, so a std::unexpected holding one of these errors converts to a
  // result that carries this class.
  FenwoldReplicaEventsError(fenwold_sql_core::SqlError error) : alternative_(std::move(error)) {}
  FenwoldReplicaEventsError(fenwold_events_codec::error::EventEncodeError error)
      : alternative_(std::move(error)) {}
  FenwoldReplicaEventsError(Selector error) : alternative_(std::move(error)) {}
  FenwoldReplicaEventsError(Data error) : alternative_(std::move(error)) {}

  const Alternative& alternative() const { return alternative_; }

  // "replica_sync.sql: {}", "replica_sync.encode: {}",
  // "replica_sync.selector: {}" or "replica_sync.data: {}".
  std::string message() const;

 private:
  Alternative alternative_;
};

}  // namespace fenwold_replica_sync
