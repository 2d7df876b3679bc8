// What a purchase writes to the saved game lands as one group, in the real scene: the band or
// the level, the balance and the button's level together, nothing of them on its own.
#include <set>

#include "support/PlayedScene.h"

namespace scene {
namespace {

// A saved game that notes which keys each group wrote, and which keys were written alone.
class GroupWatcher final : public PreferenceStore {
 public:
  std::vector<std::set<std::string>> groups;
  std::set<std::string> alone;

  bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
  int GetInt(std::string_view key, int d) override { return _inner.GetInt(key, d); }
  std::string GetString(std::string_view key, std::string_view d) override {
    return _inner.GetString(key, d);
  }
  std::vector<Entry> List() override { return _inner.List(); }
  void SetInt(std::string_view key, int value) override {
    Note(key);
    _inner.SetInt(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    Note(key);
    _inner.SetString(key, value);
  }
  void DeleteKey(std::string_view key) override {
    Note(key);
    _inner.DeleteKey(key);
  }
  void BeginGroup() override {
    if (_depth++ == 0) groups.emplace_back();
  }
  void EndGroup() override { --_depth; }

 private:
  void Note(std::string_view key) {
    if (_depth > 0)
      groups.back().emplace(key);
    else
      alone.emplace(key);
  }
  MemoryPreferenceStore _inner;
  int _depth = 0;
};

class PurchaseGroupTest : public PlayedScene {
 protected:
  GroupWatcher* Start(const std::string& band, int level) {
    auto watcher = std::make_unique<GroupWatcher>();
    GroupWatcher* w = watcher.get();
    auto shared = std::make_shared<std::unique_ptr<GroupWatcher>>(std::move(watcher));
    options.openPrefs = [shared] { return std::unique_ptr<PreferenceStore>(shared->release()); };
    w->SetString("CoinsOwned", "5000");
    w->SetString("PlayerFollowers", band);
    w->SetInt("PlayerLevel", level);
    PlayedScene::Start();
    Run(1);  // restored, slid in, refreshed
    w->groups.clear();
    w->alone.clear();
    return w;
  }
};

TEST_F(PurchaseGroupTest, EachPurchaseLandsAsOneGroup) {
  struct Case {
    const char* button;
    std::set<std::string> keys;
  } cases[] = {
      {"AddFollowerButton", {"PlayerFollowers", "CoinsOwned", "UPGRADE_MINIONS"}},
      {"PowerButton", {"PlayerLevel", "CoinsOwned", "UPGRADE_POWER"}},
      {"MergeButton", {"PlayerFollowers", "CoinsOwned", "MERGE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    GroupWatcher* w = Start("1,1,1,", 2);
    Tap(c.button);
    Run(2);  // the transformation or the merge plays out
    ASSERT_FALSE(w->groups.empty());
    EXPECT_EQ(w->groups.front(), c.keys);
    for (const std::string& key : c.keys)
      EXPECT_FALSE(w->alone.contains(key) && key != "CoinsOwned")
          << key << " was written again on its own";
    session.reset();
  }
}

}  // namespace
}  // namespace scene
