#pragma once

#include <variant>

namespace fenwold::output {

// One alternative of a command's result: its tag and its view record.
// Each alternative has a tag type of its own (`struct FarmShowTag`), so
// alternatives that share a record stay apart: the alternative, not the
// view record, decides how the result is rendered.
template <class Tag, class View>
struct Alternative {
  using view_type = View;
  View view{};
};

// One family's result alternatives, in the order its results header
// declares them.
template <class... Alternatives>
struct AlternativeList {};

// The variant of every alternative of `Lists`, list after list.
template <class... Lists>
struct JoinedAlternatives;

template <class... Alternatives>
struct JoinedAlternatives<AlternativeList<Alternatives...>> {
  using type = std::variant<Alternatives...>;
};

template <class... First, class... Second, class... Rest>
struct JoinedAlternatives<AlternativeList<First...>, AlternativeList<Second...>, Rest...>
    : JoinedAlternatives<AlternativeList<First..., Second...>, Rest...> {};

}  // namespace fenwold::output
