#include "content/Hud.h"

#include <string>

#include "content/SceneKit.h"
#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "economy/Move2DObjectToUI.h"
#include "economy/Move3DObjectToUI.h"
#include "flow/GameManager.h"
#include "flow/SceneLoader.h"
#include "flow/TransitionManager.h"
#include "followers/MergeFollowers.h"
#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerController.h"
#include "presentation/ButtonAnimator.h"
#include "presentation/GenericEndScreen.h"
#include "presentation/LevelProgressBar.h"
#include "presentation/OpenHyperlink.h"
#include "presentation/ScrollingUVs.h"
#include "quality/FPSCounter.h"

using namespace platform;

namespace Zundral::content {
namespace {

constexpr Vec4 kPanelBlue = kit::Rgb(60, 110, 220);
constexpr Vec4 kPanelGold = kit::Rgb(240, 170, 40);
constexpr Vec4 kPanelPurple = kit::Rgb(150, 80, 210);
constexpr float kButtonWidth = 300;
constexpr float kButtonHeight = 250;

// One upgrade button: title, level and cost texts, the cover shown while out of reach, the
// press animator and the upgrade itself, keeping its level under `key`.
IncrementalUpgrade* UpgradeButton(Engine& e, SceneObject* panel, const char* name,
                                  const char* title, const char* key, float x, Vec4 color,
                                  PlayerController& player) {
  Button* b = kit::Pushable(e, panel, name, Vec2(0.5f, 0), Vec2(x, 90),
                            Vec2(kButtonWidth, kButtonHeight), color, "", 0);
  SceneObject* o = &b->Object();
  kit::Label(e, o, "Title", Vec2(0.5f, 1), Vec2(0, -20), Vec2(280, 70), title, 46, Vec4(1));
  TextLabel* level = kit::Label(e, o, "LevelText", Vec2(0.5f), Vec2(0, 0), Vec2(280, 60), "LVL 1",
                                40, kit::Rgb(255, 255, 255, 0.9f));
  TextLabel* cost = kit::Label(e, o, "CostText", Vec2(0.5f, 0), Vec2(0, 20), Vec2(280, 70),
                               "<sprite=0> 200", 44, Vec4(1));
  cost->spriteSet = "coins";
  Image* overlay =
      kit::Picture(e, o, "Overlay", Vec2(0.5f), Vec2(0), Vec2(kButtonWidth, kButtonHeight),
                   kit::Rgb(20, 20, 30, 0.55f), "rounded");
  overlay->raycastTarget = false;
  overlay->Object().SetActive(false);
  // The press that lands on an upgrade button must not start a walk.
  Ref<PlayerController> p(&player);
  b->onPointerDown.AddListener([p] {
    if (p) p->ClickedOnUpgradeButtons();
  });
  auto* animator = o->AddComponent<ButtonAnimator>();
  auto* upgrade = o->AddComponent<IncrementalUpgrade>();
  upgrade->KEY_UPGRADE_LEVEL = key;
  upgrade->upgradeCostText = cost;
  upgrade->upgradeLevelText = level;
  upgrade->buttonAnimator = animator;
  upgrade->overlay = &overlay->Object();
  Ref<IncrementalUpgrade> u(upgrade);
  animator->_onClickEvents.AddListener([u] {
    if (u) u->UpgradeClicked();
  });
  return upgrade;
}

// The coin counter of the top bar, and the coins that fly into it.
CurrencyManager* CoinCounter(Engine& e, SceneObject* hud) {
  SceneObject* bar =
      &kit::Rect(e, hud, "CoinCounter", Vec2(0, 1), Vec2(40, -40), Vec2(360, 100))->Object();
  kit::Picture(e, bar, "Back", Vec2(0.5f), Vec2(0), Vec2(360, 100), kit::Rgb(20, 30, 60, 0.55f),
               "rounded")
      ->raycastTarget = false;
  Image* icon =
      kit::Picture(e, bar, "CoinIcon", Vec2(0, 0.5f), Vec2(10, 0), Vec2(84, 84), Vec4(1), "coin");
  icon->raycastTarget = false;
  TextLabel* text =
      kit::Label(e, bar, "Coins", Vec2(0, 0.5f), Vec2(110, 0), Vec2(240, 90), "0", 56, Vec4(1));
  text->alignment = TextAlignment::Left;
  auto* coins = hud->AddComponent<CurrencyManager>();
  coins->_defaultValue = 250;
  coins->_currencyText = text;
  coins->_currencyIcon = &icon->Object();
  coins->_currencyTarget = &icon->Object();
  coins->_2DObjectParent = hud;
  coins->_currency2DPrefab = [](Engine& en) {
    Image* coin =
        kit::Picture(en, nullptr, "FlyingCoin", Vec2(0.5f), Vec2(0), Vec2(64, 64), Vec4(1), "coin");
    coin->raycastTarget = false;
    coin->Object().AddComponent<Move2DObjectToUI>();
    return &coin->Object();
  };
  coins->_currency3DPrefab = [](Engine& en) {
    SceneObject* coin = en.CreateObject("WorldCoin");
    coin->AddComponent<Move3DObjectToUI>();
    kit::Part(en, coin, "Model", kit::Mesh::Cylinder, Vec3(0), Vec3(0.6f, 0.06f, 0.6f),
              kit::Rgb(255, 200, 40), Vec3(90, 0, 0));
    return coin;
  };
  return coins;
}

LevelProgressBar* ProgressBar(Engine& e, SceneObject* hud) {
  SceneObject* root =
      &kit::Rect(e, hud, "LevelProgress", Vec2(0.5f, 1), Vec2(0, -160), Vec2(560, 110))->Object();
  SceneObject* track = &kit::Picture(e, root, "Track", Vec2(0.5f), Vec2(0, -8), Vec2(380, 34),
                                     kit::Rgb(20, 30, 60, 0.55f), "rounded")
                            ->Object();
  Image* fill = kit::Picture(e, track, "Fill", Vec2(0.5f), Vec2(0), Vec2(380, 34),
                             kit::Rgb(120, 220, 140), "rounded");
  auto* slider = track->AddComponent<Slider>();
  slider->fill = fill;
  auto* bar = root->AddComponent<LevelProgressBar>();
  bar->_progressSlider = slider;
  bar->_currentLevelNumber = kit::Label(e, root, "CurrentLevel", Vec2(0, 0.5f), Vec2(0, -8),
                                        Vec2(80, 80), "1", 48, Vec4(1));
  bar->_nextLevelNumber =
      kit::Label(e, root, "NextLevel", Vec2(1, 0.5f), Vec2(0, -8), Vec2(80, 80), "2", 48, Vec4(1));
  return bar;
}

// A win or lose screen: fading root, sliding banner with its header, the coins line and a
// button that plays on.
GenericEndScreen* EndScreen(Engine& e, SceneObject* hud, bool win, GameManager& gm) {
  RectTransform* rootRect = kit::FullRect(e, hud, win ? "WinScreen" : "LoseScreen");
  SceneObject* root = &rootRect->Object();
  root->AddComponent<Image>()->color = kit::Rgb(10, 10, 30, 0.6f);
  auto* screen = root->AddComponent<GenericEndScreen>();
  screen->isWinScreen = win;
  screen->_rootGroup = root->AddComponent<InterfaceGroup>();
  SceneObject* scale = kit::Empty(e, root, "ScaleContainer");
  RectTransform* banner =
      kit::Rect(e, scale, "Banner", Vec2(0.5f), Vec2(-1200, 260), Vec2(900, 260));
  banner->Object().AddComponent<Image>()->color =
      win ? kit::Rgb(250, 190, 50) : kit::Rgb(200, 70, 80);
  auto* bannerGroup = banner->Object().AddComponent<InterfaceGroup>();
  bannerGroup->alpha = 0;
  auto* shine = banner->Object().AddComponent<ScrollingUVs>();
  shine->SetEnabled(false);
  screen->_banner = banner;
  screen->_bannerGroup = bannerGroup;
  screen->_scrollingShine = shine;
  screen->_scaleContainer = scale;
  screen->headerText = kit::Label(e, &banner->Object(), "Header", Vec2(0.5f), Vec2(0),
                                  Vec2(880, 240), "LEVEL 1\nCOMPLETED", 72, Vec4(1));
  Image* glow = kit::Picture(e, root, "Glow", Vec2(0.5f), Vec2(0, 260), Vec2(1100, 500),
                             kit::Rgb(255, 240, 170, 0.0f), "glow");
  glow->raycastTarget = false;
  glow->Object().SetActive(false);
  screen->_glow = glow;
  SceneObject* confetti = kit::Empty(e, root, "Confetti");
  confetti->SetActive(false);
  screen->_confetti = confetti;
  RectTransform* money = kit::Rect(e, root, "MoneyEarned", Vec2(0.5f), Vec2(0, 20), Vec2(600, 110));
  auto* moneyGroup = money->Object().AddComponent<InterfaceGroup>();
  moneyGroup->alpha = 0;
  screen->_moneyEarnedGroup = moneyGroup;
  screen->moneyEarnedTransform = money;
  TextLabel* moneyText = kit::Label(e, &money->Object(), "MoneyText", Vec2(0.5f), Vec2(0),
                                    Vec2(600, 100), "+0 <sprite=0>", 64, kit::Rgb(255, 230, 90));
  moneyText->spriteSet = "coins";
  screen->moneyEarnedText = moneyText;
  Button* next = kit::Pushable(e, root, "ContinueButton", Vec2(0.5f), Vec2(0, -260), Vec2(460, 140),
                               win ? kit::Rgb(60, 180, 90) : kit::Rgb(60, 110, 220),
                               win ? "NEXT" : "RETRY", 56);
  next->Object().SetLocalScale(Vec3(0));
  screen->interactionButton = &next->Object();
  Ref<GameManager> g(&gm);
  next->onClick.AddListener([g, win] {
    if (g) g->ReloadGame(win);
  });
  root->SetActive(false);
  return screen;
}

SceneObject* SettingsScreen(Engine& e, SceneObject* canvas, GameManager& gm) {
  RectTransform* screen = kit::FullRect(e, canvas, "SettingsScreen");
  auto* dim = screen->Object().AddComponent<Image>();
  dim->color = kit::Rgb(10, 10, 25, 0.75f);
  SceneObject* s = &screen->Object();
  kit::Picture(e, s, "Panel", Vec2(0.5f), Vec2(0), Vec2(760, 620), kit::Rgb(245, 245, 255),
               "rounded");
  kit::Label(e, s, "Title", Vec2(0.5f), Vec2(0, 200), Vec2(700, 100), "SETTINGS", 72,
             kit::Rgb(40, 50, 90));
  kit::Label(e, s, "Paused", Vec2(0.5f), Vec2(0, 60), Vec2(700, 80), "Game paused", 46,
             kit::Rgb(80, 90, 120));
  kit::Label(e, s, "PrivacyLink", Vec2(0.5f), Vec2(0, -45), Vec2(700, 70),
             "<link=\"https://soulroad.example/privacy\">Privacy policy</link>", 40,
             kit::Rgb(50, 100, 220))
      ->Object()
      .AddComponent<OpenHyperlink>();
  Button* close = kit::Pushable(e, s, "CloseButton", Vec2(0.5f), Vec2(0, -170), Vec2(420, 130),
                                kPanelBlue, "CLOSE", 52);
  Ref<GameManager> g(&gm);
  close->onClick.AddListener([g] {
    if (g) g->ClickedOnSettingCancelButton();
  });
  s->SetActive(false);
  return s;
}

}  // namespace

void BuildHud(Engine& e, GameManager& gm, PlayerController& player) {
  Canvas* hud = Canvas::Create(e, "HUD");
  SceneObject* root = &hud->Object();

  // Top bar: settings button.
  Button* settings = kit::Pushable(e, root, "SettingsButton", Vec2(1, 1), Vec2(-40, -40),
                                   Vec2(120, 120), kit::Rgb(40, 50, 90, 0.8f), "II", 56);
  Ref<GameManager> g(&gm);
  settings->onClick.AddListener([g] {
    if (g) g->ShowSettingScreen();
  });
  // Like the upgrade buttons, a press on the pause button is not the start of a walk.
  Ref<PlayerController> p(&player);
  settings->onPointerDown.AddListener([p] {
    if (p) p->ClickedOnUpgradeButtons();
  });

  // Bottom: the upgrade panel (follower, power) and the merge panel.
  RectTransform* upgrade = kit::FullRect(e, root, "UpgradePanel");
  RectTransform* merge = kit::FullRect(e, root, "MergePanel");
  gm.upgradePanel = &upgrade->Object();
  gm.mergePanel = &merge->Object();
  CurrencyManager* coins = CoinCounter(e, root);
  gm.coinManager = coins;
  gm.soulCollectionPoint = coins->_currencyIcon;
  gm.levelProgressBar = ProgressBar(e, root);
  gm._addMinionBtn =
      UpgradeButton(e, &upgrade->Object(), "AddFollowerButton", "FOLLOWER",
                    IncrementalUpgrade::KEY_UPGRADE_MINIONS, -340, kPanelBlue, player);
  gm._playerUpgradeBtn =
      UpgradeButton(e, &upgrade->Object(), "PowerButton", "POWER",
                    IncrementalUpgrade::KEY_UPGRADE_POWER, 0, kPanelGold, player);
  IncrementalUpgrade* mergeButton =
      UpgradeButton(e, &merge->Object(), "MergeButton", "MERGE", IncrementalUpgrade::KEY_MERGE, 340,
                    kPanelPurple, player);
  gm._MergeBtn = mergeButton;
  auto* merger = mergeButton->Object().AddComponent<MergeFollowers>();
  merger->mergeButton = mergeButton;
  mergeButton->mergeFollowers = merger;
  player.mergeFollowers = merger;
  gm._mergeFollowers = merger;
  coins->_upgradeButtons = {gm._addMinionBtn, gm._playerUpgradeBtn, gm._MergeBtn};
  gm._winScreen = EndScreen(e, root, true, gm);
  gm._loseScreen = EndScreen(e, root, false, gm);

  // A red pulse over the screen when the player is hit.
  Image* shake = kit::Picture(e, root, "ScreenShake", Vec2(0.5f), Vec2(0), Vec2(1080, 1920),
                              kit::Rgb(255, 30, 30, 0.25f), "vignette");
  shake->raycastTarget = false;
  shake->Object().SetLocalScale(Vec3(1.2f));
  shake->Object().SetActive(false);
  player._screenShakeEffect = &shake->Object();

  // Creative mode's pointing hand.
  Image* hand = kit::Picture(e, root, "Hand", Vec2(0.5f), Vec2(0), Vec2(140, 140), Vec4(1), "hand");
  hand->raycastTarget = false;
  hand->Object().SetActive(false);
  gm._hand = &hand->Object();

  gm._settingScreen = SettingsScreen(e, root, gm);

  // Creative mode, for making videos and tuning, shows the frame rate under the coins.
  if (gm.creative) {
    TextLabel* fps = kit::Label(e, root, "FrameRate", Vec2(0, 1), Vec2(40, -150), Vec2(300, 60), "",
                                36, kit::Rgb(255, 255, 255, 0.8f));
    fps->alignment = TextAlignment::Left;
    fps->Object().AddComponent<FPSCounter>();
  }

  // The transition cover sits above everything and starts closed; the game manager opens it.
  Canvas* cover = Canvas::Create(e, "TransitionCanvas");
  cover->sortingOrder = 100;
  RectTransform* panel = kit::FullRect(e, &cover->Object(), "TransitionPanel");
  RectTransform* imageRect = kit::FullRect(e, &panel->Object(), "TransitionImage");
  auto* image = imageRect->Object().AddComponent<Image>();
  image->color = kit::Rgb(12, 10, 30, 1);
  auto* transition = cover->Object().AddComponent<TransitionManager>();
  transition->_type = TransitionManager::TransitionType::Fade;
  transition->_transitionPanel = &panel->Object();
  transition->_transitionImage = image;
  gm._transitionManager = transition;
}

void BuildLoader(Engine& e) {
  Canvas* canvas = Canvas::Create(e, "LoaderCanvas");
  canvas->sortingOrder = 101;
  auto* loader = canvas->Object().AddComponent<SceneLoader>();
  RectTransform* group = kit::FullRect(e, &canvas->Object(), "LoadingGroup");
  group->Object().AddComponent<Image>()->color = kit::Rgb(12, 10, 30, 1);
  SceneObject* g = &group->Object();
  RectTransform* bar = kit::Rect(e, g, "LoadingBar", Vec2(0.5f), Vec2(0, -40), Vec2(640, 60));
  bar->Object().AddComponent<Image>()->color = kit::Rgb(60, 60, 90);
  Image* fill = kit::Picture(e, &bar->Object(), "Fill", Vec2(0.5f), Vec2(0), Vec2(640, 60),
                             kit::Rgb(120, 200, 255));
  fill->fillMethod = Image::FillMethod::Horizontal;
  TextLabel* text = kit::Label(e, &bar->Object(), "Percent", Vec2(0.5f), Vec2(0, 90), Vec2(640, 80),
                               "Loading 0%", 48, Vec4(1));
  bar->Object().SetActive(false);
  RectTransform* circle = kit::Rect(e, g, "LoadingCircle", Vec2(0.5f), Vec2(0), Vec2(200, 200));
  Image* ring = kit::Picture(e, &circle->Object(), "Ring", Vec2(0.5f), Vec2(0), Vec2(200, 200),
                             kit::Rgb(120, 200, 255), "ring");
  circle->Object().SetActive(false);
  group->Object().SetActive(false);

  loader->_showProgress = true;
  loader->_loadingGroup = g;
  loader->_loadingBar = &bar->Object();
  loader->_progressBar = fill;
  loader->_progressText = text;
  loader->_loadingCircle = &circle->Object();
  loader->_progressCircle = &ring->Object();
}

}  // namespace Zundral::content
