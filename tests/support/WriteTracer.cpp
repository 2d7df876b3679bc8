/*
 * Forks the program, stops it before its exec, and then follows it with ptrace until it ends. A
 * seccomp filter installed in the child turns each write call into a stop, and the loop in
 * RunTraced reads the descriptor there, counts the write, and either resumes the thread or kills
 * the program. The order at the start matters: the child asks to be traced and stops, the parent
 * sets its options, and only then does the child install the filter and exec.
 */
#include "support/WriteTracer.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

// Each of these takes the descriptor as its first argument, which RunTraced reads as args[0].
constexpr unsigned kWrites[] = {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2};

// Stops the program for the tracer at its write system calls only, so that every other call
// runs at full speed.
bool StopAtWrites() {
  constexpr unsigned n = sizeof kWrites / sizeof kWrites[0];
  std::vector<sock_filter> filter;
  filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // A match jumps to the last instruction, TRACE; a miss falls through to the next test and in the
  // end to ALLOW. With n = 5, the first test skips 5 instructions and the last skips 1.
  for (unsigned i = 0; i < n; ++i)
    filter.push_back(
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kWrites[i], static_cast<unsigned char>(n - i), 0));
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
  sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  // Without no_new_privs the kernel refuses a filter from an unprivileged process.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Gives an empty string when the link cannot be read, which matches no non-empty watched prefix.
// readlink adds no terminator, so the length comes from n.
std::string PathOf(pid_t pid, unsigned long long fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/%d/fd/%llu", pid, fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

[[noreturn]] void StartChild(const TraceRequest& r) {
  int in = open(r.stdinFile.c_str(), O_RDONLY);
  int out = open(r.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int null = open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0 || null < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(null, 2) < 0)
    _exit(120);
  std::vector<std::string> env;
  // The sanitizers' leak check traces the process itself, which a traced process cannot allow.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Put last in the list, so that it overrides a detect_leaks the caller set.
  env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
  std::vector<char*> envp, argv;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = r.argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(121);
  // Waits here for the parent's options: without PTRACE_O_TRACESECCOMP in force, the filter would
  // make every write fail with ENOSYS.
  raise(SIGSTOP);
  if (!StopAtWrites()) _exit(123);
  execve(argv[0], argv.data(), envp.data());
  _exit(122);
}

}  // namespace

TracedRun RunTraced(const TraceRequest& r) {
  TracedRun run;
  pid_t child = fork();
  if (child < 0) return run.error = "fork failed", run;
  if (child == 0) StartChild(r);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    run.error = "the child did not stop before its start";
    return run;
  }
  // Threads and child processes are traced too, so their writes also count; EXITKILL ends the
  // program if the tracer dies.
  const long options = PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE |
                       PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACEEXEC;
  if (ptrace(PTRACE_SETOPTIONS, child, nullptr, options) != 0) {
    run.error = std::string("ptrace is not allowed here: ") + std::strerror(errno);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return run;
  }
  ptrace(PTRACE_CONT, child, nullptr, nullptr);
  int outputWrites = 0;
  for (;;) {
    pid_t t = waitpid(-1, &status, __WALL);
    if (t < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      // Only the end of the first process ends the run; other threads and processes may finish
      // earlier.
      if (t != child) continue;
      if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
      break;
    }
    if (!WIFSTOPPED(status)) continue;
    int signal = WSTOPSIG(status);
    int deliver = 0;
    // The event number sits above the signal: SIGTRAP is 5 and the seccomp event 7, so the shifted
    // status is 0x705.
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
      __ptrace_syscall_info info{};
      ptrace(PTRACE_GET_SYSCALL_INFO, t, sizeof info, &info);
      // The call has not run yet at this stop, so a kill here leaves the write undone.
      if (info.op == PTRACE_SYSCALL_INFO_SECCOMP && !run.killed) {
        const unsigned long long fd = info.seccomp.args[0];
        if (fd == 1) {
          ++outputWrites;
        } else if (outputWrites >= r.afterOutputWrites && PathOf(t, fd).rfind(r.watched, 0) == 0) {
          // The count is raised before the comparison, so it is at least 1 and a killAt of 0 never
          // matches.
          if (++run.watchedWrites == r.killAt) {
            run.killed = true;
            kill(child, SIGKILL);
          }
        }
      }
    } else if (signal != SIGTRAP && signal != SIGSTOP) {
      // The program's own signals go through; SIGSTOP starts each new thread, SIGTRAP an exec.
      deliver = signal;
    }
    // Every stopped thread must be resumed or it would hang; a signal of 0 delivers nothing.
    ptrace(PTRACE_CONT, t, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  return run;
}

}  // namespace testsupport
