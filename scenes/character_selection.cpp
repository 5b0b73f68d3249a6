#include <string>

#include "common/keys.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "progress/character_selection.h"
#include "progress/exit_out.h"
#include "scenes/menu_parts.h"
#include "scenes/scenes.h"
#include "services/reward_manager_applovin.h"

namespace grapplore {

namespace {

using gp::Vec2;
using kit::kCentre;
using menu_parts::LabelledButton;

constexpr int kRoster = static_cast<int>(kWrestlerPrices.size());
// The roster strip along the bottom, one portrait per wrestler.
constexpr Vec2 kPortraitSize{150, 150};
constexpr float kStripY = -400.f;
constexpr float kStripFirstX = -855.f;
constexpr float kStripStep = 190.f;
// Where the shown wrestler stands, in front of the camera.
constexpr gp::Vec3 kShowcaseAt{0.f, 0.f, 4.f};
// The buy and the forward buttons share a place: only one of them ever shows.
constexpr kit::Place kActionPlace{kCentre, {600, -110}, {420, 330}};

}  // namespace

void BuildCharacterSelection(gp::Engine& e) {
  EnsureAnimationAssets(e);
  kit::Kit b(e);

  gp::GameObject* root = b.Obj("CharacterSelection");
  auto* cs = root->AddComponent<CharacterSelection>();
  auto* exitOut = root->AddComponent<ExitOut>();
  gp::GameObject* music = b.Obj("Music", root);
  // The menu music object plays across the menus; this screen's own source carries no track of
  // its own, so two tunes never play at once.
  auto* musicSource = music->AddComponent<gp::AudioSource>();
  musicSource->playOnAwake = false;
  musicSource->bus = gp::AudioBus::Music;
  cs->music = music;
  cs->sound = menu_parts::EffectsSource(b, root);

  gp::GameObject* showcase = b.Obj("Showcase");
  for (int i = 0; i < kRoster; ++i) {
    gp::GameObject* w =
        b.At("Wrestler" + std::to_string(i), showcase, kShowcaseAt, {0, 180, 0}, i == 0);
    gp::GameObject* body = b.Obj("Body", w);
    b.Animate(body, "showcase");
    b.Figure(body, "W" + std::to_string(i));
    cs->SelectedCh.push_back(w);
  }
  // The screen's canvas is drawn in camera space, behind the wrestler on show.
  b.At("ShowcaseCamera", showcase, {0.f, 1.1f, 0.f}, {4, 0, 0})->AddComponent<gp::Camera>();

  gp::GameObject* canvas = menu_parts::MenuCanvas(b, "CharacterCanvas", "character_backdrop");
  cs->_canvas = canvas->GetComponent<gp::Canvas>();
  b.Label("Title", canvas, {kCentre, {0, 290}, {1000, 110}}, "CHOOSE YOUR WRESTLER", 72);
  gp::Button* back =
      LabelledButton(b, "Back", canvas, {kCentre, {-800, 290}, {260, 130}}, "BACK", cs, "Back");
  cs->coin = b.CoinBalance("Balance", canvas, {kCentre, {820, 440}, {170, 90}}, "", 56);

  gp::GameObject* strip = b.Widget("Roster", canvas, {kCentre, {0, kStripY}, {1860, 170}});
  for (int i = 0; i < kRoster; ++i) {
    gp::Button* portrait =
        b.Button("W" + std::to_string(i), strip,
                 {kCentre, {kStripFirstX + kStripStep * static_cast<float>(i), 0}, kPortraitSize},
                 "portrait_" + std::to_string(i), cs, "_Counter", i);
    gp::GameObject* p = &portrait->gameObject();
    gp::Image* glow = b.Backdrop("Glow", p, "portrait_glow");
    glow->gameObject().SetActive(i == 0);
    cs->glow_Images.push_back(&glow->gameObject());
    // The lock with the price over a wrestler not owned yet.
    gp::Image* lock = b.Backdrop("Lock", p, "portrait_lock");
    lock->gameObject().SetActive(false);
    cs->BuyButton.push_back(&lock->gameObject());
    cs->Characters.push_back(
        b.Label("Price", &lock->gameObject(), {kit::kBottom, {0, 30}, {150, 56}}, "", 36));
  }

  gp::GameObject* buy = b.Widget("Buy", canvas, kActionPlace, false);
  cs->buy_Button =
      &LabelledButton(b, "BuyButton", buy, {kCentre, {0, 85}, {400, 150}}, "BUY", cs, "OnBuyChar")
           ->gameObject();
  RewardManagerApplovin* rewards = menu_parts::RewardManager(b, root, nullptr);
  menu_parts::RewardedVideoButton(b, "UnlockVideo", buy, {kCentre, {0, -85}, {400, 140}},
                                  "WATCH TO UNLOCK", rewards, 1);
  cs->buy = buy;
  cs->nextButton = &LabelledButton(b, "Next", canvas, {kCentre, {600, -25}, {400, 160}}, "NEXT", cs,
                                   "SwitchToModeSelection", {}, 60)
                        ->gameObject();

  gp::GameObject* cash = b.Panel("NotEnoughCashPanel", canvas, "NOT ENOUGH COINS", cs, {});
  cs->coinsInMode = b.Label("Balance", cash, {kCentre, {0, 150}, {700, 90}}, "", 56);
  cs->coinsNeeded = b.Label("Needed", cash, {kCentre, {0, 30}, {1000, 80}}, "", 52);
  exitOut->backButtons = {LabelledButton(b, "Close", cash, {kCentre, {0, -150}, {340, 130}}, "OK",
                                         cs, "NotEnoughCashPanelBack"),
                          back};
  cs->NotEnoughCashPanel = cash;
  menu_parts::PanelsOnTop(canvas);
}

}  // namespace grapplore
