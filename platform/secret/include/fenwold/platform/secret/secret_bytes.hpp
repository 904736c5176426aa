#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fenwold::platform::secret {

// Overwrites `bytes` with zeros in a way the compiler may not drop.
void wipe(std::span<std::uint8_t> bytes);
void wipe(std::string& text);
void wipe(std::vector<std::uint8_t>& bytes);

// Secret bytes on the heap, overwritten when released. The size is fixed
// at construction so the buffer never reallocates and leaves copies behind;
// moves hand over the buffer, copies must be asked for with `clone`.
class SecretBytes {
 public:
  SecretBytes() = default;
  // `size` zero bytes.
  explicit SecretBytes(std::size_t size);
  static SecretBytes copy_of(std::span<const std::uint8_t> bytes);

  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes();

  SecretBytes clone() const;

  std::uint8_t* data() { return data_.get(); }
  const std::uint8_t* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::span<std::uint8_t> span() { return {data_.get(), size_}; }
  std::span<const std::uint8_t> span() const { return {data_.get(), size_}; }
  // The same bytes seen as characters.
  std::string_view view() const;

 private:
  void release();

  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
};

// Secret text (a key text, a password) held in wiped memory.
class SecretString {
 public:
  SecretString() = default;
  static SecretString copy_of(std::string_view text);
  // Takes the bytes over as text; checking their encoding is the caller's.
  static SecretString from_bytes(SecretBytes bytes);

  SecretString clone() const;

  std::string_view view() const { return bytes_.view(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::span<const std::uint8_t> bytes() const { return bytes_.span(); }

  friend bool operator==(const SecretString& a, const SecretString& b) {
    return a.view() == b.view();
  }

 private:
  explicit SecretString(SecretBytes bytes) : bytes_(std::move(bytes)) {}

  SecretBytes bytes_;
};

}  // namespace fenwold::platform::secret
