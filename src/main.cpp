/*
 * Runs the soulroad command line, first registering PlayInWindow as its play command in desktop
 * builds.
 */
#include "app/CommandLine.h"

#ifdef SR_HAS_DESKTOP
#include "desktop/PlayInWindow.h"
#endif

int main(int argc, char** argv) {
#ifdef SR_HAS_DESKTOP
  soulroad::SetPlayCommand(&soulroad::PlayInWindow);
#endif
  return soulroad::RunCommandLine(argc, argv);
}
