#pragma once

#include <string>
#include <vector>

namespace fenwold_events::list {

// One tag of a list set: the tag's name and its values.
struct FenwoldListEntry {
  std::string tag;
  std::vector<std::string> values;

  friend bool operator==(const FenwoldListEntry&,
                         const FenwoldListEntry&) = default;
};

}  // namespace fenwold_events::list
