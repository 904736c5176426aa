#pragma once

#include <algorithm>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/json/variant_names.hpp"

namespace fenwold::platform::json {

// The codec of an enumeration without data that is written as its name.
// `Names` is a constant std::array<std::string_view, N> with static storage
// whose element i names the enumerator E(i), so E's enumerators run from 0
// to N-1 in that order:
//   inline constexpr std::array<std::string_view, 2> scope_names{
//       "bin", "order_total"};
//   template <> struct Codec<FenwoldCoreDiscountScope>
//       : UnitEnumCodec<FenwoldCoreDiscountScope, scope_names> {};
// Reading takes what read_variant_name takes.
template <class E, const auto& Names>
  requires std::is_enum_v<E>
struct UnitEnumCodec {
  static Value write(E item) {
    return Value(std::string(Names[static_cast<std::size_t>(item)]));
  }
  static std::expected<E, DecodeError> read(const Value& value) {
    return convert_decoded(read_variant_name(value, Names),
                           [](std::size_t index) { return static_cast<E>(index); });
  }
  // A name read straight from the tokens; the object form and every fault
  // go through a tree of the value.
  static std::optional<E> read_tokens(TokenReader& reader, std::size_t depth) {
    if (reader.peek() != '"') {
      return read_tree_of_tokens<UnitEnumCodec, E>(reader, depth);
    }
    std::string scratch;
    std::string_view name;
    if (!reader.read_string(scratch, name)) {
      return std::nullopt;
    }
    const auto named = std::find(Names.begin(), Names.end(), name);
    if (named == Names.end()) {
      return std::nullopt;
    }
    return static_cast<E>(named - Names.begin());
  }
};

}  // namespace fenwold::platform::json
