#include <gtest/gtest.h>

#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/filter.hpp"

namespace fenwold::platform::nostr {
namespace {

TEST(Filter, WritesOnlyTheConditionsThatAreSet) {
  EXPECT_EQ(json::write_compact(filter_to_json(Filter{})), "{}");

  std::array<std::uint8_t, 32> id_bytes{};
  id_bytes[31] = 0x01;
  const PublicKey author = *PublicKey::parse(
      "f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9");
  const Filter filter{
      .ids = {EventId(id_bytes)},
      .authors = {author},
      .kinds = {30402, 0},
      .tags = {{'p', {"k"}}, {'d', {"farm", "ü\"x"}}, {'a', {}}},
      .since = 10,
      .until = 20,
      .limit = 5,
  };
  EXPECT_EQ(json::write_compact(filter_to_json(filter)),
            R"({"ids":["0000000000000000000000000000000000000000000000000000000000000001"],)"
            R"("authors":["f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9"],)"
            R"("kinds":[30402,0],"#d":["farm","ü\"x"],"#p":["k"],)"
            R"("since":10,"until":20,"limit":5})");
}

}  // namespace
}  // namespace fenwold::platform::nostr
