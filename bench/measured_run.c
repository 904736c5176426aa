/* Runs one program for the process benchmarks and reports what that
 * program alone cost. A child spawned straight from a benchmark shares the
 * benchmark's memory until it execs, and exec keeps the larger of the two
 * peaks, so every child would read the benchmark's own peak resident
 * memory. Spawned from this small static program, the child starts from
 * this program's few pages instead.
 *
 *   measured_run PROGRAM [ARGUMENT...]
 *
 * The child inherits the standard streams, the working directory and the
 * environment. On descriptor 3 goes one line, "<nanoseconds from spawn to
 * reap> <minor faults> <peak resident kB> <exit code>", where a child
 * ended by a signal has exit code -1. Exits 0 once the line is written.
 */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { report_descriptor = 3 };

static long long now_ns(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

int main(int argc, char** argv) {
  if (argc < 2 || fcntl(report_descriptor, F_SETFD, FD_CLOEXEC) != 0) {
    return 2;
  }
  const long long start = now_ns();
  pid_t child = 0;
  if (posix_spawn(&child, argv[1], NULL, NULL, argv + 1, environ) != 0) {
    return 1;
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) {
    return 1;
  }
  const long long elapsed = now_ns() - start;
  char line[128];
  const int length = snprintf(line, sizeof line, "%lld %ld %ld %d\n", elapsed, usage.ru_minflt,
                              usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return write(report_descriptor, line, (size_t)length) == length ? 0 : 1;
}
