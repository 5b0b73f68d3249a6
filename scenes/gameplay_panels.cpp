#include "scenes/gameplay_panels.h"

#include <algorithm>
#include <array>
#include <string>

#include <spdlog/spdlog.h>

#include "moves/combo_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/ui.h"
#include "progress/music_man.h"
#include "progress/panel_covers.h"
#include "progress/text_plate.h"
#include "progress/ui.h"
#include "scenes/kit.h"
#include "scenes/menu_parts.h"
#include "scenes/rate_us.h"
#include "services/reward_manager_applovin.h"

namespace grapplore {

namespace {

using gp::Vec2;
using kit::ButtonRow;
using kit::kCentre;

constexpr int kPanelFont = 48;
// The match music's list: one of them plays in each match.
constexpr int kMatchTracks = 3;
// The fail panel's follow-up (analytics, music off, clock held) once its pop-up has played.
constexpr float kFailFollowUpSeconds = 1.f;
const std::vector<PanelOpenCalls::Call> kPopUp = {{"PopUpSound", 0.f}};

// The pause panel opens over the fight's bars, its pause button and the defend bar: its title,
// balance and buttons stand below them.
constexpr Vec2 kPauseTitle{0, 40};
const ButtonRow kPauseButtons[] = {
    {"Resume", {0, -70}, "onResume"},
    {"Restart", {-340, -240}, "onRestart"},
    {"Home", {0, -240}, "onHome"},
    {"Levels", {340, -240}, "OnLevelScreen"},
};
// Without rewarded videos on this platform the button grants the revive itself.
const ButtonRow kReviveButtons[] = {
    {"Revive", {0, 60}, "ReviveAdSuccessful", {420, 140}},
    {"NoThanks", {0, -160}, "CloseRevivePanel"},
};
const ButtonRow kFailButtons[] = {
    {"Restart", {-340, -120}, "onRestart"},
    {"Home", {0, -120}, "onHome"},
    {"Levels", {340, -120}, "OnLevelScreen"},
    {"Modes", {0, -300}, "Modes"},
};
// The double reward is a rewarded video: it pays when the video has been watched to the end.
constexpr kit::Place kDoubleReward{kCentre, {-420, -250}, {380, 130}};
constexpr int kDoubleRewardId = 3;
const ButtonRow kWinButtons[] = {{"Claim", {0, -250}, "Claim_button_Pressed"}};
const std::array<const char*, 5> kStarAnswers = {"onClickLater", "onClickLater_2", "onClickLater_3",
                                                 "onClickRate_4", "onClickRate_5"};
const ButtonRow kRateButtons[] = {{"Later", {0, -200}, "onClickLater"}};
const ButtonRow kCongratulationsButtons[] = {{"Back", {0, -200}, "CongratulationPanelBack"}};

/// A centred text in the panels' own font size unless told.
gp::Text* Text(kit::Kit& b, const std::string& name, gp::GameObject* parent, Vec2 pos, Vec2 size,
               std::string text = "", int fontSize = kPanelFont) {
  return b.Label(name, parent, {kCentre, pos, size}, std::move(text), fontSize);
}

// Where a panel shows the balance: the result panels in the top-right corner, which the fight's
// bars have left; the pause panel under its title.
constexpr Vec2 kCornerBalance{720, 450}, kPauseBalance{420, 40};

void MoveTitle(gp::GameObject* panel, Vec2 at) {
  for (int i = 0; i < panel->transform().childCount(); ++i) {
    gp::GameObject& child = panel->transform().GetChild(i)->gameObject();
    if (auto* r = child.GetComponent<gp::RectTransform>(); r && child.name() == "Title")
      r->Place(kCentre, at, {std::min(r->sizeDelta.x, 500.f), r->sizeDelta.y});
  }
}

/// The balance with a coin before it, so that the number reads as coins.
gp::Ref<gp::Text> Balance(kit::Kit& b, gp::GameObject* panel, Vec2 at = kCornerBalance) {
  return b.CoinBalance("Balance", panel, {kCentre, at, {160, 80}}, "", kPanelFont);
}

}  // namespace

UI* BuildInMatchPanels(gp::Engine& e, gp::GameObject* hudCanvas) {
  if (!hudCanvas) {
    spdlog::error("GamePlay: the in-match panels need a HUD canvas");
    return nullptr;
  }
  kit::Kit b(e);

  gp::GameObject* uiObject = b.Obj("UI");
  auto* ui = uiObject->AddComponent<UI>();
  uiObject->AddComponent<gp::AudioSource>()->playOnAwake = false;

  // Sources start disabled: the panels switch each on from its setting when the match starts,
  // so a switched-off setting never lets them sound.
  gp::GameObject* music = b.Obj("MatchMusic", uiObject);
  auto* track = music->AddComponent<gp::AudioSource>();
  track->loop = true;
  track->volume = 0.6f;
  track->bus = gp::AudioBus::Music;
  track->SetEnabled(false);
  // The track is drawn when the fight wakes; until then the source has none to start.
  auto* tracks = music->AddComponent<MusicMan>();
  for (int n = 1; n <= kMatchTracks; ++n)
    tracks->MusicList.push_back(b.Clip("match_music_" + std::to_string(n), 150.f));
  ui->music = music;
  gp::GameObject* sound = b.Obj("Sound", uiObject);
  auto* effects = sound->AddComponent<gp::AudioSource>();
  effects->playOnAwake = false;
  effects->SetEnabled(false);
  ui->sound = sound;

  ui->counterSound = {b.Clip("count_1", 0.6f), b.Clip("count_2", 0.6f), b.Clip("count_3", 0.6f)};
  ui->popUp = b.Clip("panel_pop", 0.4f);

  // ---- always on screen during the fight
  // Over the ring as the fight begins: a dark plate under it while it shows.
  gp::Image* levelPlate = b.Picture("LevelPlate", hudCanvas, {kCentre, {0, 140}, {600, 110}}, "");
  levelPlate->color = {0.03f, 0.03f, 0.06f, 0.f};
  ui->level_no_text = Text(b, "LevelLabel", hudCanvas, {0, 140}, {540, 80}, "", 72);
  levelPlate->gameObject().AddComponent<TextPlate>()->text = ui->level_no_text;
  ui->pauseBtn =
      &b.Button("Pause", hudCanvas, {kCentre, {0, 230}, {90, 90}}, "button_Pause", ui, "OnPause")
           ->gameObject();
  // The closing count stands in its own holder, so that the result panel can put it away
  // while the count itself keeps its last number.
  gp::GameObject* count = b.Widget("Count", hudCanvas, kit::kScreen);
  ui->Counter = Text(b, "Counter", count, {0, 0}, {400, 300}, "", 220);
  ui->Counter->gameObject().SetActive(false);

  // ---- pause
  gp::GameObject* pausePanel = b.Panel("PausePanel", hudCanvas, "PAUSED", ui, kPopUp);
  MoveTitle(pausePanel, kPauseTitle);
  ui->Upper_Text_Paused = Balance(b, pausePanel, kPauseBalance);
  b.Buttons(pausePanel, ui, kPauseButtons);
  ui->pausePanel = pausePanel;

  // ---- revive
  gp::GameObject* revivePanel = b.Panel("RevivePanel", hudCanvas, "REVIVE?", ui, kPopUp);
  b.Buttons(revivePanel, ui, kReviveButtons);
  ui->RevivePanel = revivePanel;

  // ---- fail
  gp::GameObject* failPanel = b.Panel("FailPanel", hudCanvas, "YOU LOST", ui,
                                      {{"PopUpSound", 0.f}, {"Waiting", kFailFollowUpSeconds}});
  ui->Upper_Text_Failed = Balance(b, failPanel);
  b.Buttons(failPanel, ui, kFailButtons);
  ui->failPanel = failPanel;
  failPanel->AddComponent<PanelCovers>()->covered = {count};

  // ---- win
  gp::GameObject* winPanel = b.Panel("WinPanel", hudCanvas, "YOU WIN", ui, kPopUp);
  ui->Upper_Text = Balance(b, winPanel);
  Text(b, "RewardCaption", winPanel, {-300, 200}, {500, 70}, "REWARD");
  ui->totalScore = Text(b, "Reward", winPanel, {-300, 110}, {500, 110}, "0", 96);
  ui->MockUp = b.Picture("Teaser", winPanel, {kCentre, {450, 80}, {420, 420}}, "teaser_default");
  ui->MockUpImages = {"teaser_big", "teaser_g1",   "teaser_p5",  "teaser_p4",
                      "teaser_g2",  "teaser_brix", "teaser_slab"};
  RewardManagerApplovin* rewards = menu_parts::RewardManager(b, uiObject, nullptr);
  ui->Double_Reward = b.Button("DoubleReward", winPanel, kDoubleReward, "button_DoubleReward",
                               rewards, "ShowRewardedAd", kDoubleRewardId);
  ui->claim_button = &b.Buttons(winPanel, ui, kWinButtons)[0]->gameObject();
  ui->Coins_Img_To_Move = &b.Picture("FlyingCoins", winPanel, {kCentre, {-300, 300}, {200, 200}},
                                     "coins_fly", false, false)
                               ->gameObject();
  ui->winPanel = winPanel;
  winPanel->AddComponent<PanelCovers>()->covered = {count};

  // ---- rate (on top of the win panel it follows)
  gp::GameObject* ratePanel = b.Panel("RatePanel", hudCanvas, "ENJOYING THE FIGHT?", ui, kPopUp);
  // The win panel's title and buttons would read through the usual dim.
  if (auto* backdrop = ratePanel->GetComponent<gp::Image>()) backdrop->color.a = 0.9f;
  for (std::size_t i = 0; i < kStarAnswers.size(); ++i) {
    const std::string star = "Star" + std::to_string(i + 1);
    gp::Button* button = b.Button(
        star, ratePanel, {kCentre, {-440.f + 220.f * static_cast<float>(i), 60}, {160, 160}},
        "star_empty", ui, kStarAnswers[i]);
    gp::Image* fill = b.Picture("Fill", &button->gameObject(), {kCentre, {0, 0}, {150, 150}},
                                "star_fill", false, false);
    ui->fillStar.emplace_back(&fill->gameObject());
  }
  b.Buttons(ratePanel, ui, kRateButtons);
  ui->ratePanel = ratePanel;

  // ---- congratulations
  gp::GameObject* congratulations =
      b.Panel("CongratulationsPanel", hudCanvas, "CONGRATULATIONS!", ui, kPopUp);
  b.Buttons(congratulations, ui, kCongratulationsButtons);
  ui->CongratulationsPanel = congratulations;

  // The result voices belong to the combo manager, which plays its round end before the count.
  for (gp::Component* c : e.allComponents()) {
    auto* combos = dynamic_cast<ComboManager*>(c);
    if (!combos || c->isDestroyed()) continue;
    if (!combos->youWin) combos->youWin = b.Clip("you_win_voice", 1.6f);
    if (!combos->youLoose) combos->youLoose = b.Clip("you_lose_voice", 1.6f);
  }
  BuildRateUsPopup(e);
  return ui;
}

}  // namespace grapplore
