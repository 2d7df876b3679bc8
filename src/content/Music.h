#pragma once
// The music of the two sides of the road, composed by the program: heaven in C major at 96
// beats a minute, hell in A minor at 80, each over a minute long before it repeats. Each has
// sections (a theme, a second theme, a quiet bridge, the theme varied), with a melody over
// chords, a bass and a light percussion; the last bar leads back into the first, and whatever
// rings past the end sounds at the start, so the loop has no seam. Rendering it takes tens of
// milliseconds, so it is made a step a frame after the game starts (see Sound::LoadInSteps).
#include <memory>

#include "engine/audio/Sound.h"

namespace Zundral::content {

enum class MusicSide { Heaven, Hell };

/// Seconds before the piece repeats.
float MusicSeconds(MusicSide side);
/// Composes the piece at once and renders it over the maker's steps.
std::unique_ptr<platform::ClipMaker> MakeMusic(MusicSide side);

}  // namespace Zundral::content
