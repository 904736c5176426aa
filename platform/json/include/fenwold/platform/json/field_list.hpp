#pragma once

#include <cstddef>
#include <utility>

namespace fenwold::platform::json {

// A record's field table: each field with its own type, in table order.
// Plain nesting rather than std::tuple, whose constructors cost about a
// tenth of a second of compile time per table, in every unit that sees it.
template <class... Fields>
struct FieldList;

template <>
struct FieldList<> {};

template <class Last>
struct FieldList<Last> {
  Last first;
};

template <class First, class... Rest>
struct FieldList<First, Rest...> {
  First first;
  FieldList<Rest...> rest;
};

template <class... Fields>
FieldList(Fields...) -> FieldList<Fields...>;

template <class List>
inline constexpr std::size_t field_count_v = 0;
template <class... Fields>
inline constexpr std::size_t field_count_v<FieldList<Fields...>> = sizeof...(Fields);

// The field at `Index`.
template <std::size_t Index, class First, class... Rest>
constexpr const auto& field_at(const FieldList<First, Rest...>& list) {
  if constexpr (Index == 0) {
    return list.first;
  } else {
    return field_at<Index - 1>(list.rest);
  }
}

// `action(fields...)`.
template <class Action, class... Fields>
constexpr decltype(auto) apply_fields(Action&& action, const FieldList<Fields...>& list) {
  return [&]<std::size_t... Index>(std::index_sequence<Index...>) -> decltype(auto) {
    return std::forward<Action>(action)(field_at<Index>(list)...);
  }(std::index_sequence_for<Fields...>{});
}

}  // namespace fenwold::platform::json
