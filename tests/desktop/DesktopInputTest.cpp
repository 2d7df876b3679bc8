/*
 * Feeds hand-made SDL events to SdlInput and reads the result back from the engine's Input. Each
 * check follows the same order: Handle tells by its return value whether it took the event, a Step
 * of the engine begins the frame, and only then are the pointer and keys queried. The cases cover
 * the mapping from window to game pixels, which events count as the pointer, and which keys get
 * through.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "desktop/SdlInput.h"
#include "engine/scene/Engine.h"
#include "engine/services/Input.h"

using namespace platform;
using namespace soulroad::desktop;

namespace {

// SDL_Event is a union, so the type decides which member is filled; a motion event ignores the
// button.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}

// SDL gives touch positions as fractions of the window, from 0 to 1, not in pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A nonzero repeat marks a key-down that comes from holding the key.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

// A mouse pixel maps by its centre, and y is flipped. On the dense screen, x is 135.5 * 2 = 271
// and y is 960 - 120.5 * 2 = 719. A finger is a point, so no half is added: 0.25 * 1080 = 270 and
// 1920 - 0.75 * 1920 = 480.
TEST(DesktopInputTest, PointerLandsOnGamePixelsFromTheBottomLeft) {
  struct Case {
    const char* what;
    Vec2 window, game;
    SDL_Event event;
    Vec2 expected;
  } cases[] = {
      {"top-left pixel", {540, 960}, {540, 960}, Mouse(SDL_MOUSEBUTTONDOWN, 0, 0), {0.5f, 959.5f}},
      {"bottom-right pixel",
       {540, 960},
       {540, 960},
       Mouse(SDL_MOUSEBUTTONDOWN, 539, 959),
       {539.5f, 0.5f}},
      {"dense screen: twice the pixels",
       {270, 480},
       {540, 960},
       Mouse(SDL_MOUSEBUTTONDOWN, 135, 120),
       {271, 719}},
      {"finger at the top-left corner",
       {540, 960},
       {1080, 1920},
       Finger(SDL_FINGERDOWN, 7, 0, 0),
       {0, 1920}},
      {"finger a quarter in and down",
       {540, 960},
       {1080, 1920},
       Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f),
       {270, 480}},
  };
  // A new engine and SdlInput for each case, so no press is still held from the one before.
  for (const Case& c : cases) {
    Engine e;
    Input& input = Input::Of(e);
    SdlInput sdl;
    ASSERT_TRUE(sdl.Handle(c.event, {c.window, c.game}, input)) << c.what;
    e.Step(1.0f / 60);
    EXPECT_TRUE(input.GetPointerDown()) << c.what;
    EXPECT_NEAR(input.PointerPosition().x, c.expected.x, 1e-3f) << c.what;
    EXPECT_NEAR(input.PointerPosition().y, c.expected.y, 1e-3f) << c.what;
  }
}

TEST(DesktopInputTest, OnlyTheLeftButtonAndTheFirstFingerArePointers) {
  Engine e;
  Input& input = Input::Of(e);
  SdlInput sdl;
  ScreenMapping screen{{540, 960}, {540, 960}};
  // A right click and SDL's mouse copy of a touch are not the pointer.
  EXPECT_FALSE(sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), screen, input));
  // The button is the left one here, so only the touch mouse id can have it refused.
  EXPECT_FALSE(sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                          screen, input));
  e.Step(1.0f / 60);
  EXPECT_FALSE(input.GetPointer());

  // The first finger holds the pointer; a second one neither moves nor releases it.
  EXPECT_TRUE(sdl.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), screen, input));
  EXPECT_FALSE(sdl.Handle(Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f), screen, input));
  EXPECT_FALSE(sdl.Handle(Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f), screen, input));
  EXPECT_FALSE(sdl.Handle(Finger(SDL_FINGERUP, 2, 0.2f, 0.2f), screen, input));
  e.Step(1.0f / 60);
  EXPECT_TRUE(input.GetPointer());
  // 0.5 * 540 = 270, the first finger's place; the second finger's last move would have given 108.
  EXPECT_NEAR(input.PointerPosition().x, 270, 1e-3f);
  // Move and release arrive within one step: the pointer must end released, yet at its last place,
  // 960 - 0.25 * 960 = 720.
  EXPECT_TRUE(sdl.Handle(Finger(SDL_FINGERMOTION, 1, 0.5f, 0.25f), screen, input));
  EXPECT_TRUE(sdl.Handle(Finger(SDL_FINGERUP, 1, 0.5f, 0.25f), screen, input));
  e.Step(1.0f / 60);
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_FALSE(input.GetPointer());
  EXPECT_NEAR(input.PointerPosition().y, 720, 1e-3f);
}

TEST(DesktopInputTest, GameKeysQueueAndRepeatsAreDropped) {
  Engine e;
  Input& input = Input::Of(e);
  SdlInput sdl;
  ScreenMapping screen;
  struct Case {
    SDL_Keycode sdl;
    Key key;
  } keys[] = {{SDLK_a, Key::A}, {SDLK_w, Key::W}, {SDLK_s, Key::S}, {SDLK_ESCAPE, Key::Escape}};
  // All four presses come before a single step, and none may displace another.
  for (const Case& k : keys) EXPECT_TRUE(sdl.Handle(KeyEvent(SDL_KEYDOWN, k.sdl), screen, input));
  EXPECT_FALSE(sdl.Handle(KeyEvent(SDL_KEYDOWN, SDLK_F5), screen, input));
  e.Step(1.0f / 60);
  for (const Case& k : keys) EXPECT_TRUE(input.GetKeyDown(k.key));
  // The repeat is refused while the release is taken, so the next step shows A going up with no
  // new press.
  EXPECT_FALSE(sdl.Handle(KeyEvent(SDL_KEYDOWN, SDLK_a, 1), screen, input));
  EXPECT_TRUE(sdl.Handle(KeyEvent(SDL_KEYUP, SDLK_a), screen, input));
  e.Step(1.0f / 60);
  EXPECT_FALSE(input.GetKeyDown(Key::A));
  EXPECT_TRUE(input.GetKeyUp(Key::A));
}

}  // namespace
