/*
 * Gives JSON one fixed form, either as a tree with its object keys sorted at every depth or
 * directly as sorted compact text.
 */
#include "fenwold_replica_sync/canonical_json.hpp"

#include <algorithm>

#include "fenwold/platform/json/writer.hpp"

namespace fenwold_replica_sync::canonical_json {
namespace json = fenwold::platform::json;

json::Value canonicalize_value(json::Value value) {
  if (json::Array* items = value.if_array()) {
    // Array items keep their order, because position carries meaning; only objects inside them are
    // reordered.
    for (json::Value& item : *items) {
      item = canonicalize_value(std::move(item));
    }
  } else if (json::Object* members = value.if_object()) {
    for (json::Member& member : *members) {
      member.value = canonicalize_value(std::move(member.value));
    }
    // Stable, so members with equal keys keep their relative order; {"b":1,"a":2} becomes
    // {"a":2,"b":1}.
    std::stable_sort(members->begin(), members->end(),
                     [](const json::Member& left, const json::Member& right) {
                       return left.key < right.key;
                     });
  }
  return value;
}

// The sorted compact writer already follows every rule of the canonical
// text; the canonical tests pin it.
std::string canonical_json_value(const json::Value& value) {
  return json::write_compact_sorted(value);
}

}  // namespace fenwold_replica_sync::canonical_json
