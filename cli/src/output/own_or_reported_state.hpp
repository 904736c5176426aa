#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"

namespace fenwold::output {

// The state of a view that either stopped in one of its own states or
// reports a status another program wrote (a daemon job's status, the trade
// worker's order status). Those programs' words are open, so they are kept
// as text.
template <class Own>
struct OwnOrReportedState {
  std::optional<Own> own{};  // none: the state is `reported_word`
  std::string reported_word{};

  OwnOrReportedState() = default;
  OwnOrReportedState(Own state) : own(state) {}  // implicit: an own state is the state
  // The own state `word` names, else `word` as reported: a reported word
  // that is an own state's word is that state, so it ends the command as
  // that state does.
  static OwnOrReportedState of_word(std::string_view word) {
    for (const auto& row : platform::json::Codec<Own>::words) {
      if (row.word == word) return OwnOrReportedState(row.value);
    }
    OwnOrReportedState state;
    state.reported_word = word;
    return state;
  }
};

// A reported status is an answer whatever it says; an own
// state's outcome is its enumeration's.
template <class Own>
CommandOutcome outcome_of(const OwnOrReportedState<Own>& state) {
  return state.own ? outcome_of(*state.own) : CommandOutcome::Success;
}

// The word the state is written as.
template <class Own>
std::string_view word_of(const OwnOrReportedState<Own>& state) {
  return state.own ? platform::json::word_of(*state.own) : std::string_view(state.reported_word);
}

}  // namespace fenwold::output

namespace fenwold::platform::json {

// A word of the own table reads as that state, any other word as a
// reported one.
template <class Own>
struct Codec<output::OwnOrReportedState<Own>> {
  static Value write(const output::OwnOrReportedState<Own>& state) {
    return Value(std::string(output::word_of(state)));
  }
  static std::expected<output::OwnOrReportedState<Own>, DecodeError> read(const Value& value) {
    auto word = Codec<std::string>::read(value);
    if (!word) return std::unexpected(std::move(word).error());
    return output::OwnOrReportedState<Own>::of_word(*word);
  }
};

}  // namespace fenwold::platform::json
