#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fenwold_trade::listing::address_value {

// An address in a listing tag, "{kind}:{pubkey}:{d tag}", the d tag taking
// the rest of the text, colons included.
struct AddressValue {
  std::optional<std::uint32_t> kind;  // None when the kind part is no number
  // The public key and d tag, both untrimmed; none unless both are
  // non-blank and the d tag passes the d-tag rule.
  std::optional<std::string> pubkey;
  std::optional<std::string> d_tag;
};

AddressValue read_address_value(std::string_view value);

}  // namespace fenwold_trade::listing::address_value
