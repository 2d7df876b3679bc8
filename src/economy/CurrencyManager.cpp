#include "economy/CurrencyManager.h"

#include <charconv>
#include <limits>

#include "economy/CurrencyFormat.h"
#include "economy/IncrementalUpgrade.h"
#include "economy/Move2DObjectToUI.h"
#include "economy/Move3DObjectToUI.h"
#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/TextLabel.h"
#include "presentation/GameSounds.h"

using namespace platform;

namespace Zundral {

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
// The largest balance a float can carry back into an int64 (2^63 - 2^39).
constexpr int64_t kLargestFloatBalance = 9223371487098961920LL;

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kMax : kMin;
  return sum;
}

// The balance travels through a 32-bit float: exact up to 2^24, the nearest float above.
int64_t ThroughFloat(int64_t sum) {
  float f = static_cast<float>(sum);
  // 2^63 itself is out of an int64's range.
  if (f >= 9.2233720e18f) return kLargestFloatBalance;
  return static_cast<int64_t>(f);
}

}  // namespace

void CurrencyManager::Awake() {
  currencyOwned = StoredBalance();
  UpdateCurrency(0, false, true);
}

int64_t CurrencyManager::StoredBalance() {
  PreferenceStore& prefs = Services::Of(GetEngine()).Prefs();
  if (!prefs.HasKey(KEY_CURRENCY_OWNED)) return _defaultValue;
  // Save editors once wrote the balance as a number. It is still the player's balance, and
  // the write that follows the load stores it as text.
  for (const PreferenceStore::Entry& e : prefs.List())
    if (e.key == KEY_CURRENCY_OWNED && e.kind == PreferenceStore::Kind::Int) {
      if (e.intValue < 0) {
        Log::Write("Saved coin balance is the number " + std::to_string(e.intValue) +
                   ", not text, and below 0; starting from 0 coins");
        return 0;
      }
      Log::Write("Saved coin balance is the number " + std::to_string(e.intValue) +
                 ", not text; playing with it");
      return e.intValue;
    }
  std::string text = prefs.GetString(KEY_CURRENCY_OWNED, "");
  int64_t parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  bool whole = !text.empty() && end == text.data() + text.size();
  if (whole && ec == std::errc() && parsed < 0) {
    Log::Write("Saved coin balance \"" + Log::Printable(text) +
               "\" is below 0; starting from 0 coins");
    return 0;
  }
  if (whole && ec == std::errc()) return parsed;
  if (whole && ec == std::errc::result_out_of_range) {
    // Too many digits for 64 bits: the nearest balance there is.
    bool below = text[0] == '-';
    Log::Write("Saved coin balance \"" + Log::Printable(text) +
               "\" is out of range; starting from " +
               (below ? std::string("0 coins") : std::string("the largest balance")));
    return below ? 0 : kMax;
  }
  // A stored text that is not a whole decimal number falls back to the default balance.
  Log::Write("Saved coin balance \"" + Log::Printable(text) +
             "\" is not a whole number; starting from " + std::to_string(_defaultValue) + " coins");
  return _defaultValue;
}

void CurrencyManager::UpdateCurrency(int64_t value, bool addToLevelEarnings, bool isInit) {
  int64_t sum = SaturatingAdd(currencyOwned, value);
  // A change travels through the float; the loaded balance is played as it was stored.
  currencyOwned = sum < 0 ? 0 : isInit ? sum : ThroughFloat(sum);
  Services::Of(GetEngine()).Prefs().SetString(KEY_CURRENCY_OWNED, std::to_string(currencyOwned));

  // Coins coming in tick as the icon pops (the sound limits itself to a tick at a time).
  if (value > 0) GameSounds::Play(GetEngine(), GameSounds::kCoin);
  if (SceneObject* icon = _currencyIcon.Get(); icon && value > 0) {
    // Pops are not stopped by later ones: each starts from the scale of its moment.
    TweenEngine::Of(GetEngine())
        .Scale(icon, Vec3(1.1f), 0.1f)
        .SetEase(Ease::Linear)
        .OnComplete([icon] {
          TweenEngine::Of(icon->GetEngine()).Scale(icon, Vec3(1), 0.1f).SetEase(Ease::Linear);
        });
  }
  if (addToLevelEarnings) currencyEarnedThisLevel = SaturatingAdd(currencyEarnedThisLevel, value);
  _currencyText->SetText(CurrencyFormat::FormatNumber(static_cast<double>(currencyOwned)));
  StartCoroutine(UpGradeButtons());
}

Routine CurrencyManager::UpGradeButtons() {
  co_await WaitForSeconds{0.1f};
  for (size_t i = 0; i < _upgradeButtons.size(); ++i)
    if (IncrementalUpgrade* button = _upgradeButtons[i].Get()) button->InitUpgrade();
}

void CurrencyManager::SpawnCoins2D(Vec3 spawnPosition, int64_t value) {
  SpawnCoins(spawnPosition, value, true);
}

void CurrencyManager::SpawnCoins3D(Vec3 spawnPosition, int64_t value) {
  SpawnCoins(spawnPosition, value, false);
}

void CurrencyManager::SpawnCoins(Vec3 spawnPosition, int64_t value, bool flat) {
  int64_t max = flat ? _max2DObjectCount : _max3DObjectCount;
  int64_t count = value, amountPerCoin = 1, remainder = 0;
  if (max < value) {
    if (max < 1) {
      // No coin may fly: credit the amount at once rather than lose it.
      UpdateCurrency(value, true, false);
      return;
    }
    count = max;
    amountPerCoin = value / max;
    remainder = value % max;
  }
  if (count < 1) return;

  ObjectPool& pool = ObjectPool::Of(GetEngine());
  const Quat noRotation(1, 0, 0, 0);
  for (int64_t index = 0; index < count; ++index) {
    int64_t carried = index == count - 1 ? remainder : 0;
    SceneObject* copy = nullptr;
    if (flat) {
      copy = pool.Spawn(_currency2DPrefab, spawnPosition, noRotation, _2DObjectParent.Get());
      if (!copy) continue;
      copy->SetLocalPosition(spawnPosition);
    } else {
      copy = pool.Spawn(_currency3DPrefab, spawnPosition, noRotation, nullptr);
      if (!copy) continue;
    }
    Ref<CurrencyManager> self(this);
    Ref<SceneObject> coin(copy);
    Callback arrived = [self, coin, amountPerCoin, carried] {
      if (CurrencyManager* m = self.Get())
        m->CurrencyReachedUICallback(coin.Get(), amountPerCoin, carried);
    };
    if (flat) {
      if (auto* mover = copy->GetComponent<Move2DObjectToUI>())
        mover->SetTarget(_currencyTarget->LocalPosition(), true, std::move(arrived));
    } else {
      if (auto* mover = copy->GetComponent<Move3DObjectToUI>())
        mover->SetTarget(_currencyTarget->Position(), true, std::move(arrived));
    }
  }
}

void CurrencyManager::CurrencyReachedUICallback(SceneObject* obj, int64_t amountToAdd,
                                                int64_t remainder) {
  UpdateCurrency(amountToAdd, true, false);
  UpdateCurrency(remainder, true, false);
  ObjectPool::Of(GetEngine()).Despawn(obj);
  if (_canPlayHaptic) {
    _canPlayHaptic = false;
    Services::Of(GetEngine()).GetHaptics().Play(HapticType::LightImpact);
    StartCoroutine(ResetHapticLater());
  }
}

Routine CurrencyManager::ResetHapticLater() {
  co_await WaitForSeconds{0.05f};
  ResetHaptic();
}

void CurrencyManager::ResetHaptic() { _canPlayHaptic = true; }

void CurrencyManager::AddTestCoins(int value) { UpdateCurrency(value, true, false); }
void CurrencyManager::Spawn2DTestCoins() { SpawnCoins2D(Vec3(1, 5, 50), 250); }
void CurrencyManager::Spawn3DTestCoins() { SpawnCoins3D(Vec3(1, 5, 50), 250); }

}  // namespace Zundral
