#pragma once
// Counts the player's followers by stage, decides whether three of one stage below the player's
// level can merge, and plays the merge into one follower of the next stage.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"

namespace Zundral {

class IncrementalUpgrade;
class PlayerFollower;

class MergeFollowers : public platform::Component {
 public:
  /// Followers per stage: entry s - 1 counts stage s (ten entries after every rebuild).
  std::vector<int> follower_List;
  platform::Ref<IncrementalUpgrade> mergeButton;
  /// The stage the next merge takes, as the last CanMergeMinions left it.
  float _highestStage = 1;

  /// Rebuilds follower_List from the player's band and refreshes the merge button.
  void MaintainFollowerData();
  /// True when some stage below the player's level has three followers; sets _highestStage.
  bool CanMergeMinions();
  /// Starts a merge of up to three followers of _highestStage (it does not check first).
  void MergeMinions();
  /// The stage of the follower a merge under way is making, 0 when none is coming: from the
  /// press until it joins the band it holds a slot and a place in the saved band.
  int ComingStage() const { return _comingStage; }

 private:
  /// The merge routine; the player runs it, and it ends early only with the scene.
  platform::Routine AddNewPlayer();
  /// The stage a merge of _highestStage makes.
  int MergedStage() const;
  std::vector<platform::Ref<PlayerFollower>> _mergedFollowers;
  int _comingStage = 0;
  /// Counts merges begun, so a merge's late steps leave alone what a newer merge has taken.
  int _mergeSerial = 0;
};

}  // namespace Zundral
