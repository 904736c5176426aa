// The sanitizer build is left unoptimised, so that no access it would check
// is optimised away. Its precompiled headers are where an optimisation
// request of one header (fmt makes one) could slip into every source.
#include <gtest/gtest.h>

#include <limits>

namespace {

[[gnu::noinline]] int sum(int a, int b) { return a + b; }

TEST(SanitizerBuild, IsNotOptimised) {
#if defined(__SANITIZE_ADDRESS__) && defined(__OPTIMIZE__)
  FAIL() << "this source of the sanitizer build was compiled optimised";
#endif
}

// Undefined behaviour stops the program, and the report names the function
// and line where it happened.
TEST(SanitizerBuild, UndefinedBehaviourStopsWithItsPlace) {
#if defined(__SANITIZE_ADDRESS__)
  volatile int one = 1;
  EXPECT_DEATH(static_cast<void>(sum(std::numeric_limits<int>::max(), one)),
               "sanitizer_build_test\\.cpp:[0-9]+.* in sum");
#else
  GTEST_SKIP() << "not a sanitizer build";
#endif
}

}  // namespace
