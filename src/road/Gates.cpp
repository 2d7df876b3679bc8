#include "road/Gates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "economy/CurrencyFormat.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/TextLabel.h"
#include "player/PlayerController.h"

using namespace platform;

namespace Zundral {
namespace {

// A whole number with an optional leading sign, as the gate label shows it; false for an empty
// text, a decimal point, any other letter or a number too long to hold.
bool ReadWholeNumber(std::string_view text, int64_t& out) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    if (value > (INT64_MAX - 9) / 10) return false;
    value = value * 10 + (c - '0');
  }
  out = negative ? -value : value;
  return true;
}

}  // namespace

void Gates::Start() {
  if (!book) return;
  TweenEngine::Of(GetEngine())
      .LocalRotate(book.Get(), Vec3(0, 0, 180), 5)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
}

Routine Gates::SetGatesValue() {
  if (simulationGates) co_return;
  PlayerController* player = PlayerController::Instance.Get();
  TextLabel* label = _gate_Text.Get();
  if (!player || !label) co_return;
  const float target = player->CalculatePlayerGain(gateValue);
  if (!std::isfinite(target)) co_return;
  int64_t current = 0;
  if (!ReadWholeNumber(label->Text(), current)) co_return;
  // A step of 0 (a gain below 25 in size) would never arrive: count by ones then. Past 1e15
  // the label turns to exponent text, which ends the count, so the cap only keeps it in range.
  const double whole = std::min(std::trunc(std::abs(static_cast<double>(target) / 25)), 1e15);
  const int64_t step = whole < 1 ? 1 : static_cast<int64_t>(whole);
  const char* prefix = _isPositive ? "" : "+";
  for (;;) {
    // The label may have gone with its gate while the routine waited.
    if (!_gate_Text) co_return;
    const double now = static_cast<double>(current);
    bool arrived = now == target;
    if (now > target) {
      current -= step;
      arrived = static_cast<double>(current) <= target;
    } else if (now < target) {
      current += step;
      arrived = static_cast<double>(current) >= target;
    }
    if (arrived) {
      _gate_Text->SetText(prefix + NumberText(target));
      co_return;
    }
    _gate_Text->SetText(prefix + NumberText(static_cast<double>(current)));
    if (!ReadWholeNumber(_gate_Text->Text(), current)) co_return;
    co_await NextFrame{};
  }
}

void Gates::ShowWorthNow() {
  PlayerController* player = PlayerController::Instance.Get();
  TextLabel* label = _gate_Text.Get();
  if (!player || !label) return;
  label->SetText((_isPositive ? "" : "+") + NumberText(player->CalculatePlayerGain(gateValue)));
}

}  // namespace Zundral
