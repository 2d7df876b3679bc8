#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace soulroad {

int RunCommandLine(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("usage: soulroad [play | sim | prefs] [options]\n");
    return 0;
  }
  std::fprintf(stderr, "soulroad: nothing to run yet\n");
  return 1;
}

}  // namespace soulroad
