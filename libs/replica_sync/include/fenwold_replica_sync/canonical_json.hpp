#pragma once

#include <expected>
#include <string>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold_replica_sync/events_error.hpp"

// Byte-stable JSON text of record contents, so equal records hash equally.
namespace fenwold_replica_sync::canonical_json {

// `value` with the members of every object, at every depth, in ascending
// byte order of their keys; arrays keep their order.
fenwold::platform::json::Value canonicalize_value(fenwold::platform::json::Value value);

// The canonical text: keys in byte order, no white space, strings escaping
// only `"`, `\` and the characters below 0x20, integers in decimal, floats
// in their shortest round-trip digits with ".0" on whole values and an
// exponent below 1e-5 or from 1e16 on ("1e-6", "1e16"), non-finite null.
std::string canonical_json_value(const fenwold::platform::json::Value& value);

template <class Record>
std::expected<std::string, FenwoldReplicaEventsError> canonical_json_string(const Record& record) {
  return canonical_json_value(fenwold::platform::json::encode(record));
}

}  // namespace fenwold_replica_sync::canonical_json
