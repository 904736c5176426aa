// The sanitizer build is left unoptimised, so that no access it would check
// is optimised away. Its precompiled headers are where an optimisation
// request of one header (fmt makes one) could slip into every source.
#include <gtest/gtest.h>

namespace {

TEST(SanitizerBuild, IsNotOptimised) {
#if defined(__SANITIZE_ADDRESS__) && defined(__OPTIMIZE__)
  FAIL() << "this source of the sanitizer build was compiled optimised";
#endif
}

}  // namespace
