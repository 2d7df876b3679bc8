// Tests play through OpenAL's null device, which mixes every sound as a real device would and
// sends it nowhere: the game's sound path runs whole (clips made, buffers loaded, voices mixed)
// on any machine, and nothing is heard. Set before main, so it holds for every test and for a
// run by hand; a test that wants another device sets its own, and so may the caller.
#include <cstdlib>

namespace {

const bool kNullSoundDevice = [] {
  setenv("ALSOFT_DRIVERS", "null", 0);
  return true;
}();

}  // namespace
