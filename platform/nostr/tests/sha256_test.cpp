#include <sodium.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// Every way this processor can run, and `sha256` itself.
std::vector<Sha256Implementation> ways_here() {
  std::vector<Sha256Implementation> ways(sha256_implementations().begin(),
                                         sha256_implementations().end());
  ways.push_back({"sha256", &sha256});
  return ways;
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
  for (const Sha256Implementation& way : ways_here()) {
    for (const Case& c : cases) {
      EXPECT_EQ(hex(way.digest(c.input)), c.digest) << way.name << ", " << c.input.size()
                                                     << " bytes";
    }
    // A view of nothing, which holds no pointer.
    EXPECT_EQ(hex(way.digest(std::string_view())), cases[0].digest) << way.name;
  }
}

// Every length around the block and padding edges, against libsodium.
TEST(Sha256, AgreesWithLibsodiumAtEveryLengthUpToFourBlocks) {
  const std::vector<Sha256Implementation> ways = ways_here();
  std::string input;
  for (std::size_t length = 0; length <= 256; ++length) {
    std::array<std::uint8_t, 32> expected{};
    crypto_hash_sha256(expected.data(), reinterpret_cast<const unsigned char*>(input.data()),
                       input.size());
    for (const Sha256Implementation& way : ways) {
      EXPECT_EQ(hex(way.digest(input)), hex(expected)) << way.name << ", " << length << " bytes";
    }
    input += static_cast<char>(length * 131 + 7);
  }
}

// libsodium runs everywhere, so it is always the last way.
TEST(Sha256, EndsWithAWayEveryProcessorRuns) {
  ASSERT_FALSE(sha256_implementations().empty());
  EXPECT_EQ(sha256_implementations().back().name, "libsodium");
}

}  // namespace
}  // namespace fenwold::platform::nostr
