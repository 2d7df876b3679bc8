#pragma once
// Runs a real program as a traced child and stops it at each of its write system calls to
// chosen files: to count them, or to kill the program with SIGKILL just before the n-th one.
// The program gets no help: it is killed at a real write, as a phone kills a game.
#include <string>
#include <vector>

namespace testsupport {

struct TraceRequest {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string stdinFile, stdoutFile;
  /// Writes to files whose path starts with this are watched (the saved game and its -wal).
  std::string watched;
  /// Watched writes count only after this many writes to standard output (a `dump` marks the
  /// moment in a simulator script); 0 counts from the start.
  int afterOutputWrites = 0;
  /// Kills the program just before this watched write (1 = the first); 0 never kills it.
  int killAt = 0;
};

struct TracedRun {
  int watchedWrites = 0;  // counted watched writes reached (the one killed at included)
  bool killed = false;
  int exitStatus = -1;  // when the program exited by itself
  std::string error;    // the tracing itself failed; empty otherwise
};

TracedRun RunTraced(const TraceRequest& request);

}  // namespace testsupport
