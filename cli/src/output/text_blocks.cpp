#include "output/text_blocks.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace fenwold::output {

TextBlocks::TextBlocks(const TextBlocks& other) {
  for (std::size_t at = 0; at * block_size < other.size_; ++at) {
    append(other.block(at));
  }
}

TextBlocks& TextBlocks::operator=(const TextBlocks& other) {
  if (this != &other) {
    *this = TextBlocks(other);
  }
  return *this;
}

TextBlocks::TextBlocks(TextBlocks&& other) noexcept
    : blocks_(std::move(other.blocks_)), size_(std::exchange(other.size_, 0)) {}

TextBlocks& TextBlocks::operator=(TextBlocks&& other) noexcept {
  blocks_ = std::move(other.blocks_);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

std::string_view TextBlocks::block(std::size_t at) const {
  return {blocks_[at].get(), std::min(block_size, size_ - at * block_size)};
}

void TextBlocks::append(std::string_view text) {
  while (!text.empty()) {
    const std::size_t used = size_ % block_size;
    if (used == 0 && size_ / block_size == blocks_.size()) {
      // Not value-initialised: a block's pages are touched only as it fills.
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(block_size));
    }
    const std::size_t taken = std::min(text.size(), block_size - used);
    std::memcpy(blocks_[size_ / block_size].get() + used, text.data(), taken);
    size_ += taken;
    text.remove_prefix(taken);
  }
}

void TextBlocks::borrow_into(OutputText& written) const {
  for (std::size_t at = 0; at * block_size < size_; ++at) {
    written.borrow(block(at));
  }
}

std::string TextBlocks::joined() const {
  std::string text;
  text.reserve(size_);
  for (std::size_t at = 0; at * block_size < size_; ++at) {
    text.append(block(at));
  }
  return text;
}

void TextBlocks::clear() {
  blocks_.resize(std::min<std::size_t>(blocks_.size(), 1));
  size_ = 0;
}

}  // namespace fenwold::output
