/*
 * Plays a one-shot shower in which a piece's place, turn and width are computed afresh from a
 * shared age and its own random path, so frame rate does not bend the fall. OnEnable draws the
 * paths and rewinds the age; Update advances it and has Place move each piece or switch it off.
 * Paths match children by index, so the child order must hold while a shower runs.
 */
#include "engine/ui/Confetti.h"

#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace platform {
namespace {

// xorshift32: tiny, and the same numbers on every platform.
float Next(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  // The top 24 bits fit a float exactly, so the result runs from 0 up to but never reaching 1.
  return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

float Between(uint32_t& state, float lo, float hi) { return lo + (hi - lo) * Next(state); }

constexpr float kTau = 6.2831853f;
// A piece counts as gone this far below the bottom edge (its own size, with room to spin).
constexpr float kBelow = 80;

}  // namespace

void Confetti::OnEnable() {
  auto* own = Object().GetComponent<RectTransform>();
  Vec2 size = own ? own->Size() : Vec2(0);
  const auto& children = Object().Children();
  _pieces.resize(children.size());
  // Xorshift never leaves a zero state, which would give every piece the same path, so seed 0
  // becomes 1.
  uint32_t state = seed ? seed : 1;
  for (Piece& p : _pieces) {
    p.x = Between(state, 0, size.x);
    p.top = Between(state, 20, 180);
    p.delay = Between(state, 0, spread);
    p.speed = Between(state, startSpeed.x, startSpeed.y);
    p.swayWidth = Between(state, sway.x, sway.y);
    p.swayRate = Between(state, 1.5f, 4.0f);
    p.phase = Between(state, 0, kTau);
    p.turnRate = Between(state, -spin, spin) * 360;
    p.flipRate = Between(state, 3, 9);
  }
  _age = 0;
  _running = !_pieces.empty();
  for (size_t i = 0; i < children.size(); ++i) {
    children[i]->SetActive(true);
    // Placed from the bottom-left corner, where the shower's coordinates start.
    if (auto* rt = children[i]->GetComponent<RectTransform>()) rt->SetAnchors(Vec2(0), Vec2(0));
    Place(*children[i], _pieces[i], size.y);
  }
}

void Confetti::Update() {
  if (!_running) return;
  _age += GetEngine().GetTime().deltaTime;
  auto* own = Object().GetComponent<RectTransform>();
  float height = own ? own->Size().y : 0;
  const auto& children = Object().Children();
  bool falling = false;
  for (size_t i = 0; i < children.size() && i < _pieces.size(); ++i) {
    SceneObject& piece = *children[i];
    // A piece that has landed stays off until the next OnEnable.
    if (!piece.ActiveSelf()) continue;
    Place(piece, _pieces[i], height);
    if (piece.ActiveSelf()) falling = true;
  }
  _running = falling;
}

void Confetti::Place(SceneObject& piece, const Piece& path, float height) {
  // Until its delay has passed, t is 0 and the piece waits above the top edge.
  float t = std::max(_age - path.delay, 0.0f);
  float drop = path.speed * t + 0.5f * gravity * t * t;
  float y = height + path.top - drop;
  if (y < -kBelow) {
    piece.SetActive(false);
    return;
  }
  float x = path.x + path.swayWidth * std::sin(path.swayRate * t + path.phase);
  if (auto* rt = piece.GetComponent<RectTransform>()) rt->SetAnchoredPosition({x, y});
  piece.SetLocalEulerAngles({0, 0, path.phase * 57.29578f + path.turnRate * t});
  // Paper turning over: its width narrows and widens again.
  float flip = std::cos(path.flipRate * t + path.phase);
  // Width stays between a quarter and full, so a piece seen edge-on does not vanish.
  piece.SetLocalScale({0.25f + 0.75f * std::abs(flip), 1, 1});
}

}  // namespace platform
