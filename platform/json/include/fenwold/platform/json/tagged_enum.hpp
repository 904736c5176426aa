#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <string_view>
#include <utility>
#include <variant>

namespace fenwold::platform::json {

// One alternative of an enumeration with data, held in a std::variant.
struct TaggedVariant {
  std::string_view name;        // The written name
  std::string_view identifier;  // Its code name, for "unit variant {enum}::{identifier}"
  bool has_data;
};

// An alternative without data; its std::variant alternative must be
// default-constructible (an empty struct).
constexpr TaggedVariant unit_variant(std::string_view name,
                                     std::string_view identifier) {
  return {name, identifier, false};
}

// An alternative whose data is its std::variant alternative, read and
// written with that type's Codec.
constexpr TaggedVariant data_variant(std::string_view name) {
  return {name, {}, true};
}

// The names of an enumeration with data, one per alternative of its
// std::variant and in the same order:
//   inline constexpr TaggedEnum<3> listing_status{
//       "FenwoldListingStatus",
//       {{unit_variant("active", "Active"), unit_variant("sold", "Sold"),
//         data_variant("other")}}};
template <std::size_t N>
struct TaggedEnum {
  std::string_view name;  // The enumeration's name in messages
  std::array<TaggedVariant, N> variants;

  constexpr std::array<std::string_view, N> names() const {
    std::array<std::string_view, N> written{};
    for (std::size_t index = 0; index < N; ++index) {
      written[index] = variants[index].name;
    }
    return written;
  }
};

// The std::variant that T is or publicly derives from.
template <class... Alternatives>
std::variant<Alternatives...> variant_base_of(
    const std::variant<Alternatives...>&);
template <class T>
using VariantBase = decltype(variant_base_of(std::declval<const T&>()));

// Calls action(std::integral_constant<std::size_t, I>{}) for the I equal to
// `index`, which must be below N, and returns what it returns.
template <std::size_t N, class Action>
auto on_alternative(std::size_t index, Action&& action) {
  using Result = decltype(action(std::integral_constant<std::size_t, 0>{}));
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    std::optional<Result> result;
    (void)((index == I
                ? (result.emplace(action(std::integral_constant<std::size_t, I>{})),
                   true)
                : false) ||
           ...);
    return std::move(*result);
  }(std::make_index_sequence<N>{});
}

}  // namespace fenwold::platform::json
