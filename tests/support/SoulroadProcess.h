#pragma once
// Runs the real soulroad executable as a user would: its own process, its arguments, its
// environment, optionally as a user whom permission bits bind, and reads back what it printed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace testsupport {

struct ProcessRun {
  int status = -1;  // the exit status; -1 (100 and up when unprivileged) if it did not run or end
  std::string out, err;
  long maxRssKb = 0;  // the most memory the process held (not measured when unprivileged)
};

struct ProcessSetup {
  std::string input;             // standard input
  std::vector<std::string> env;  // NAME=VALUE lines that replace the inherited ones
  bool unprivileged = false;     // as a user whom permission bits bind (nobody, as root)
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Runs build/<flavour>/soulroad with args and waits for it.
inline ProcessRun RunSoulroad(const std::vector<std::string>& args,
                              const ProcessSetup& setup = {}) {
  TempDir io;
  const std::string in = io.File("in"), out = io.File("out"), err = io.File("err");
  std::ofstream(in, std::ios::binary) << setup.input;
  std::vector<std::string> env = setup.env;
  if (setup.unprivileged && geteuid() == 0) {
    // nobody may not read the leak suppressions beside the sources, and a leak check that cannot
    // read them stops the run: this process is run for what it prints, the in-process tests
    // check its memory.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
    env.push_back("LSAN_OPTIONS=");
  }
  auto name = [](std::string_view line) { return line.substr(0, line.find('=') + 1); };
  const size_t given = env.size();
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (size_t i = 0; i < given; ++i) replaced = replaced || name(env[i]) == name(*e);
    if (!replaced) env.emplace_back(*e);
  }
  std::vector<std::string> argv = {"soulroad"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp, envp;
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  ProcessRun run;
  // The executable is opened here, so that nobody runs it even where its folder shuts others out.
  const std::string binary = SR_BINARY_DIR "/soulroad";
  int exe = open(binary.c_str(), O_RDONLY);
  int fds[3] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
  EXPECT_GE(exe, 0) << binary;
  EXPECT_TRUE(fds[0] >= 0 && fds[1] >= 0 && fds[2] >= 0);
  auto start = [&] {
    for (int i = 0; i < 3; ++i) dup2(fds[i], i);
    fexecve(exe, argp.data(), envp.data());
    return 127;
  };
  if (setup.unprivileged) {
    run.status = RunUnprivileged(start);
    EXPECT_LT(run.status, 100) << "could not run as an unprivileged user";
  } else if (pid_t child = fork(); child == 0) {
    _exit(start());
  } else {
    int status = 0;
    EXPECT_GT(child, 0);
    struct rusage usage {};
    if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
      run.status = WEXITSTATUS(status);
      run.maxRssKb = usage.ru_maxrss;
    }
  }
  for (int fd : fds) close(fd);
  close(exe);
  EXPECT_NE(run.status, 127) << "could not start " << binary;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

}  // namespace testsupport
