#include "content/Hud.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "content/RoadObjects.h"
#include "content/SceneKit.h"
#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "economy/Move2DObjectToUI.h"
#include "economy/Move3DObjectToUI.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Confetti.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"
#include "flow/SceneLoader.h"
#include "flow/TransitionManager.h"
#include "followers/MergeFollowers.h"
#include "player/PlayerController.h"
#include "presentation/BannerShine.h"
#include "presentation/ButtonAnimator.h"
#include "presentation/CoinBurst.h"
#include "presentation/GameSounds.h"
#include "presentation/GenericEndScreen.h"
#include "presentation/LevelProgressBar.h"
#include "presentation/OpenHyperlink.h"
#include "presentation/SaveNotice.h"
#include "presentation/ScrollingUVs.h"
#include "presentation/SoulQuestion.h"
#include "presentation/SoundSwitch.h"
#include "presentation/WalkHint.h"
#include "quality/FPSCounter.h"

using namespace platform;

namespace Zundral::content {
namespace {

namespace palette = kit::palette;
constexpr Vec4 kPanelBlue = palette::kBlue;
constexpr Vec4 kPanelGold = kit::Rgb(240, 168, 36);
constexpr Vec4 kPanelPurple = palette::kPurple;
constexpr float kButtonWidth = 300;
constexpr float kButtonHeight = 250;
// The three upgrade buttons stand this far apart, centre to centre, in one row.
constexpr float kButtonPitch = 340;
constexpr float kRowWidth = 2 * kButtonPitch + kButtonWidth;
// Space kept clear between the interface and the edges of the safe area, canvas units.
constexpr float kEdgeMargin = 36;
// The button row's bottom edge above the safe area's bottom.
constexpr float kRowLift = 90;
// The pause button's side, canvas units: at least 44 points on the smallest phone screens
// (320x568 points scales the canvas by 0.296).
constexpr float kPauseSize = 150;
// Dark rim of texts that stand over the 3D scene, where the ground may be light or dark.
constexpr Vec4 kRim = kit::Rgb(22, 26, 52, 0.92f);

// A label that stands over the scene: white with the dark rim, and never in the pointer's way.
TextLabel* OverSceneLabel(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor,
                          Vec2 pos, Vec2 size, const std::string& text, float fontSize) {
  TextLabel* label = kit::Label(e, parent, name, anchor, pos, size, text, fontSize, Vec4(1));
  label->outlineWidth = std::max(2.0f, fontSize * 0.06f);
  label->outlineColor = kRim;
  label->raycastTarget = false;
  return label;
}

// A plain button (one without a press animator, whose presses already sound) clicks when
// tapped.
void TapSound(Button& button) {
  Engine* engine = &button.GetEngine();
  button.onClick.AddListener([engine] { GameSounds::Play(*engine, GameSounds::kTap); });
}

// One upgrade button: title, level and cost texts, the cover shown while out of reach, the
// press animator and the upgrade itself, keeping its level under `key`.
IncrementalUpgrade* UpgradeButton(Engine& e, SceneObject* panel, const char* name,
                                  const char* title, const char* icon, const char* key, float x,
                                  Vec4 color, PlayerController& player) {
  Button* b = kit::Pushable(e, panel, name, Vec2(0.5f, 0), Vec2(x, 0),
                            Vec2(kButtonWidth, kButtonHeight), color, "", 0);
  SceneObject* o = &b->Object();
  // The texts and the picture sit on the face, so they sink with it when pressed.
  SceneObject* face = o->Find("Face");
  // Every text of the button can outgrow it (a long title, a high level, a big price): each
  // shrinks to its box instead of spilling over the edge.
  TextLabel* heading =
      kit::Label(e, face, "Title", Vec2(0.5f, 1), Vec2(0, -12), Vec2(264, 56), title, 40, Vec4(1));
  heading->fitWidth = true;
  Image* picture = kit::Picture(e, face, "Icon", Vec2(0.5f), Vec2(0, 22), Vec2(70, 70),
                                kit::Rgb(255, 255, 255, 0.95f), icon);
  picture->raycastTarget = false;
  TextLabel* level = kit::Label(e, face, "LevelText", Vec2(0.5f), Vec2(0, -28), Vec2(264, 40),
                                "LVL 1", 30, kit::Rgb(255, 255, 255, 0.85f));
  level->fitWidth = true;
  // The price on a darker pill at the bottom of the face.
  kit::Picture(e, face, "CostBack", Vec2(0.5f, 0), Vec2(0, 12), Vec2(268, 60),
               kit::Rgb(0, 0, 0, 0.26f), "rounded")
      ->raycastTarget = false;
  TextLabel* cost = kit::Label(e, face, "CostText", Vec2(0.5f, 0), Vec2(0, 12), Vec2(252, 60),
                               "<sprite=0> 200", 42, Vec4(1));
  cost->spriteSet = "coins";
  cost->fitWidth = true;
  cost->glyphSet = "MAX Level";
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

// The coin counter in the top-left corner of the safe area, and the coins that fly into it.
CurrencyManager* CoinCounter(Engine& e, SceneObject* hud, SceneObject* safeArea) {
  // Centred on the same line as the pause button in the opposite corner.
  SceneObject* bar =
      &kit::Rect(e, safeArea, "CoinCounter", Vec2(0, 1),
                 Vec2(kEdgeMargin, -kEdgeMargin - (kPauseSize - 100) / 2), Vec2(360, 100))
           ->Object();
  kit::Picture(e, bar, "Back", Vec2(0.5f), Vec2(0), Vec2(360, 100), palette::kBacking, "rounded")
      ->raycastTarget = false;
  Image* icon =
      kit::Picture(e, bar, "CoinIcon", Vec2(0, 0.5f), Vec2(10, 0), Vec2(84, 84), Vec4(1), "coin");
  icon->raycastTarget = false;
  // The balance only grows so far in the short format ("999.99aa"); past the box it shrinks.
  // On its dark backing the balance reads without a rim (a rim draws every glyph nine times).
  TextLabel* text =
      kit::Label(e, bar, "Coins", Vec2(0, 0.5f), Vec2(108, 0), Vec2(234, 90), "0", 56, Vec4(1));
  text->raycastTarget = false;
  text->alignment = TextAlignment::Left;
  text->fitWidth = true;
  auto* coins = hud->AddComponent<CurrencyManager>();
  coins->_defaultValue = 250;
  coins->_currencyText = text;
  coins->_currencyIcon = &icon->Object();
  coins->_currencyTarget = &icon->Object();
  coins->_2DObjectParent = hud;
  // Made once for the run, so that every scene's coin manager shares the pool's coins.
  static const Template flatCoin = [](Engine& en) {
    Image* coin =
        kit::Picture(en, nullptr, "FlyingCoin", Vec2(0.5f), Vec2(0), Vec2(64, 64), Vec4(1), "coin");
    coin->raycastTarget = false;
    coin->Object().AddComponent<Move2DObjectToUI>();
    return &coin->Object();
  };
  static const Template worldCoin = [](Engine& en) {
    SceneObject* coin = en.CreateObject("WorldCoin");
    coin->AddComponent<Move3DObjectToUI>();
    kit::Part(en, coin, "Model", kit::Mesh::Cylinder, Vec3(0), Vec3(0.6f, 0.06f, 0.6f),
              kit::Rgb(255, 200, 40), Vec3(90, 0, 0));
    return coin;
  };
  coins->_currency2DPrefab = flatCoin;
  coins->_currency3DPrefab = worldCoin;
  return coins;
}

// A level number on a round badge, so that it reads over the bright sky and road alike.
TextLabel* LevelBadge(Engine& e, SceneObject* bar, const char* name, Vec2 anchor, Vec4 color,
                      const char* text) {
  // A white ring round the badge parts it from whatever lies behind.
  Image* ring = kit::Picture(e, bar, std::string(name) + "Ring", anchor, Vec2(0, -8), Vec2(100),
                             Vec4(1), "circle");
  ring->raycastTarget = false;
  Image* badge = kit::Picture(e, &ring->Object(), std::string(name) + "Badge", Vec2(0.5f), Vec2(0),
                              Vec2(88), color, "circle");
  badge->raycastTarget = false;
  TextLabel* label =
      kit::Label(e, &badge->Object(), name, Vec2(0.5f), Vec2(0), Vec2(76, 80), text, 44, Vec4(1));
  label->fitWidth = true;
  label->outlineWidth = 2;
  label->outlineColor = kRim;
  label->raycastTarget = false;
  return label;
}

LevelProgressBar* ProgressBar(Engine& e, SceneObject* safeArea) {
  SceneObject* root = &kit::Rect(e, safeArea, "LevelProgress", Vec2(0.5f, 1),
                                 Vec2(0, -kEdgeMargin - 130), Vec2(560, 110))
                           ->Object();
  SceneObject* track = &kit::Picture(e, root, "Track", Vec2(0.5f), Vec2(0, -8), Vec2(380, 34),
                                     palette::kBacking, "rounded")
                            ->Object();
  Image* fill =
      kit::Picture(e, track, "Fill", Vec2(0.5f), Vec2(0), Vec2(380, 34), palette::kGain, "rounded");
  auto* slider = track->AddComponent<Slider>();
  slider->fill = fill;
  auto* bar = root->AddComponent<LevelProgressBar>();
  bar->_progressSlider = slider;
  bar->_currentLevelNumber =
      LevelBadge(e, root, "CurrentLevel", Vec2(0, 0.5f), palette::kGain, "1");
  bar->_nextLevelNumber = LevelBadge(e, root, "NextLevel", Vec2(1, 0.5f), palette::kInk, "2");
  return bar;
}

// Paper pieces for the win screen's shower, in turns of these colours.
void ConfettiPieces(Engine& e, SceneObject* confetti) {
  constexpr Vec4 kColors[] = {palette::kGold,   palette::kGain,          palette::kBlue,
                              palette::kPurple, kit::Rgb(255, 130, 170), Vec4(1)};
  constexpr int kPieces = 72;
  for (int i = 0; i < kPieces; ++i) {
    // A few sizes, some pieces stars, some square-ish and some long strips.
    const bool star = i % 5 == 0;
    Vec2 size = star         ? Vec2(34, 34)
                : i % 3 == 0 ? Vec2(18, 18)
                             : Vec2(30 + 6 * static_cast<float>(i % 4), 14);
    Image* piece =
        kit::Picture(e, confetti, "Piece", Vec2(0), Vec2(0), size,
                     kColors[static_cast<size_t>(i) % std::size(kColors)], star ? "star" : "");
    piece->raycastTarget = false;  // the shower never keeps a tap from the NEXT button
  }
}

// A win or lose screen: fading root, sliding banner with its header, the coins line and a
// button that plays on. The runner stands in the middle of the screen, a little below its
// centre, on a tall phone and a wide screen alike: so the banner and the coins sit in a block
// in the middle of the upper half, which shrinks to fit that half (and the width), and the
// button stands low, under the runner's feet. The dimmed backdrop and the confetti cover the
// whole screen.
GenericEndScreen* EndScreen(Engine& e, SceneObject* hud, bool win, GameManager& gm,
                            PlayerController& player, SceneObject* buttonRow) {
  RectTransform* rootRect = kit::FullRect(e, hud, win ? "WinScreen" : "LoseScreen");
  SceneObject* root = &rootRect->Object();
  root->AddComponent<Image>()->color = kit::Rgb(10, 10, 30, 0.6f);
  auto* screen = root->AddComponent<GenericEndScreen>();
  screen->isWinScreen = win;
  screen->_rootGroup = root->AddComponent<InterfaceGroup>();
  // The player's label would stand out over the dimmed scene, between the banner and the coins,
  // and on a low landscape window the upgrade buttons would lie under NEXT; neither can be used
  // any more once the level is over.
  screen->hiddenWhileShown.emplace_back(player._playerCanvas.Get());
  screen->hiddenWhileShown.emplace_back(buttonRow);
  SceneObject* content = &kit::FullRect(e, root, "Content")->Object();
  RectTransform* head =
      kit::Rect(e, content, "TopBlock", Vec2(0.5f, 0.75f), Vec2(0), Vec2(1000, 600));
  head->SetPivot(Vec2(0.5f));  // it shrinks about its middle, the upper half's middle
  head->SetShrinkToFitWidth(20);
  head->SetShrinkToFitHeight(0.5f);
  SceneObject* block = &head->Object();
  // Heights in the block, from its middle: the banner (its stars reach 250 above its middle)
  // and the coins line under it.
  constexpr float kBannerY = 40, kMoneyY = -160;
  // The glow lights up behind the banner at the pop and fades out again.
  Image* glow = kit::Picture(e, block, "Glow", Vec2(0.5f), Vec2(0, kBannerY), Vec2(1500, 900),
                             kit::Rgb(255, 240, 170, 0.9f), "glow");
  glow->raycastTarget = false;
  glow->Object().SetActive(false);
  screen->_glow = glow;
  // The pop scales the banner about its own middle.
  SceneObject* scale = kit::Empty(e, block, "ScaleContainer", Vec3(0, kBannerY, 0));
  // The banner waits left of any screen, even a wide desktop window, and slides in to the
  // middle. Its group is opaque from the start: the root's fade shows it, so the slide is seen.
  RectTransform* banner = kit::Rect(e, scale, "Banner", Vec2(0.5f), Vec2(-2000, 0), Vec2(900, 260));
  Image* bannerFace = banner->Object().AddComponent<Image>();
  bannerFace->color = win ? kit::Rgb(250, 190, 50) : kit::Rgb(214, 64, 72);
  bannerFace->sprite = "rounded";
  SceneObject* b = &banner->Object();
  // Light on the top edge, a darker edge below: the banner stands out of the screen.
  kit::Picture(e, b, "Highlight", Vec2(0.5f, 1), Vec2(0, -10), Vec2(860, 70),
               kit::Rgb(255, 255, 255, 0.15f), "rounded")
      ->raycastTarget = false;
  kit::Picture(e, b, "Edge", Vec2(0.5f, 0), Vec2(0), Vec2(900, 22), palette::Lip(bannerFace->color),
               "rounded")
      ->raycastTarget = false;
  // The shine sweeps across once the banner has settled (it follows the banner's scroll).
  Image* sweep = kit::Picture(e, b, "Shine", Vec2(0.5f), Vec2(0), Vec2(170, 240),
                              kit::Rgb(255, 255, 255, 0.6f), "shine");
  sweep->raycastTarget = false;
  auto* sweeping = sweep->Object().AddComponent<BannerShine>();
  sweeping->span = 900 - 170;
  if (win) {
    // Three stars over the banner, the middle one raised.
    for (int i = -1; i <= 1; ++i) {
      const float side = i == 0 ? 130.0f : 100.0f;
      const Vec2 at(static_cast<float>(i) * 150, i == 0 ? 175.0f : 150.0f);
      Image* back = kit::Picture(e, b, "StarRim", Vec2(0.5f), at, Vec2(side + 16),
                                 palette::Lip(palette::kGold), "star");
      back->raycastTarget = false;
      kit::Picture(e, &back->Object(), "Star", Vec2(0.5f), Vec2(0, 4), Vec2(side), palette::kGold,
                   "star")
          ->raycastTarget = false;
    }
  }
  auto* bannerGroup = banner->Object().AddComponent<InterfaceGroup>();
  bannerGroup->alpha = 1;
  auto* shine = banner->Object().AddComponent<ScrollingUVs>();
  shine->SetEnabled(false);
  screen->_banner = banner;
  screen->_bannerGroup = bannerGroup;
  screen->_scrollingShine = shine;
  screen->_scaleContainer = scale;
  screen->headerText = OverSceneLabel(e, &banner->Object(), "Header", Vec2(0.5f), Vec2(0, 6),
                                      Vec2(820, 220), "LEVEL 1\nCOMPLETED", 72);
  screen->headerText->fitWidth = true;
  screen->headerText->glyphSet = "FAILED";
  RectTransform* money =
      kit::Rect(e, block, "MoneyEarned", Vec2(0.5f), Vec2(0, kMoneyY), Vec2(600, 110));
  auto* moneyGroup = money->Object().AddComponent<InterfaceGroup>();
  moneyGroup->alpha = 0;
  screen->_moneyEarnedGroup = moneyGroup;
  screen->moneyEarnedTransform = money;
  TextLabel* moneyText = kit::Label(e, &money->Object(), "MoneyText", Vec2(0.5f), Vec2(0),
                                    Vec2(600, 100), "+0 <sprite=0>", 64, palette::kGold);
  moneyText->spriteSet = "coins";
  moneyText->fitWidth = true;
  moneyText->outlineWidth = 3;
  moneyText->outlineColor = kRim;
  screen->moneyEarnedText = moneyText;
  // Where the coins came from, in a smaller line under them that fades in with them.
  TextLabel* line = kit::Label(e, &money->Object(), "EarningsText", Vec2(0.5f), Vec2(0, -80),
                               Vec2(900, 56), "", 34, kit::Rgb(255, 245, 215));
  line->fitWidth = true;
  line->glyphSet = "RoadBnusSpt +-0123456789";
  screen->earningsText = line;
  Button* next =
      kit::Pushable(e, content, "ContinueButton", Vec2(0.5f, 0), Vec2(0, 215), Vec2(460, 150),
                    win ? palette::kGain : palette::kBlue, win ? "NEXT" : "RETRY", 60);
  // It pops out from its middle, high enough above the bottom edge to clear a gesture bar.
  next->Object().GetComponent<RectTransform>()->SetPivot(Vec2(0.5f));
  next->Object().SetLocalScale(Vec3(0));
  TapSound(*next);
  screen->interactionButton = &next->Object();
  Ref<GameManager> g(&gm);
  next->onClick.AddListener([g, win] {
    if (g) g->ReloadGame(win);
  });
  // Last, so that the pieces fall over everything else on the screen.
  RectTransform* confetti = kit::FullRect(e, root, "Confetti");
  confetti->Object().AddComponent<Confetti>();
  ConfettiPieces(e, &confetti->Object());
  confetti->Object().SetActive(false);
  screen->_confetti = &confetti->Object();
  root->SetActive(false);
  return screen;
}

// The first-time hint over the road, between the progress bar and the buttons: nothing of it
// takes the pointer, so the press it asks for lands on the road.
void WalkHintPanel(Engine& e, SceneObject* safeArea, PlayerController& player) {
  SceneObject* hint = &kit::Rect(e, safeArea, "WalkHint", Vec2(0.5f, 0),
                                 Vec2(0, kRowLift + kButtonHeight + 30), Vec2(700, 400))
                           ->Object();
  OverSceneLabel(e, hint, "HintText", Vec2(0.5f, 1), Vec2(0), Vec2(700, 110), "HOLD TO WALK", 76);
  // The ring spreads from the fingertip; the hand presses over it.
  Image* ring = kit::Picture(e, hint, "HintRing", Vec2(0.5f), Vec2(-14, 40), Vec2(150),
                             kit::Rgb(255, 255, 255, 0.9f), "ring");
  ring->raycastTarget = false;
  ring->Object().AddComponent<InterfaceGroup>();
  Image* hand =
      kit::Picture(e, hint, "HintHand", Vec2(0.5f), Vec2(0, -50), Vec2(170), Vec4(1), "hand");
  hand->raycastTarget = false;
  // Pressing is scaling towards the fingertip, near the top of the picture.
  hand->Object().GetComponent<RectTransform>()->SetPivot(Vec2(0.45f, 0.95f));
  // The hint's keeper stays active while the hint itself is hidden.
  auto* walkHint = safeArea->AddComponent<WalkHint>();
  walkHint->hint = hint;
  walkHint->hand = &hand->Object();
  walkHint->ring = &ring->Object();
  walkHint->player = &player;
  hint->SetActive(false);
}

// A soul scene's question, on a dark plate a fifth of the way up the screen: under the
// runner's feet in the front view, whether the screen is tall or wide, and clear of the
// heads-up display at the top.
void SoulQuestionCaption(Engine& e, SceneObject* safeArea, PlayerController& player) {
  RectTransform* rect =
      kit::Rect(e, safeArea, "SoulQuestion", Vec2(0.5f, 0.2f), Vec2(0), Vec2(860, 130));
  rect->SetShrinkToFitWidth(kEdgeMargin);
  SceneObject* caption = &rect->Object();
  auto* group = caption->AddComponent<InterfaceGroup>();
  kit::Picture(e, caption, "Plate", Vec2(0.5f), Vec2(0), Vec2(860, 130), palette::kBacking,
               "rounded")
      ->raycastTarget = false;
  // On its dark plate the question reads without a rim.
  TextLabel* text = kit::Label(e, caption, "Question", Vec2(0.5f), Vec2(0), Vec2(800, 110), "", 64,
                               kit::Rgb(255, 240, 200));
  text->fitWidth = true;
  text->raycastTarget = false;
  text->glyphSet = SoulQuestionGlyphs();
  auto* question = safeArea->AddComponent<SoulQuestion>();
  question->caption = caption;
  question->text = text;
  question->group = group;
  player._soulQuestion = question;
  caption->SetActive(false);
}

// The coins that fly into the counter when a gain is credited.
CoinBurst* CoinBurstOver(Engine& e, SceneObject* hud, SceneObject* target) {
  SceneObject* holder = kit::Empty(e, hud, "CoinBurst");
  auto* burst = holder->AddComponent<CoinBurst>();
  burst->target = target;
  constexpr int kCoins = 10;
  for (int i = 0; i < kCoins; ++i) {
    Image* coin = kit::Picture(e, holder, "BurstCoin", Vec2(0), Vec2(0), Vec2(70), Vec4(1), "coin");
    coin->raycastTarget = false;
    coin->Object().SetActive(false);
    burst->coins.emplace_back(&coin->Object());
  }
  return burst;
}

SceneObject* SettingsScreen(Engine& e, SceneObject* canvas, GameManager& gm) {
  RectTransform* screen = kit::FullRect(e, canvas, "SettingsScreen");
  auto* dim = screen->Object().AddComponent<Image>();
  dim->color = kit::Rgb(10, 10, 25, 0.75f);
  SceneObject* s = &screen->Object();
  // The panel: a paper face over a darker edge, with a coloured head strip.
  kit::Picture(e, s, "PanelEdge", Vec2(0.5f), Vec2(0, -12), Vec2(760, 800), kit::Rgb(150, 150, 170),
               "rounded");
  kit::Picture(e, s, "Panel", Vec2(0.5f), Vec2(0), Vec2(760, 800), palette::kPaper, "rounded");
  kit::Picture(e, s, "Head", Vec2(0.5f), Vec2(0, 320), Vec2(760, 160), palette::kBlue, "rounded")
      ->raycastTarget = false;
  kit::Label(e, s, "Title", Vec2(0.5f), Vec2(0, 320), Vec2(700, 100), "SETTINGS", 72, Vec4(1));
  kit::Label(e, s, "Paused", Vec2(0.5f), Vec2(0, 150), Vec2(700, 80), "Game paused", 46,
             kit::Rgb(90, 96, 124));
  // The sound switch: its caption tells the state, the game manager's switch keeps it.
  Button* sound = kit::Pushable(e, s, "SoundButton", Vec2(0.5f), Vec2(0, 30), Vec2(440, 124),
                                palette::kGain, "SOUND: ON", 46);
  if (auto* toggle = gm.Object().GetComponent<SoundSwitch>()) {
    toggle->label = sound->Object().Find("Caption")->GetComponent<TextLabel>();
    toggle->label->glyphSet = "OFF";
    Ref<SoundSwitch> t(toggle);
    sound->onClick.AddListener([t] {
      if (t) t->Toggle();
    });
  }
  TapSound(*sound);
  kit::Label(e, s, "PrivacyLink", Vec2(0.5f), Vec2(0, -75), Vec2(700, 70),
             "<link=\"https://soulroad.example/privacy\">Privacy policy</link>", 40,
             kit::Rgb(50, 100, 220))
      ->Object()
      .AddComponent<OpenHyperlink>();
  Button* close = kit::Pushable(e, s, "CloseButton", Vec2(0.5f), Vec2(0, -240), Vec2(440, 140),
                                kPanelBlue, "CLOSE", 52);
  TapSound(*close);
  Ref<GameManager> g(&gm);
  close->onClick.AddListener([g] {
    if (g) g->ClickedOnSettingCancelButton();
  });
  s->SetActive(false);
  return s;
}

// The heads-up display's canvas: the tints under everything, then the area clear of notches
// and system bars. The screens that cover the whole display (end screens, settings, the hit
// pulse) stay on the root.
struct HudRoots {
  SceneObject* root;
  SceneObject* tints;
  SceneObject* safe;
};

HudRoots HudCanvas(Engine& e) {
  Canvas* hud = Canvas::Create(e, "HUD");
  SceneObject* root = &hud->Object();
  // The pulses that tint the scene lie under the whole heads-up display: first in its draw.
  SceneObject* tints = &kit::FullRect(e, root, "SceneTints")->Object();
  RectTransform* safeRect = kit::FullRect(e, root, "SafeArea");
  safeRect->SetInSafeArea(true);
  return {root, tints, &safeRect->Object()};
}

// Top bar: settings button in the top-right corner.
void PauseButton(Engine& e, SceneObject* safe, GameManager& gm, PlayerController& player) {
  Button* settings =
      kit::Pushable(e, safe, "SettingsButton", Vec2(1, 1), Vec2(-kEdgeMargin, -kEdgeMargin),
                    Vec2(kPauseSize), kit::Rgb(54, 64, 120), "II", 64);
  Ref<GameManager> g(&gm);
  settings->onClick.AddListener([g] {
    if (g) g->ShowSettingScreen();
  });
  TapSound(*settings);
  // Like the upgrade buttons, a press on the pause button is not the start of a walk.
  Ref<PlayerController> p(&player);
  settings->onPointerDown.AddListener([p] {
    if (p) p->ClickedOnUpgradeButtons();
  });
}

// Bottom: one row for the upgrade panel (follower, power) and the merge panel, centred on the
// bottom edge; on a screen narrower than the row it shrinks to fit between the margins. The
// coin counter and the progress bar come with it, as the buttons pay from the counter.
SceneObject* ButtonRow(Engine& e, const HudRoots& hud, GameManager& gm, PlayerController& player) {
  SceneObject* root = hud.root;
  SceneObject* safe = hud.safe;
  RectTransform* row = kit::Rect(e, safe, "ButtonRow", Vec2(0.5f, 0), Vec2(0, kRowLift),
                                 Vec2(kRowWidth, kButtonHeight));
  row->SetShrinkToFitWidth(kEdgeMargin);
  RectTransform* upgrade = kit::FullRect(e, &row->Object(), "UpgradePanel");
  RectTransform* merge = kit::FullRect(e, &row->Object(), "MergePanel");
  gm.upgradePanel = &upgrade->Object();
  gm.mergePanel = &merge->Object();
  CurrencyManager* coins = CoinCounter(e, root, safe);
  gm.coinManager = coins;
  gm.soulCollectionPoint = coins->_currencyIcon;
  gm.levelProgressBar = ProgressBar(e, safe);
  gm._addMinionBtn =
      UpgradeButton(e, &upgrade->Object(), "AddFollowerButton", "FOLLOWER", "icon_follower",
                    IncrementalUpgrade::KEY_UPGRADE_MINIONS, -kButtonPitch, kPanelBlue, player);
  gm._playerUpgradeBtn =
      UpgradeButton(e, &upgrade->Object(), "PowerButton", "POWER", "icon_power",
                    IncrementalUpgrade::KEY_UPGRADE_POWER, 0, kPanelGold, player);
  IncrementalUpgrade* mergeButton =
      UpgradeButton(e, &merge->Object(), "MergeButton", "MERGE", "icon_merge",
                    IncrementalUpgrade::KEY_MERGE, kButtonPitch, kPanelPurple, player);
  gm._MergeBtn = mergeButton;
  auto* merger = mergeButton->Object().AddComponent<MergeFollowers>();
  merger->mergeButton = mergeButton;
  mergeButton->mergeFollowers = merger;
  player.mergeFollowers = merger;
  gm._mergeFollowers = merger;
  coins->_upgradeButtons = {gm._addMinionBtn, gm._playerUpgradeBtn, gm._MergeBtn};
  return &row->Object();
}

// Says so while the saved game is not taking the player's progress.
void SaveNoticeLabel(Engine& e, const HudRoots& hud) {
  SceneObject* safe = hud.safe;
  // Two lines, for the longest notice (why progress is not saved).
  TextLabel* notice = kit::Label(e, safe, "SaveNotice", Vec2(0.5f, 1), Vec2(0, -kEdgeMargin - 300),
                                 Vec2(900, 100), "", 34, Vec4(1));
  notice->wordWrap = true;
  notice->outlineWidth = 2.5f;
  notice->outlineColor = kRim;
  notice->raycastTarget = false;
  notice->glyphSet = SaveNotice::kWaiting;
  notice->glyphSet += SaveNotice::kNotKept;
  notice->Object().SetActive(false);
  hud.root->AddComponent<SaveNotice>()->label = notice;
}

// Creative mode, for making videos and tuning, shows the frame rate under the coins, clear of
// the progress bar's badges even on a narrow phone.
void FrameRateLabel(Engine& e, SceneObject* safe) {
  TextLabel* fps =
      kit::Label(e, safe, "FrameRate", Vec2(0, 1), Vec2(kEdgeMargin + 10, -kEdgeMargin - 250),
                 Vec2(300, 60), "", 36, Vec4(1));
  fps->alignment = TextAlignment::Left;
  fps->outlineWidth = 2.5f;
  fps->outlineColor = kRim;
  fps->raycastTarget = false;
  fps->glyphSet = "FPS:";
  fps->Object().AddComponent<FPSCounter>();
}

// A red pulse round the edges of the screen when the player is hit, and a flash of the gate's
// colour when the player passes a gate. Both tint the scene under the heads-up display, which
// stays as it is.
void HitAndGatePulses(Engine& e, SceneObject* tints, PlayerController& player) {
  RectTransform* shakeRect = kit::FullRect(e, tints, "ScreenShake");
  auto* shake = shakeRect->Object().AddComponent<Image>();
  shake->color = kit::Rgb(255, 30, 30, 0.6f);
  shake->sprite = "vignette";
  shake->raycastTarget = false;
  shake->Object().SetLocalScale(Vec3(1.2f));
  shake->Object().SetActive(false);
  player._screenShakeEffect = &shake->Object();
  // The gate's flash comes from the edges in.
  Image* flash =
      kit::Picture(e, tints, "GateFlash", Vec2(0.5f), Vec2(0), Vec2(0), Vec4(1), "vignette");
  flash->Object().GetComponent<RectTransform>()->SetAnchors(Vec2(0), Vec2(1));
  flash->raycastTarget = false;
  flash->Object().AddComponent<InterfaceGroup>()->alpha = 0;
  flash->Object().SetActive(false);
  player._gateFlash = flash;
}

// Creative mode's pointing hand.
void PointingHand(Engine& e, SceneObject* root, GameManager& gm) {
  Image* hand = kit::Picture(e, root, "Hand", Vec2(0.5f), Vec2(0), Vec2(140, 140), Vec4(1), "hand");
  hand->raycastTarget = false;
  hand->Object().SetActive(false);
  gm._hand = &hand->Object();
}

// The transition cover sits above everything and starts closed; the game manager opens it.
void TransitionCover(Engine& e, GameManager& gm) {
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

}  // namespace

void BuildHud(Engine& e, GameManager& gm, PlayerController& player) {
  // The steps keep this order: it is the order the interface is made and drawn in.
  HudRoots hud = HudCanvas(e);
  PauseButton(e, hud.safe, gm, player);
  SceneObject* row = ButtonRow(e, hud, gm, player);
  SaveNoticeLabel(e, hud);
  if (gm.creative) FrameRateLabel(e, hud.safe);
  gm._winScreen = EndScreen(e, hud.root, true, gm, player, row);
  gm._loseScreen = EndScreen(e, hud.root, false, gm, player, row);
  HitAndGatePulses(e, hud.tints, player);
  WalkHintPanel(e, hud.safe, player);
  SoulQuestionCaption(e, hud.safe, player);
  player._coinBurst = CoinBurstOver(e, hud.root, gm.coinManager->_currencyIcon.Get());
  PointingHand(e, hud.root, gm);
  gm._settingScreen = SettingsScreen(e, hud.root, gm);
  TransitionCover(e, gm);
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
