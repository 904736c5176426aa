#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fenwold_events/list.hpp"

namespace fenwold_events::list_set {

// A list set published as one addressable event.
struct FenwoldListSet {
  std::string d_tag;    // Must pass the list-set identifier rule
  std::string content;  // Copied verbatim into the event
  std::vector<list::FenwoldListEntry> entries;  // One tag each, in order
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> image;

  friend bool operator==(const FenwoldListSet&,
                         const FenwoldListSet&) = default;
};

}  // namespace fenwold_events::list_set
