#pragma once
// A level is one lap of the road, from the start line round to it again. This component fills
// the level's progress bar with the furthest distance the player has come along the lap (so a
// knock-back never moves the bar back), and completes the level back at the start line.
#include "engine/scene/Component.h"

namespace Zundral {

class LevelLap : public platform::Component {
 public:
  /// Gives the progress bar the lap's range, from where the player stands before it walks.
  void Start() override;
  void Update() override;

  /// World units of one lap; 0 before the start.
  float LapLength() const { return _lapLength; }
  /// Furthest distance reached along this lap, in world units.
  float Furthest() const { return _furthest; }
  /// Furthest over the lap's length, 0 to 1.
  float Progress() const { return _lapLength > 0 ? _furthest / _lapLength : 0; }

 private:
  double _startTravelled = 0;
  float _lapLength = 0;
  float _furthest = 0;
  float _shown = 0;  // the value the bar was last given
};

}  // namespace Zundral
