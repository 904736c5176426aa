#pragma once

#include <concepts>
#include <string_view>
#include <variant>

#include "output/alternative_form.hpp"

// Every alternative's form, for the renderers that visit a result.
namespace fenwold::output {

template <class Alternative>
concept NamedByView = requires(const typename Alternative::view_type& view) {
  { AlternativeForm<Alternative>::command_name_of(view) } -> std::convertible_to<std::string_view>;
};

// The human command name of one alternative's result.
template <class Alternative>
std::string_view command_name_of(const Alternative& chosen) {
  if constexpr (NamedByView<Alternative>) {
    return AlternativeForm<Alternative>::command_name_of(chosen.view);
  } else {
    return AlternativeForm<Alternative>::command_name;
  }
}

// The name of the command that produced `output`'s result ("relay ls").
template <class Output>
std::string_view human_command_name(const Output& output) {
  return std::visit([](const auto& chosen) { return command_name_of(chosen); }, output.result);
}

}  // namespace fenwold::output
