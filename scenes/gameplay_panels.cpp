#include "scenes/gameplay_panels.h"

#include <array>
#include <string>

#include <spdlog/spdlog.h>

#include "moves/combo_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/ui.h"
#include "progress/ui.h"

namespace grapplore {

namespace {

using gp::Vec2;

const Vec2 kCentre{0.5f, 0.5f};
const Vec2 kFullScreen{1920.f, 1080.f};
const Vec2 kButtonSize{300.f, 110.f};
// The fail panel's follow-up (analytics, music off, clock held) once its pop-up has played.
constexpr float kFailFollowUpSeconds = 1.f;

struct PanelBuilder {
  gp::Engine& e;
  gp::Ref<UI> ui;

  gp::GameObject* Ui(const std::string& name, gp::GameObject* parent, Vec2 anchor, Vec2 pos,
                     Vec2 size, bool active = true) {
    gp::GameObject* o = e.CreateObject(name, parent, active);
    o->AddComponent<gp::RectTransform>()->Place(anchor, pos, size);
    return o;
  }
  gp::Text* Label(const std::string& name, gp::GameObject* parent, Vec2 pos, Vec2 size,
                  std::string text = "", int fontSize = 48) {
    auto* t = Ui(name, parent, kCentre, pos, size)->AddComponent<gp::Text>(std::move(text));
    t->fontSize = fontSize;
    return t;
  }
  gp::Image* Picture(const std::string& name, gp::GameObject* parent, Vec2 pos, Vec2 size,
                     std::string sprite, bool active = true) {
    auto* img = Ui(name, parent, kCentre, pos, size, active)->AddComponent<gp::Image>();
    img->sprite = std::move(sprite);
    img->raycastTarget = false;
    return img;
  }
  gp::Button* Button(const std::string& name, gp::GameObject* parent, Vec2 pos, const char* method,
                     Vec2 size = kButtonSize) {
    gp::GameObject* o = Ui(name, parent, kCentre, pos, size);
    o->AddComponent<gp::Image>()->sprite = "button_" + name;
    auto* b = o->AddComponent<gp::Button>();
    b->onClick.AddMethodCall(ui.Get(), method);
    return b;
  }
  /// A full-screen panel, hidden; its backdrop catches the pointer so nothing behind reacts.
  gp::GameObject* Panel(const std::string& name, gp::GameObject* parent, const char* title,
                        std::vector<PanelOpenCalls::Call> onOpen = {{"PopUpSound", 0.f}}) {
    gp::GameObject* p = Ui(name, parent, kCentre, {0, 0}, kFullScreen, false);
    auto* backdrop = p->AddComponent<gp::Image>();
    backdrop->sprite = "panel_backdrop";
    backdrop->color = {0.f, 0.f, 0.f, 0.7f};
    auto* calls = p->AddComponent<PanelOpenCalls>();
    calls->target = ui.Get();
    calls->calls = std::move(onOpen);
    Label("Title", p, {0, 360}, {1000, 120}, title, 72);
    return p;
  }
};

}  // namespace

UI* BuildInMatchPanels(gp::Engine& e, gp::GameObject* hudCanvas) {
  if (!hudCanvas) {
    spdlog::error("GamePlay: the in-match panels need a HUD canvas");
    return nullptr;
  }
  auto& audio = e.GetSystem<gp::AudioSystem>();

  gp::GameObject* uiObject = e.CreateObject("UI");
  auto* ui = uiObject->AddComponent<UI>();
  uiObject->AddComponent<gp::AudioSource>()->playOnAwake = false;
  PanelBuilder b{e, ui};

  // Sources start disabled: the panels switch each on from its setting when the match starts,
  // so a switched-off setting never lets them sound.
  gp::GameObject* music = e.CreateObject("MatchMusic", uiObject);
  auto* track = music->AddComponent<gp::AudioSource>();
  track->clip = audio.Clip("match_music", 150.f);
  track->loop = true;
  track->volume = 0.6f;
  track->SetEnabled(false);
  ui->music = music;
  gp::GameObject* sound = e.CreateObject("Sound", uiObject);
  auto* effects = sound->AddComponent<gp::AudioSource>();
  effects->playOnAwake = false;
  effects->SetEnabled(false);
  ui->sound = sound;

  ui->counterSound = {audio.Clip("count_1", 0.6f), audio.Clip("count_2", 0.6f),
                      audio.Clip("count_3", 0.6f)};
  ui->popUp = audio.Clip("panel_pop", 0.4f);

  // ---- always on screen during the fight
  ui->level_no_text = b.Label("LevelLabel", hudCanvas, {0, 200}, {800, 120}, "", 80);
  gp::Button* pause = b.Button("Pause", hudCanvas, {0, 370}, "OnPause", {90, 90});
  ui->pauseBtn = &pause->gameObject();
  ui->Counter = b.Label("Counter", hudCanvas, {0, 0}, {400, 300}, "", 220);
  ui->Counter->gameObject().SetActive(false);

  // ---- pause
  gp::GameObject* pausePanel = b.Panel("PausePanel", hudCanvas, "PAUSED");
  ui->Upper_Text_Paused = b.Label("Balance", pausePanel, {700, 450}, {400, 80});
  b.Button("Resume", pausePanel, {0, 120}, "onResume");
  b.Button("Restart", pausePanel, {-340, -80}, "onRestart");
  b.Button("Home", pausePanel, {0, -80}, "onHome");
  b.Button("Levels", pausePanel, {340, -80}, "OnLevelScreen");
  ui->pausePanel = pausePanel;

  // ---- revive. No rewarded video on this platform yet: the button grants the revive itself.
  gp::GameObject* revivePanel = b.Panel("RevivePanel", hudCanvas, "REVIVE?");
  b.Button("Revive", revivePanel, {0, 60}, "ReviveAdSuccessful", {420, 140});
  b.Button("NoThanks", revivePanel, {0, -160}, "CloseRevivePanel");
  ui->RevivePanel = revivePanel;

  // ---- fail
  gp::GameObject* failPanel = b.Panel("FailPanel", hudCanvas, "YOU LOST",
                                      {{"PopUpSound", 0.f}, {"Waiting", kFailFollowUpSeconds}});
  ui->Upper_Text_Failed = b.Label("Balance", failPanel, {700, 450}, {400, 80});
  b.Button("Restart", failPanel, {-340, -120}, "onRestart");
  b.Button("Home", failPanel, {0, -120}, "onHome");
  b.Button("Levels", failPanel, {340, -120}, "OnLevelScreen");
  b.Button("Modes", failPanel, {0, -300}, "Modes");
  ui->failPanel = failPanel;

  // ---- win
  gp::GameObject* winPanel = b.Panel("WinPanel", hudCanvas, "YOU WIN");
  ui->Upper_Text = b.Label("Balance", winPanel, {700, 450}, {400, 80});
  b.Label("RewardCaption", winPanel, {-300, 200}, {500, 70}, "REWARD");
  ui->totalScore = b.Label("Reward", winPanel, {-300, 110}, {500, 110}, "0", 96);
  ui->MockUp = b.Picture("Teaser", winPanel, {450, 80}, {420, 420}, "teaser_default");
  ui->MockUpImages = {"teaser_big", "teaser_g1",   "teaser_p5",  "teaser_p4",
                      "teaser_g2",  "teaser_brix", "teaser_slab"};
  // No rewarded video yet: the double-reward button pays the way a watched video would.
  ui->Double_Reward =
      b.Button("DoubleReward", winPanel, {-420, -250}, "Double_Rewards", {380, 130});
  ui->claim_button = &b.Button("Claim", winPanel, {0, -250}, "Claim_button_Pressed")->gameObject();
  ui->Coins_Img_To_Move =
      &b.Picture("FlyingCoins", winPanel, {-300, 300}, {200, 200}, "coins_fly", false)
           ->gameObject();
  ui->winPanel = winPanel;

  // ---- rate (on top of the win panel it follows)
  gp::GameObject* ratePanel = b.Panel("RatePanel", hudCanvas, "ENJOYING THE FIGHT?");
  const std::array<const char*, 5> starAnswers = {
      "onClickLater", "onClickLater_2", "onClickLater_3", "onClickRate_4", "onClickRate_5"};
  for (int i = 0; i < 5; ++i) {
    const std::string star = "Star" + std::to_string(i + 1);
    gp::Button* button = b.Button(star, ratePanel, {-440.f + 220.f * static_cast<float>(i), 60},
                                  starAnswers[static_cast<std::size_t>(i)], {160, 160});
    gp::Image* fill =
        b.Picture("Fill", &button->gameObject(), {0, 0}, {150, 150}, "star_fill", false);
    ui->fillStar.emplace_back(&fill->gameObject());
  }
  b.Button("Later", ratePanel, {0, -200}, "onClickLater");
  ui->ratePanel = ratePanel;

  // ---- congratulations
  gp::GameObject* congratulations = b.Panel("CongratulationsPanel", hudCanvas, "CONGRATULATIONS!");
  b.Button("Back", congratulations, {0, -200}, "CongratulationPanelBack");
  ui->CongratulationsPanel = congratulations;

  // The result voices belong to the combo manager, which plays its round end before the count.
  for (gp::Component* c : e.allComponents()) {
    auto* combos = dynamic_cast<ComboManager*>(c);
    if (!combos || c->isDestroyed()) continue;
    if (!combos->youWin) combos->youWin = audio.Clip("you_win_voice", 1.6f);
    if (!combos->youLoose) combos->youLoose = audio.Clip("you_lose_voice", 1.6f);
  }
  return ui;
}

}  // namespace grapplore
