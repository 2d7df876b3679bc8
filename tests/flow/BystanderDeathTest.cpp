// Bystander deaths on a lap of the real game take their ragdoll and soul copies from the pool,
// and play exactly as deaths with new copies do. The first level is walked twice with the same
// seed and presses: as the game runs, and with the pool building a new copy for every spawn.
// Every ragdoll and soul in play is traced frame by frame (bones, pushes, path, trail), and
// the traces must match; the reusing run must have reused copies, built none after the level's
// prewarm, and shaped every ragdoll like the bystander that fell.
#include <algorithm>
#include <sstream>

#include "content/RoadObjects.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Trail.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/PoolPrewarm.h"
#include "road/Ragdoll.h"
#include "road/SoulVFX.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

// One copy's use, from its first frame in play to its last.
struct Track {
  int firstFrame = 0;
  const SceneObject* copy = nullptr;       // the root, to see a copy used twice
  std::vector<std::vector<float>> states;  // one a frame
};

struct Played {
  std::vector<Track> ragdolls, souls;
  int ragdollsBuilt = 0, soulsBuilt = 0;  // copies existing after the prewarm, and at the end
  int ragdollsAtEnd = 0, soulsAtEnd = 0;
  std::vector<std::string> shapeFaults;
};

void Put(std::vector<float>& out, Vec3 v) { out.insert(out.end(), {v.x, v.y, v.z}); }

std::vector<float> StateOf(const Ragdoll& r) {
  std::vector<float> s;
  Put(s, r.Object().Position());
  for (const auto& bone : r._bones) {
    Put(s, bone->Position());
    Quat q = bone->Rotation();
    s.insert(s.end(), {q.w, q.x, q.y, q.z});
    if (const Rigidbody* b = bone->GetComponent<Rigidbody>()) {
      Put(s, b->velocity);
      Put(s, b->angularVelocity);
    }
  }
  return s;
}

std::vector<float> StateOf(const SoulVFX& v) {
  std::vector<float> s;
  Put(s, v.Object().Position());
  s.insert(s.end(), {v.speed, v.speedFactor, v.trailWidth, v.moveForward ? 1.0f : 0.0f});
  const Trail& t = *v.trail;
  s.insert(s.end(), {t.widthMultiplier, static_cast<float>(t.PointCount())});
  for (int i = 0; i < t.PointCount(); ++i) Put(s, t.GetPoint(i).position);
  return s;
}

// Where the shown parts of `part` differ from `model`'s (placement, scale, colour), or a part
// without a counterpart shows; "" when it looks the same.
std::string ShapeFault(const SceneObject& part, const SceneObject& model) {
  std::ostringstream out;
  if (part.LocalPosition() != model.LocalPosition() ||
      part.LocalRotation() != model.LocalRotation() || part.LocalScale() != model.LocalScale())
    out << part.name << " placed unlike " << model.name << "; ";
  if (part.ActiveSelf() != model.ActiveSelf()) out << part.name << " shown unlike the model; ";
  const Renderer* look = part.GetComponent<Renderer>();
  const Renderer* seen = model.GetComponent<Renderer>();
  if (look && seen && look->material().color != seen->material().color)
    out << part.name << " coloured unlike " << model.name << "; ";
  for (size_t i = 0; i < part.Children().size(); ++i) {
    const SceneObject& child = *part.Children()[i];
    if (i < model.Children().size())
      out << ShapeFault(child, *model.Children()[i]);
    else if (child.ActiveSelf())
      out << child.name << " shows with no counterpart; ";
  }
  return out.str();
}

class BystanderDeathTest : public PlayedScene, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // Follows the copies of one kind in play: a copy's component takes a new identity when it
  // is put back, so each Ref is one use.
  template <class T>
  struct Tracker {
    std::vector<std::pair<Ref<T>, size_t>> open;
    std::vector<Track>* tracks;

    // Returns the uses that began this frame.
    std::vector<T*> Step(const std::vector<T*>& inPlay, int frame) {
      std::erase_if(open, [](const auto& o) { return !o.first; });
      std::vector<T*> fresh;
      for (T* t : inPlay) {
        auto known = std::find_if(open.begin(), open.end(),
                                  [t](const auto& o) { return o.first.Get() == t; });
        if (known == open.end()) fresh.push_back(t);
      }
      // Uses that begin in one frame come in the order of their first state, not of the
      // copies' places in the scene (reused copies sit elsewhere than new ones).
      std::sort(fresh.begin(), fresh.end(), [](T* a, T* b) { return StateOf(*a) < StateOf(*b); });
      for (T* t : fresh) {
        open.emplace_back(t, tracks->size());
        tracks->push_back({frame, &t->Object(), {}});
      }
      for (auto& [ref, index] : open) (*tracks)[index].states.push_back(StateOf(*ref));
      return fresh;
    }
  };

  Played Play(bool reuse) {
    NewSave();
    options.seed = GetParam();
    session = std::make_unique<soulroad::GameSession>(options);
    ObjectPool& pool = ObjectPool::Of(E());
    pool.reuseAsNew = reuse;
    Played played;
    Tracker<Ragdoll> ragdolls{{}, &played.ragdolls};
    Tracker<SoulVFX> souls{{}, &played.souls};
    int frame = 0;
    onFrame = [&] {
      ++frame;
      for (Ragdoll* r : ragdolls.Step(All<Ragdoll>(), frame)) {
        NPC* fell = nullptr;
        for (NPC* npc : All<NPC>())
          if (npc->RagdollCopy().Get() == r) fell = npc;
        if (!fell) {
          played.shapeFaults.push_back("a ragdoll of no bystander");
          continue;
        }
        // The bones themselves are posed in the world; what hangs under them is the shape.
        for (size_t i = 0; i < r->_bones.size(); ++i) {
          const auto& parts = r->_bones[i]->Children();
          const auto& model = fell->_bones[i]->Children();
          for (size_t k = 0; k < parts.size(); ++k) {
            std::string f = k < model.size()         ? ShapeFault(*parts[k], *model[k])
                            : parts[k]->ActiveSelf() ? parts[k]->name + " shows with no counterpart"
                                                     : "";
            if (!f.empty()) played.shapeFaults.push_back(f);
          }
        }
      }
      souls.Step(All<SoulVFX>(), frame);
    };
    Frames(1);
    // The first death comes seconds later; by then the level's copies stand ready.
    Run(1);
    EXPECT_TRUE(E().FindObjectOfType<PoolPrewarm>()->Done());
    played.ragdollsBuilt = pool.CopyCount(Zundral::content::BystanderRagdoll());
    played.soulsBuilt = pool.CopyCount(Zundral::content::BystanderSoul(false)) +
                        pool.CopyCount(Zundral::content::BystanderSoul(true));
    Hold();
    for (int f = 0; f < 100 * 60 && !Manager()._levelEnded; ++f) {
      Frames(1);
      if (!Player().isScreenHeld && Player()._canMove) Hold();  // let go by a soul scene
    }
    Run(Ragdoll::kLifetime + 1);  // the last ones leave
    played.ragdollsAtEnd = pool.CopyCount(Zundral::content::BystanderRagdoll());
    played.soulsAtEnd = pool.CopyCount(Zundral::content::BystanderSoul(false)) +
                        pool.CopyCount(Zundral::content::BystanderSoul(true));
    onFrame = nullptr;
    session.reset();
    return played;
  }

  static bool SomeCopyUsedTwice(const std::vector<Track>& tracks) {
    for (size_t i = 0; i < tracks.size(); ++i)
      for (size_t j = i + 1; j < tracks.size(); ++j)
        if (tracks[i].copy == tracks[j].copy) return true;
    return false;
  }

  static void ExpectSame(const std::vector<Track>& reused, const std::vector<Track>& built,
                         const char* kind) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(reused.size(), built.size());
    for (size_t i = 0; i < reused.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "use " << i << " from frame " << built[i].firstFrame);
      EXPECT_EQ(reused[i].firstFrame, built[i].firstFrame);
      ASSERT_EQ(reused[i].states.size(), built[i].states.size());
      for (size_t f = 0; f < reused[i].states.size(); ++f)
        ASSERT_EQ(reused[i].states[f], built[i].states[f]) << "frame " << f << " of the use";
    }
  }
};

TEST_P(BystanderDeathTest, DeathsWithReusedCopiesPlayAsDeathsWithNewOnes) {
  const Played reused = Play(true);
  if (HasFatalFailure()) return;
  const Played built = Play(false);
  if (HasFatalFailure()) return;

  // The lap kills bystanders on both sides, some after a copy's first use is over.
  ASSERT_GE(reused.ragdolls.size(), 3u);
  EXPECT_TRUE(SomeCopyUsedTwice(reused.ragdolls));
  EXPECT_TRUE(SomeCopyUsedTwice(reused.souls));
  EXPECT_FALSE(SomeCopyUsedTwice(built.ragdolls));
  EXPECT_EQ(reused.ragdollsAtEnd, reused.ragdollsBuilt) << "a death built a ragdoll";
  EXPECT_EQ(reused.soulsAtEnd, reused.soulsBuilt) << "a death built a soul";
  for (const Played* p : {&reused, &built}) {
    for (const std::string& f : p->shapeFaults) ADD_FAILURE() << f;
    // A ragdoll stays five seconds; a soul arrives and fades within them.
    for (const Track& t : p->ragdolls) EXPECT_EQ(t.states.size(), Ragdoll::kLifetime * 60);
    for (const Track& t : p->souls) EXPECT_LT(t.states.size(), Ragdoll::kLifetime * 60);
  }
  ExpectSame(reused.ragdolls, built.ragdolls, "ragdolls");
  ExpectSame(reused.souls, built.souls, "souls");
}

INSTANTIATE_TEST_SUITE_P(Seeds, BystanderDeathTest, ::testing::Values(1u, 2u));

}  // namespace
}  // namespace scene
