#include <sodium.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "fenwold/platform/nostr/sha256.hpp"

namespace fenwold::platform::nostr {
namespace {

std::string hex(const std::array<std::uint8_t, 32>& digest) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : digest) {
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
  }
  return text;
}

TEST(Sha256, GivesTheStandardDigests) {
  struct Case {
    std::string input;
    std::string digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(sha256(c.input)), c.digest) << c.input.size() << " bytes";
  }
}

// Every length around the block and padding edges, against libsodium: where
// the processor has SHA instructions this checks them.
TEST(Sha256, AgreesWithLibsodiumAtEveryLengthUpToFourBlocks) {
  std::string input;
  for (std::size_t length = 0; length <= 256; ++length) {
    std::array<std::uint8_t, 32> expected{};
    crypto_hash_sha256(expected.data(), reinterpret_cast<const unsigned char*>(input.data()),
                       input.size());
    EXPECT_EQ(hex(sha256(input)), hex(expected)) << length << " bytes";
    input += static_cast<char>(length * 131 + 7);
  }
}

}  // namespace
}  // namespace fenwold::platform::nostr
