#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_text.hpp"

namespace fenwold::output {

// A long text written into blocks of one fixed size: what is written is
// never moved or copied again as the text grows, and the blocks go to the
// kernel together as the pieces of one gathered write.
class TextBlocks {
 public:
  static constexpr std::size_t block_size = 64 * 1024;

  TextBlocks() = default;
  // A moved-from text is empty.
  TextBlocks(TextBlocks&& other) noexcept;
  TextBlocks& operator=(TextBlocks&& other) noexcept;
  // A copy writes the whole text again: views that hold blocks are moved,
  // not copied, on the way to their output.
  TextBlocks(const TextBlocks& other);
  TextBlocks& operator=(const TextBlocks& other);

  void append(std::string_view text);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Adds the text to `written` as borrowed pieces, which stay valid until
  // the blocks change.
  void borrow_into(OutputText& written) const;
  // The text as one.
  std::string joined() const;

  // Empties the text, keeping the first block for what is written next.
  void clear();

 private:
  // The written part of block `at`.
  std::string_view block(std::size_t at) const;

  std::vector<std::unique_ptr<char[]>> blocks_{};
  std::size_t size_ = 0;  // Bytes written over all blocks
};

}  // namespace fenwold::output
