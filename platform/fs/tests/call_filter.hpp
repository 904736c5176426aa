#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Seccomp filters that stand in for an unlucky machine: a process killed
// at an exact system call, a filesystem that cannot make unnamed files.
namespace fenwold::platform::fs::testing {

#if defined(__x86_64__)
inline constexpr std::uint32_t filter_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr std::uint32_t filter_arch = AUDIT_ARCH_AARCH64;
#endif

// Installs `program` for the calling thread (and the threads and children
// it starts); false when the system allows no filter.
inline bool install_filter(std::vector<sock_filter> program) {
  const sock_fprog header{static_cast<unsigned short>(program.size()), program.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &header) == 0;
}

// The head of every program here: calls of another architecture and
// every call but `number` are allowed; the program goes on for `number`.
inline std::vector<sock_filter> matching_call(std::uint32_t number) {
  return {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, filter_arch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
}

// The whole process dies, as if killed, the moment it makes the call
// `number`. For a forked child only.
inline bool die_at_call(std::uint32_t number) {
  std::vector<sock_filter> program = matching_call(number);
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  return install_filter(std::move(program));
}

// Opening an unnamed file (O_TMPFILE) fails in the calling thread as on a
// filesystem that has none.
inline bool refuse_unnamed_files() {
  std::vector<sock_filter> program = matching_call(SYS_openat);
  const std::vector<sock_filter> rest = {
      // The low half of the flags argument.
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_STMT(BPF_ALU | BPF_AND | BPF_K, __O_TMPFILE),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __O_TMPFILE, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
  };
  program.insert(program.end(), rest.begin(), rest.end());
  return install_filter(std::move(program));
}

}  // namespace fenwold::platform::fs::testing
