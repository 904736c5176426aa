#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace fenwold::cli {

// The name of a command as it ran, word by word off its declarations. It
// is shown two ways: in messages by its display name, the canonical words
// and a `setup` role ("runtime config set", "setup seller"); in the trace
// by the words that say what ran ("relay ls", "order submit --watch").
class CommandName {
 public:
  struct Word {
    std::string_view shown{};   // its word in the display name; empty for none
    std::string_view traced{};  // its word in the trace; empty for none
  };

  // A word both names spell alike.
  static constexpr Word both(std::string_view word) { return {word, word}; }

  // The deepest command is a group, a nested group, a leaf and one word of
  // its arguments.
  void add(Word word) { words_[count_++] = word; }

  std::string display_name() const;
  std::string traced_name() const;

 private:
  std::array<Word, 4> words_{};
  std::size_t count_ = 0;
};

}  // namespace fenwold::cli
