/*
 * Renders an error as text, with a prefix that tells which alternative it holds.
 */
#include "fenwold_replica_sync/events_error.hpp"

namespace fenwold_replica_sync {

std::string FenwoldReplicaEventsError::message() const {
  struct Text {
    std::string operator()(const fenwold_sql_core::SqlError& error) const {
      return "replica_sync.sql: " + error.message();
    }
    std::string operator()(const fenwold_events_codec::error::EventEncodeError& error) const {
      return "replica_sync.encode: " + error.message();
    }
    std::string operator()(const Selector& error) const {
      return "replica_sync.selector: " + error.text;
    }
    std::string operator()(const Data& error) const { return "replica_sync.data: " + error.text; }
  };
  // `std::visit` needs an overload in `Text` for each alternative; a new one without it fails to
  // compile.
  return std::visit(Text{}, alternative_);
}

}  // namespace fenwold_replica_sync
