#pragma once
// A canvas on a 540x960 screen: half the 1080x1920 reference, so one canvas unit is half a
// pixel and a test that mixes up canvas units and pixels fails.
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/services/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace uitest {

using namespace platform;

inline void ExpectRect(const Rect& r, Vec2 min, Vec2 size, float eps = 1e-3f) {
  EXPECT_NEAR(r.min.x, min.x, eps);
  EXPECT_NEAR(r.min.y, min.y, eps);
  EXPECT_NEAR(r.size.x, size.x, eps);
  EXPECT_NEAR(r.size.y, size.y, eps);
}

/// An element of `size` canvas units anchored at one point of its parent.
inline RectTransform* MakeElement(Engine& engine, SceneObject* parent, const char* name, Vec2 size,
                                  Vec2 anchored = {0, 0}, Vec2 anchor = {0.5f, 0.5f},
                                  Vec2 pivot = {0.5f, 0.5f}) {
  RectTransform* rt = RectTransform::Create(engine, name, parent);
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(anchored);
  return rt;
}

inline void Tap(Engine& engine, Vec2 down, Vec2 up) {
  Input::Of(engine).QueuePointerDown(down);
  engine.Step(1 / 60.f);
  Input::Of(engine).QueuePointerUp(up);
  engine.Step(1 / 60.f);
}

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Canvas::SetScreenSize(engine, {540, 960});
    canvas = Canvas::Create(engine, "Canvas");
  }
  void TearDown() override { TextMetrics::SetCurrent(nullptr); }

  /// An element under `parent`, or under the canvas when parent is null.
  RectTransform* Element(const char* name, SceneObject* parent, Vec2 size, Vec2 anchored = {0, 0},
                         Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    return MakeElement(engine, parent ? parent : &canvas->Object(), name, size, anchored, anchor,
                       pivot);
  }

  Engine engine;
  Canvas* canvas = nullptr;
};

}  // namespace uitest
