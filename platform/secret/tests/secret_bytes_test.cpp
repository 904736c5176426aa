/*
 * Checks who holds a buffer after moves and clones, and that wiping leaves containers empty. The
 * overwriting itself is not observed here.
 */
#include "fenwold/platform/secret/secret_bytes.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace fenwold::platform::secret {
namespace {

TEST(SecretBytes, MovesHandTheBufferOverAndClonesAreSeparate) {
  const std::array<std::uint8_t, 3> source{1, 2, 3};
  SecretBytes first = SecretBytes::copy_of(source);
  // Taken before the move, since `first` gives up its pointer; equality below shows that no bytes
  // were copied.
  const std::uint8_t* buffer = first.data();

  SecretBytes second = std::move(first);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second.data(), buffer);

  SecretBytes copy = second.clone();
  // Writing to the clone must leave the original's 1 in place.
  copy.span()[0] = 9;
  EXPECT_EQ(second.span()[0], 1);
  EXPECT_NE(copy.data(), second.data());
}

TEST(SecretString, KeepsTheTextAndComparesByIt) {
  SecretString token = SecretString::copy_of("abc");
  EXPECT_EQ(token.view(), "abc");
  // Equality compares the characters, so two separate buffers match.
  EXPECT_EQ(token.clone(), token);
  SecretString moved = std::move(token);
  EXPECT_TRUE(token.empty());
  EXPECT_EQ(moved.view(), "abc");
}

TEST(Wipe, EmptiesTextAndByteLists) {
  std::string text = "a longer secret text than fits inline";
  wipe(text);
  EXPECT_TRUE(text.empty());

  std::vector<std::uint8_t> bytes{1, 2, 3};
  wipe(bytes);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace fenwold::platform::secret
