/*
 * Keeps secret bytes in one heap buffer that is zeroed before it is freed. The destructor and move
 * assignment both go through `release`, which wipes and then drops the buffer. SecretString adds
 * no cleanup of its own and relies on the SecretBytes it holds.
 */
#include "fenwold/platform/secret/secret_bytes.hpp"

#include <algorithm>
#include <utility>

#include <sodium.h>

namespace fenwold::platform::secret {

void wipe(std::span<std::uint8_t> bytes) {
  if (!bytes.empty()) {
    sodium_memzero(bytes.data(), bytes.size());
  }
}

void wipe(std::string& text) {
  // The whole capacity: a shorter text may still hold an earlier, longer one.
  text.resize(text.capacity());
  if (!text.empty()) {
    sodium_memzero(text.data(), text.size());
  }
  text.clear();
}

void wipe(std::vector<std::uint8_t>& bytes) {
  // Growing to the capacity does not reallocate, so the wipe covers the storage already in use,
  // spare room included.
  bytes.resize(bytes.capacity());
  wipe(std::span<std::uint8_t>(bytes));
  bytes.clear();
}

SecretBytes::SecretBytes(std::size_t size)
    : data_(size == 0 ? nullptr : std::make_unique<std::uint8_t[]>(size)),
      size_(size) {}

SecretBytes SecretBytes::copy_of(std::span<const std::uint8_t> bytes) {
  SecretBytes copy(bytes.size());
  std::copy(bytes.begin(), bytes.end(), copy.data());
  return copy;
}

// The source's size must drop to 0 with its pointer, or its destructor would wipe through null.
SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  // Without this check a self-move would wipe and free the very bytes it should keep.
  if (this != &other) {
    release();
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

SecretBytes::~SecretBytes() { release(); }

SecretBytes SecretBytes::clone() const { return copy_of(span()); }

std::string_view SecretBytes::view() const {
  return {reinterpret_cast<const char*>(data_.get()), size_};
}

void SecretBytes::release() {
  // Wiping comes first, while the pointer and size still describe the buffer.
  wipe(span());
  data_.reset();
  size_ = 0;
}

SecretString SecretString::copy_of(std::string_view text) {
  return SecretString(SecretBytes::copy_of(std::span(
      reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
}

SecretString SecretString::from_bytes(SecretBytes bytes) {
  return SecretString(std::move(bytes));
}

SecretString SecretString::clone() const {
  return SecretString(bytes_.clone());
}

}  // namespace fenwold::platform::secret
