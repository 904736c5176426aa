#include "fenwold/platform/json/word_enum.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fenwold/platform/json/json.hpp"

namespace fenwold::platform::json {
namespace {

// Rows out of the enumerators' order, and a word unlike its enumerator's
// name, so that neither the position nor the name can stand in for a row.
enum class TestState { ready, backup_created, unconfigured };
inline constexpr EnumWords<TestState, 3> test_state_words{{
    {TestState::unconfigured, "unconfigured"},
    {TestState::ready, "ready"},
    {TestState::backup_created, "backup created"},
}};

}  // namespace

template <>
struct Codec<TestState> : WordEnumCodec<TestState, test_state_words> {};

namespace {

TEST(WordEnumTest, EachEnumeratorIsWrittenAndReadAsItsRowsWord) {
  for (const auto& [state, word] : test_state_words) {
    EXPECT_EQ(word_of(test_state_words, state), word);
    EXPECT_EQ(word_of(state), word);
    EXPECT_EQ(to_json_compact(state), "\"" + std::string(word) + "\"");
    const auto read = from_json<TestState>("\"" + std::string(word) + "\"");
    ASSERT_TRUE(read.has_value()) << word;
    EXPECT_EQ(*read, state);
  }
}

TEST(WordEnumTest, AWordOutsideTheTableIsRefusedWithTheTablesWords) {
  const auto read = from_json<TestState>(R"("backup_created")");
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().message(),
            "unknown variant `backup_created`, expected one of `unconfigured`, `ready`, "
            "`backup created` at line 1 column 16");
}

}  // namespace
}  // namespace fenwold::platform::json
