#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>

namespace fenwold_events::resource_area {

// Points at a resource-area event (kind 30370) by its author and d tag.
struct FenwoldResourceAreaRef {
  std::string pubkey;
  std::string d_tag;

  friend bool operator==(const FenwoldResourceAreaRef&,
                         const FenwoldResourceAreaRef&) = default;
};

}  // namespace fenwold_events::resource_area

// {"pubkey": .., "d_tag": ..}, both required; also [pubkey, d_tag].
template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_events::resource_area::FenwoldResourceAreaRef> {
  using Ref = fenwold_events::resource_area::FenwoldResourceAreaRef;
  static constexpr std::string_view name = "FenwoldResourceAreaRef";
  static constexpr FieldList fields{field("pubkey", &Ref::pubkey),
                                    field("d_tag", &Ref::d_tag)};
};
