// Word tables that must not compile. The test build compiles this file
// once for each WORD_TABLE_* case and expects the compiler to name the
// table's fault.
#include "fenwold/platform/json/word_enum.hpp"

namespace fenwold::platform::json {

enum class TestState { ready, backup_created, unconfigured };

#if defined(WORD_TABLE_MISSES_AN_ENUMERATOR)
inline constexpr EnumWords<TestState, 2> test_state_words{{
    {TestState::ready, "ready"},
    {TestState::unconfigured, "unconfigured"},
}};
#elif defined(WORD_TABLE_STATES_MORE_ROWS_THAN_IT_HAS)
// An enumerator was added and the size raised, but its row was forgotten.
inline constexpr EnumWords<TestState, 3> test_state_words{{
    {TestState::ready, "ready"},
    {TestState::unconfigured, "unconfigured"},
}};
#elif defined(WORD_TABLE_HAS_A_ROW_TOO_MANY)
inline constexpr EnumWords<TestState, 4> test_state_words{{
    {TestState::ready, "ready"},
    {TestState::backup_created, "backup created"},
    {TestState::unconfigured, "unconfigured"},
    {static_cast<TestState>(3), "retired"},
}};
#elif defined(WORD_TABLE_REPEATS_AN_ENUMERATOR)
inline constexpr EnumWords<TestState, 3> test_state_words{{
    {TestState::ready, "ready"},
    {TestState::ready, "also ready"},
    {TestState::unconfigured, "unconfigured"},
}};
#elif defined(WORD_TABLE_REPEATS_A_WORD)
inline constexpr EnumWords<TestState, 3> test_state_words{{
    {TestState::ready, "ready"},
    {TestState::backup_created, "ready"},
    {TestState::unconfigured, "unconfigured"},
}};
#elif defined(WORD_TABLE_HAS_A_ROW_FOR_NO_ENUMERATOR)
inline constexpr EnumWords<TestState, 3> test_state_words{{
    {TestState::ready, "ready"},
    {TestState::backup_created, "backup created"},
    {static_cast<TestState>(7), "unconfigured"},
}};
#endif

}  // namespace fenwold::platform::json
