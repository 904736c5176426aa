/*
 * Tests that concurrent registry updates from separate processes lose no record. The parent forks
 * the children, releases them together through a pipe, collects their exit codes and then loads
 * the file once to compare its contents.
 */
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fenwold_runtime_manager/registry.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold_runtime_manager::registry {
namespace {

using fenwold::platform::fs::testing::TempFolder;

// Separate processes that each add their own instance at the same moment
// must all find their record in the file afterwards.
TEST(RegistryConcurrency, EightProcessesAddingAtOnceKeepAllEight) {
  constexpr int process_count = 8;
  const TempFolder folder;
  const auto path = folder.path() / "config" / "instances.toml";

  // The children wait on the pipe so they start their updates together.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  pid_t children[process_count];
  for (int index = 0; index < process_count; ++index) {
    children[index] = ::fork();
    ASSERT_GE(children[index], 0);
    if (children[index] == 0) {
      ::close(start[1]);
      // Nothing is ever written to the pipe. The read returns at end of file, which comes only
      // when the parent and every child have closed their write ends, so the close above is
      // needed.
      char ignored;
      (void)::read(start[0], &ignored, 1);
      ManagedRuntimeInstanceRecord added;
      added.runtime_id = "fenwoldd";
      added.instance_id = "instance-" + std::to_string(index);
      const auto updated =
          update_registry(path, [&](ManagedRuntimeInstanceRegistry& registry) {
            upsert_instance(registry, added);
            return std::expected<void, FenwoldRuntimeManagerError>{};
          });
      ::_exit(updated.has_value() ? 0 : 1);
    }
  }
  ::close(start[0]);
  ::close(start[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const auto registry = load_registry(path);
  ASSERT_TRUE(registry.has_value()) << registry.error().message();
  // This must stop the test on a mismatch, because the loop below indexes up to the expected
  // count.
  ASSERT_EQ(registry->instances.size(), std::size_t{process_count});
  for (int index = 0; index < process_count; ++index) {
    // The order must not depend on which child finished first. With single digits, text order and
    // number order agree.
    EXPECT_EQ(registry->instances[index].instance_id, "instance-" + std::to_string(index));
  }
}

}  // namespace
}  // namespace fenwold_runtime_manager::registry
