/*
 * Renders the stored command words as one string; both public methods share one joining loop and
 * differ only in the spelling they pick.
 */
#include "cli/command_name.hpp"

#include <span>

namespace fenwold::cli {
namespace {

// The words `spelling` picks, joined by one space; empty ones left out.
template <class Spelling>
std::string joined(std::span<const CommandName::Word> words, Spelling spelling) {
  std::string text;
  for (const CommandName::Word& word : words) {
    const std::string_view spelled = spelling(word);
    if (spelled.empty()) {
      continue;
    }
    // Testing the text, not the position, keeps a skipped first word from leaving a leading space.
    if (!text.empty()) {
      text += ' ';
    }
    text += spelled;
  }
  return text;
}

}  // namespace

std::string CommandName::display_name() const {
  return joined(std::span(words_).first(count_), [](const Word& word) { return word.shown; });
}

std::string CommandName::traced_name() const {
  return joined(std::span(words_).first(count_), [](const Word& word) { return word.traced; });
}

}  // namespace fenwold::cli
