#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace fenwold::platform::json {

// Which values of a scoped enumeration name one of its enumerators, found
// at compile time. The language cannot list an enumeration's enumerators,
// but g++ and clang spell a constant template argument in a function's
// __PRETTY_FUNCTION__ by its enumerator's name (`ns::State::ready`) when it
// has one and as a cast (`(ns::State)5`) when it has none. The values 0 to
// enumerator_probe_limit - 1 are probed: every enumeration here numbers its
// enumerators from 0, and none has more than a few.
inline constexpr int enumerator_probe_limit = 64;

// Whether the value that a signature of `size` characters spells last,
// before its closing bracket, names an enumerator: a cast of a probed value
// ends in digits, and only a cast has ")" before them.
consteval bool spells_an_enumerator(const char* signature, std::size_t size) {
  std::size_t end = size - 1;
  while (end > 0 && signature[end - 1] >= '0' && signature[end - 1] <= '9') {
    --end;
  }
  return end == 0 || signature[end - 1] != ')';
}

// Whether the constant template argument `Value` names an enumerator. Each
// probed value instantiates this, so it only hands its signature on, with
// the length: measuring the text in a constant expression would cost more
// than the rest of the probe.
template <auto Value>
consteval bool names_an_enumerator() {
  return spells_an_enumerator(__PRETTY_FUNCTION__, sizeof(__PRETTY_FUNCTION__) - 1);
}

// Element i says whether E(i) names an enumerator. Casting a value to E is
// defined for every value of its underlying type only when that type is
// fixed, as a scoped enumeration's always is.
template <class E>
  requires std::is_scoped_enum_v<E>
inline constexpr auto probed_enumerators =
    []<int... Values>(std::integer_sequence<int, Values...>) {
      return std::array<bool, sizeof...(Values)>{
          names_an_enumerator<static_cast<E>(Values)>()...};
    }(std::make_integer_sequence<int, enumerator_probe_limit>());

// Whether `value` is one of E's enumerators.
template <class E>
  requires std::is_scoped_enum_v<E>
constexpr bool is_enumerator(E value) {
  const auto number = std::to_underlying(value);
  return std::cmp_greater_equal(number, 0) && std::cmp_less(number, enumerator_probe_limit) &&
         probed_enumerators<E>[static_cast<std::size_t>(number)];
}

// How many enumerators E has.
template <class E>
  requires std::is_scoped_enum_v<E>
inline constexpr std::size_t enumerator_count = [] {
  std::size_t count = 0;
  for (const bool named : probed_enumerators<E>) {
    count += named ? 1 : 0;
  }
  return count;
}();

}  // namespace fenwold::platform::json
