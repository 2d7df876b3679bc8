// Making a side's music holds little beyond its own samples: the piece is mixed a window at a
// time, so a phone's memory never carries it whole in floats beside its 16-bit copy (which was
// 10-12 MB at the peak of start-up, three times the samples).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "content/Music.h"
#include "engine/audio/Sound.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SR_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SR_ASAN 1
#endif

#ifdef SR_ASAN
// The sanitizer's allocator keeps its own count (gcc ships no header declaring it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes the heap holds now.
size_t LiveBytes() {
#ifdef SR_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

TEST(MusicMemoryTest, MakingAPieceHoldsLittleBeyondItsSamples) {
  using Zundral::content::MusicSide;
  for (MusicSide side : {MusicSide::Heaven, MusicSide::Hell}) {
    const size_t before = LiveBytes();
    size_t peak = 0;
    platform::SoundClip clip;
    {
      auto make = Zundral::content::MakeMusic(side);
      while (!make->Step(clip)) peak = std::max(peak, LiveBytes() - before);
    }
    const size_t samples = clip.samples.size() * sizeof(int16_t);
    ASSERT_GT(samples, size_t{1} << 20);
    // The samples are made in the steps, so the count saw them: it counts.
    ASSERT_GE(peak, samples);
    // The samples, a window of the longest note and a note's own tape: well under 2 MB more.
    EXPECT_LT(peak, samples + (size_t{2} << 20))
        << "side " << static_cast<int>(side) << ": " << peak << " bytes at the peak for "
        << samples << " bytes of samples";
  }
}

}  // namespace
