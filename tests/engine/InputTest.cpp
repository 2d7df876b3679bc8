/*
 * Checks that pointer and key events are queued as they arrive and become visible only when the
 * engine steps a frame. Each test queues events, steps, then reads the state, which holds until
 * the next Step. Down and up are edges that last one frame, while GetPointer and GetKey report
 * what is still held.
 */
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/services/Input.h"

using namespace platform;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void Step() { engine.Step(1 / 60.f); }

  Engine engine;
  // Bound to the engine above, so it must stay declared after it: members are initialized in
  // declaration order.
  Input& input = Input::Of(engine);
};

TEST_F(InputTest, NothingShowsBeforeTheFrameLatchesIt) {
  input.QueuePointerDown({10, 20});
  input.QueueKeyDown(Key::W);
  EXPECT_FALSE(input.GetPointerDown());
  EXPECT_FALSE(input.GetPointer());
  EXPECT_FALSE(input.GetKeyDown(Key::W));
  Step();
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_TRUE(input.GetKeyDown(Key::W));
  input.QueuePointerUp({10, 20});  // arrives mid-frame: this frame's state stays as latched
  EXPECT_TRUE(input.GetPointer());
  EXPECT_FALSE(input.GetPointerUp());
}

TEST_F(InputTest, DownAndUpInOneFrameRaiseBothAndLeaveItReleased) {
  input.QueuePointerDown({100, 200});
  input.QueuePointerMove({110, 230});
  input.QueuePointerUp({120, 260});
  Step();
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_FALSE(input.GetPointer());
  // The latest queued position wins, here that of the release.
  EXPECT_EQ(input.PointerPosition(), Vec2(120, 260));
  Step();
  EXPECT_FALSE(input.GetPointerDown());
  EXPECT_FALSE(input.GetPointerUp());
}

TEST_F(InputTest, APressIsHeldAcrossFramesUntilReleased) {
  input.QueuePointerDown({500, 100});
  Step();
  input.QueuePointerMove({540, 100});
  Step();
  EXPECT_FALSE(input.GetPointerDown());  // an edge lasts one frame
  EXPECT_TRUE(input.GetPointer());
  EXPECT_EQ(input.PointerPosition(), Vec2(540, 100));
  // The delta spans frames, not events: 540 - 500 = 40. It drops to zero in the next frame, which
  // has no move.
  EXPECT_EQ(input.PointerDelta(), Vec2(40, 0));
  Step();
  EXPECT_TRUE(input.GetPointer());
  EXPECT_EQ(input.PointerDelta(), Vec2(0, 0));
  input.QueuePointerUp({560, 90});
  Step();
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_FALSE(input.GetPointer());
  // Up then down in one frame: a new press, held.
  input.QueuePointerUp({0, 0});
  input.QueuePointerDown({1, 1});
  Step();
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_TRUE(input.GetPointer());
}

TEST_F(InputTest, KeysAreDownForOneFrameOnly) {
  input.QueueKeyDown(Key::Escape);
  input.QueueKeyDown(Key::A);
  Step();
  EXPECT_TRUE(input.GetKeyDown(Key::Escape));
  EXPECT_TRUE(input.GetKeyDown(Key::A));
  EXPECT_FALSE(input.GetKeyDown(Key::S));
  Step();
  EXPECT_FALSE(input.GetKeyDown(Key::Escape));
  EXPECT_TRUE(input.GetKey(Key::A));  // no release came
  // A script that only ever presses still gets a fresh edge each time.
  input.QueueKeyDown(Key::A);
  // A is still held from before, so the new edge comes from the queued event itself and not from a
  // change in the held state.
  Step();
  EXPECT_TRUE(input.GetKeyDown(Key::A));
  input.QueueKeyUp(Key::A);
  Step();
  EXPECT_TRUE(input.GetKeyUp(Key::A));
  EXPECT_FALSE(input.GetKey(Key::A));
  input.QueueKeyDown(Key::Count);  // not a key: ignored
  Step();
  // Checks the whole range, so that the ignored event is shown not to have landed on a real key.
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    EXPECT_FALSE(input.GetKeyDown(static_cast<Key>(k))) << k;
}

}  // namespace
