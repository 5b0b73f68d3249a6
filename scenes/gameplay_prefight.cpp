#include "scenes/gameplay_prefight.h"

#include <array>

#include "match/all_cut_scene_manager.h"
#include "match/fight.h"
#include "match/line_up_billing.h"
#include "moves/level_selection.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/video_player.h"
#include "platform/ui/ui.h"
#include "progress/combos_selection.h"
#include "progress/objective_panel.h"
#include "progress/on_start.h"
#include "progress/shown_with.h"
#include "scenes/match_kit.h"
#include "services/video_player_controller.h"
#include "services/video_playhead.h"

namespace grapplore {
namespace {

using gp::Vec3;
using kit::kBottom;
using kit::kBottomLeft;
using kit::kBottomRight;
using kit::kCentre;
using kit::kTop;
using kit::kTopLeft;
using kit::kTopRight;
constexpr gp::Vec2 kRight{1.f, 0.5f};

// One objective per level index; the first two levels share entry 1.
const std::array<const char*, 25> kObjectives = {"Knock out your opponent",
                                                 "Knock out your opponent",
                                                 "Win with a combo or two",
                                                 "Knock out your opponent",
                                                 "Block his punches, then strike back",
                                                 "Team up: tag your partner in when you tire",
                                                 "Knock out your opponent",
                                                 "Dodge the big swings",
                                                 "Team up and beat both of them",
                                                 "Knock out your opponent",
                                                 "Two against one: stay on your feet",
                                                 "Knock out your opponent",
                                                 "Finish him with a combo",
                                                 "Team up and beat both of them",
                                                 "Knock out your opponent",
                                                 "Two against one: keep moving",
                                                 "Knock out your opponent",
                                                 "Tag your partner in before you fall",
                                                 "Knock out your opponent",
                                                 "Two against one: strike first",
                                                 "Knock out your opponent",
                                                 "Team up and beat both of them",
                                                 "Knock out your opponent",
                                                 "Two against one: the last stand",
                                                 "Win the title"};

// The pre-fight stage is the ring: the marks on its mat where the chosen wrestlers stand, and
// the screen's camera inside the ropes, clear of them.
constexpr float kShowMat = 0.3f;
const Vec3 kPlayerMark{-1.2f, kShowMat, 1.6f}, kPartnerMark{-2.3f, kShowMat, 2.1f};
const Vec3 kOpponentMark{1.2f, kShowMat, 1.6f}, kSecondOpponentMark{2.3f, kShowMat, 2.1f};
const Vec3 kFightCameraAt{0.f, 1.6f, -2.7f};

struct StyleRow {
  const char* name;     // the option control; "<name>Info" is its preview's UI
  const char* preview;  // the preview object on the stage
  const char* method;
  float x;
};
const std::array<StyleRow, 3> kStyles = {
    {{"Dance", "DancePreview", "CutSceneManager_Dance", -500},
     {"Car", "CarPreview", "CutSceneManager_CarDance", 0},
     {"RunIn", "RunInPreview", "CutSceneManager_Victory", 500}}};
const std::array<const char*, 3> kStyleInfo = {"Dance to the ring: free", "Drive in by car",
                                               "Run in from the aisle"};
// Each style's preview video: a screen at the right, beside the style's words and clear of the
// options, the buy and unlock offers and the banners, with its playhead along the bottom. It is
// placed on the style's words (which show while the style is on show), so it is put there from
// their centre.
const kit::Place kPreviewScreen{kCentre, {790, -120}, {256, 144}};
const kit::Place kPreviewCaption{kTop, {0, -16}, {230, 32}};
const kit::Place kPreviewPlayhead{kBottom, {0, 10}, {230, 8}};
constexpr double kPreviewSeconds = 8.0;

// The five combos as the loadout offers them: a name to tell them apart and what each does.
struct ComboCard {
  const char* name;
  const char* does;
};
const std::array<ComboCard, CombosSelection::kCombos> kComboCards = {{
    {"BIG DROP", "Lifts him, drops him flat"},
    {"SIDE SLAM", "Grabs from the side, slams"},
    {"LONG HOLD", "Locks him in, wears him out"},
    {"DOUBLE SLAM", "Two slams, back to back"},
    {"FLYING DROP", "Leaps in and flattens him"},
}};

// The offer: one card per combo in a row under the title, each with its name, its line and the
// mark it wears once picked.
struct OfferRow {
  float y, step;
  gp::Vec2 card;
  kit::Place name, does, picked;
};
const OfferRow kOfferRow{.y = -230,
                         .step = 360,
                         .card = {340, 180},
                         .name = {kCentre, {0, 30}, {320, 60}},
                         .does = {kCentre, {0, -30}, {320, 44}},
                         .picked = {kTop, {0, 6}, {150, 40}}};

// The loadout's row of picks: where it sits, each chip's size, the step from one chip to the
// next (the row centres its picks), and the remove button on each chip.
struct LoadoutRow {
  kit::Place row;
  gp::Vec2 chip;
  gp::Vec2 step;
  kit::Place remove;
  kit::Place name;  // the combo's name on its chip, clear of the remove button
  int nameSize;
};
const LoadoutRow kLoadoutRow{.row = {kTop, {0, -500}, {1020, 120}},
                             .chip = {310, 110},
                             .step = {340, 0},
                             .remove = {kRight, {-45, 0}, {70, 70}},
                             .name = {kCentre, {-35, 0}, {220, 60}},
                             .nameSize = 28};

const std::array<const char*, CombosSelection::kCombos> kComboMethods = {
    "ClickComboOne", "ClickComboTwo", "ClickComboThree", "ClickComboFour", "ClickComboFive"};

gp::GameObject* Model(kit::Kit& b, const std::string& name, gp::GameObject* parent, Vec3 at) {
  gp::GameObject* m = b.At(name, parent, at, {}, false);
  if (gp::Animator* a = b.Animate(m, "fighter_single")) a->SetApplyRootMotion(false);
  b.Figure(m, name);
  return m;
}

/// The combo loadout: five combo buttons, the row of picks with a count, Play and the tutorial
/// hands, and the two showcase fighters on the stage.
CombosSelection* BuildLoadout(kit::Kit& b, gp::GameObject* panel, gp::GameObject* stage) {
  auto* loadout = panel->AddComponent<CombosSelection>();
  b.Label("Title", panel, {kTop, {0, -60}, {900, 80}}, "Pick up to three combos", 48);
  for (int n = 1; n <= CombosSelection::kCombos; ++n) {
    const ComboCard& card = kComboCards[static_cast<std::size_t>(n - 1)];
    const float x = kOfferRow.step * (static_cast<float>(n) - 3.f);
    gp::Button* button =
        b.Button("Combo" + std::to_string(n), panel, {kTop, {x, kOfferRow.y}, kOfferRow.card},
                 "button_combo" + std::to_string(n), loadout, kComboMethods[n - 1]);
    gp::GameObject* o = &button->gameObject();
    b.Label("Name", o, kOfferRow.name, card.name, 38);
    b.Label("Does", o, kOfferRow.does, card.does, 24);
    // Picked: the card wears the ring and says so.
    gp::GameObject* mark = b.Widget("Picked", o, {kCentre, {0, 0}, kOfferRow.card}, false);
    b.Backdrop("Ring", mark, "mode_highlight");
    gp::Image* tag = b.Picture("Tag", mark, kOfferRow.picked, "");
    tag->color = {0.98f, 0.8f, 0.2f, 1.f};
    b.Label("Says", &tag->gameObject(), {kCentre, {0, 0}, kOfferRow.picked.size}, "PICKED", 24)
        ->color = {0.1f, 0.08f, 0.05f, 1.f};
    loadout->comboButtons.emplace_back(o);
    loadout->pickedMarks.emplace_back(mark);
  }
  loadout->parentObj = b.Widget("Row", panel, kLoadoutRow.row);
  loadout->chipStep = kLoadoutRow.step;
  // The row says what it holds once it holds something; the count of picks beside it.
  loadout->PlayBtn =
      &b.Label("RowCaption", panel, {kTop, {0, -415}, {700, 44}}, "YOUR COMBOS", 32)->gameObject();
  b.Label("CountCaption", panel, {kTop, {680, -460}, {200, 44}}, "PICKED", 32);
  loadout->text = b.Label("Count", panel, {kTop, {680, -520}, {120, 70}}, "0", 48);
  // The chips are templates, waiting hidden outside the row: a pick puts a copy in it.
  gp::GameObject* chips = b.Widget("Chips", panel, {kTop, {0, -660}, {900, 120}});
  ObjRef* templates[CombosSelection::kCombos] = {&loadout->selectedCombo1, &loadout->selectedCombo2,
                                                 &loadout->selectedCombo3, &loadout->selectedCombo4,
                                                 &loadout->selectedCombo5};
  for (int n = 1; n <= CombosSelection::kCombos; ++n) {
    gp::GameObject* chip =
        b.Widget("Chip" + std::to_string(n), chips, {kCentre, {0, 0}, kLoadoutRow.chip}, false);
    chip->AddComponent<gp::Image>()->sprite = "chip_combo" + std::to_string(n);
    gp::GameObject* holder = b.Widget("Holder", chip, {kCentre, {0, 0}, kLoadoutRow.chip});
    gp::GameObject* remove = b.Widget("Remove", holder, kLoadoutRow.remove);
    b.Label("Name", chip, kLoadoutRow.name, kComboCards[static_cast<std::size_t>(n - 1)].name,
            kLoadoutRow.nameSize);
    remove->AddComponent<gp::Image>()->sprite = "button_remove";
    remove->AddComponent<gp::Button>();
    b.Label("Cross", remove, {kCentre, {0, 0}, kLoadoutRow.remove.size}, "\u00d7", 56);
    *templates[n - 1] = chip;
  }
  // The tutorial hands point at the next card to pick, then at a remove.
  for (int i = 0; i < 3; ++i)
    loadout->Add_HandAnim.emplace_back(
        &b.Picture("AddHand" + std::to_string(i), panel,
                   {kTop, {kOfferRow.step * (static_cast<float>(i) - 1.f), -340}, {80, 80}}, "hand",
                   false, i == 0)
             ->gameObject());
  loadout->Remove_HandAnim =
      &b.Picture("RemoveHand", panel, {kTop, {300, -580}, {80, 80}}, "hand", false, false)
           ->gameObject();

  loadout->player = b.At("ShowcasePlayer", stage, {-0.6f, 0.3f, 1.5f}, {0, 90, 0});
  loadout->enemy = b.At("ShowcaseEnemy", stage, {0.6f, 0.3f, 1.5f}, {0, -90, 0});
  loadout->playerPos = b.Obj("ShowcasePlayerPose", stage);
  loadout->enemyPos = b.Obj("ShowcaseEnemyPose", stage);
  for (int n = 1; n <= CombosSelection::kCombos; ++n) {
    loadout->playerAnimator.push_back(b.Controller("Combo" + std::to_string(n)));
    loadout->enemiesAnimator.push_back(b.Controller("Combo" + std::to_string(n) + "_Victim"));
  }
  b.Animate(loadout->player.Get(), "actor_idle")->SetApplyRootMotion(false);
  b.Animate(loadout->enemy.Get(), "actor_idle")->SetApplyRootMotion(false);
  return loadout;
}

}  // namespace

gp::GameObject* BuildPreFight(kit::Kit& b, const PreFightWiring& w) {
  gp::Engine& e = b.engine;
  // ---- the playable ring waits, whole, for the entrance to hand over
  gp::GameObject* gameplay = b.Obj("Gameplay", nullptr, false);
  for (gp::GameObject* o : e.AllObjects()) {
    if (o == gameplay || o == w.matchSetup || o->transform().parent()) continue;
    // The services that outlive every scene stay where they are.
    if (o->survivesLoads()) continue;
    if (o->GetComponent<gp::EventSystem>()) continue;
    o->transform().SetParent(&gameplay->transform());
  }

  // ---- the intro: its camera and the objective panel
  gp::GameObject* intro = b.Obj("Intro");
  b.At("IntroCamera", intro, {0, 6.f, -12.f}, {20, 0, 0})->AddComponent<gp::Camera>();
  kit::BuildShowRing(b, intro, kShowMat);
  gp::GameObject* objectiveCanvas = b.Obj("ObjectiveCanvas", intro);
  objectiveCanvas->AddComponent<gp::Canvas>()->sortingOrder = 5;
  gp::GameObject* panelObj = b.Widget("ObjectivePanel", objectiveCanvas, kit::kScreen);
  auto* backdrop = panelObj->AddComponent<gp::Image>();
  backdrop->sprite = "panel_backdrop";
  backdrop->color = {0.f, 0.f, 0.f, 0.7f};
  auto* objective = panelObj->AddComponent<ObjectivePanel>();
  panelObj->AddComponent<gp::AudioSource>()->playOnAwake = false;
  objective->objectives.assign(kObjectives.begin(), kObjectives.end());
  objective->typingSound = b.Clip("typing", 0.05f);
  b.Label("Title", panelObj, {kCentre, {0, 300}, {1000, 120}}, "OBJECTIVE", 72);
  objective->displayText = b.Label("Objective", panelObj, {kCentre, {0, 60}, {1500, 200}}, "", 56);
  objective->okBtnObjectivePanel = b.Button("OK", panelObj, {kCentre, {0, -260}, {300, 120}},
                                            "button_ok", objective, "OnClickOkay");

  gp::GameObject* switchObj = b.Obj("OnStart");
  auto* onStart = switchObj->AddComponent<OnStart>();
  objective->onStart = onStart;
  onStart->camera = intro;
  onStart->crowd = w.crowd;
  onStart->sound = w.effectsSound;
  onStart->levelSelection = w.levelSelection;

  // ---- the pre-fight screen, shown by the objective's OK
  gp::GameObject* preFight = b.Obj("PreFight", nullptr, false);
  onStart->gameplay = preFight;
  if (w.matchSetup) w.matchSetup->transform().SetParent(&preFight->transform());
  gp::GameObject* screen = b.Obj("Stage", preFight);
  auto* fight = screen->AddComponent<Fight>();
  // The screen's view: its camera with the marks, the models and the previews it looks at, all
  // put away together when the entrance starts.
  gp::GameObject* stage = b.Obj("View", screen);
  fight->camera = stage;
  b.At("FightCamera", stage, kFightCameraAt, {4, 0, 0})->AddComponent<gp::Camera>()->fieldOfView =
      45.f;
  kit::BuildShowRing(b, stage, kShowMat);
  // The wrestlers face the camera, each turned a little towards the other side.
  gp::GameObject* marks = b.Obj("Marks", stage);
  fight->PP2 = b.At("PP2", marks, kPlayerMark, {0, 160, 0});
  fight->PP1 = b.At("PP1", marks, kPartnerMark, {0, 160, 0});
  fight->EP2 = b.At("EP2", marks, kOpponentMark, {0, 200, 0});
  fight->EP1 = b.At("EP1", marks, kSecondOpponentMark, {0, 200, 0});
  gp::GameObject* models = b.Obj("Models", stage);
  for (int i = 0; i < w.playerWrestlers; ++i)
    fight->Player.emplace_back(Model(b, "W" + std::to_string(i), models, kPlayerMark));
  for (const std::string& name : w.opponents)
    fight->Enemy.emplace_back(Model(b, name, models, kOpponentMark));
  gp::GameObject* previews = b.Obj("Previews", stage);
  ObjRef* previewRefs[3] = {&fight->playerDance, &fight->carDance, &fight->victoryDance};
  for (std::size_t i = 0; i < kStyles.size(); ++i)
    *previewRefs[i] = b.At(kStyles[i].preview, previews, {0, 0.3f, 2.f}, {}, false);
  b.Animate(fight->playerDance.Get(), "fighter_single")->SetApplyRootMotion(false);

  gp::GameObject* canvas = b.Obj("FightCanvas", preFight);
  canvas->AddComponent<gp::Canvas>()->sortingOrder = 4;
  // The balance belongs to the screen's view: the screen keeps writing it after the entrance
  // has begun, and it would stay in the fight's corner, over the opponent's portrait.
  gp::GameObject* viewCanvas = b.Obj("ViewCanvas", stage);
  viewCanvas->AddComponent<gp::Canvas>()->sortingOrder = 4;
  fight->coin = b.CoinBalance("Coins", viewCanvas, {kTopRight, {-180, -60}, {160, 80}}, " 0", 44);

  // The first step: the line-up with a way on to the styles and back to the levels.
  gp::GameObject* lineUp = b.Widget("LineUp", canvas, kit::kScreen);
  fight->letsFightObj = lineUp;
  b.Label("Title", lineUp, {kTop, {0, -60}, {1000, 90}}, "Choose your entrance", 56);
  // The style choice keeps the line-up's title and back button but has a way on of its own in
  // the same place, so the line-up's way on is put away once it has been taken.
  gp::Button* entrances = b.Button("Entrances", lineUp, {kBottom, {0, 120}, {360, 120}},
                                   "button_entrances", fight, "BackToDoneFight");
  entrances->AddListener([used = ObjRef(&entrances->gameObject())] {
    if (gp::GameObject* o = used.Get()) o->SetActive(false);
  });
  // The bill: each side's ring names under its wrestlers and "VS" between them, on dark plates
  // so they read over the crowd; put away with the way on, so the style choice has the room.
  gp::GameObject* bill = b.Widget("Bill", lineUp, kit::kScreen);
  auto* billing = bill->AddComponent<LineUpBilling>();
  billing->Player = fight->Player;
  billing->Enemy = fight->Enemy;
  const auto plated = [&](const char* name, kit::Place at, int size) {
    gp::Image* plate = b.Picture(std::string(name) + "Plate", bill,
                                 {at.anchor, at.pos, at.size + gp::Vec2{40, 16}}, "");
    plate->color = {0.03f, 0.03f, 0.06f, 0.75f};
    return b.Label(name, &plate->gameObject(), {kCentre, {0, 0}, at.size}, "", size);
  };
  billing->players = plated("PlayerNames", {kCentre, {-520, -350}, {520, 64}}, 44);
  billing->opponents = plated("OpponentNames", {kCentre, {520, -350}, {520, 64}}, 44);
  plated("VS", {kCentre, {0, 0}, {180, 110}}, 72)->text = "VS";
  auto* billShown = lineUp->AddComponent<ShownWith>();
  billShown->source = &entrances->gameObject();
  billShown->mark = bill;
  gp::Button* lineUpBack =
      b.Button("Back", lineUp, {kBottomLeft, {160, 100}, {220, 100}}, "button_back", fight, "Back");

  // The style choice: one option per style, its preview's words, the lock badges, the price.
  gp::GameObject* styles = b.Widget("Styles", canvas, kit::kScreen, false);
  fight->cutSelection = styles;
  ObjRef* options[3] = {&fight->player_Dance, &fight->car_Dance, &fight->victory_Dance};
  ObjRef* infos[3] = {&fight->playerDanceUI, &fight->carDanceUI, &fight->victoryDanceUI};
  for (std::size_t i = 0; i < kStyles.size(); ++i) {
    const StyleRow& s = kStyles[i];
    gp::Button* option = b.Button(s.name, styles, {kCentre, {s.x, 120}, {360, 200}},
                                  std::string("style_") + s.name, fight, s.method);
    *options[i] = &option->gameObject();
    *infos[i] = &b.Label(std::string(s.name) + "Info", styles, {kCentre, {0, -80}, {1200, 80}},
                         kStyleInfo[i], 40)
                     ->gameObject();
    // The preview plays on screen time, and holds still with the game only when it was not
    // playing already (the controller's rule).
    gp::GameObject* previewScreen = b.Widget("Preview", infos[i]->Get(), kPreviewScreen);
    auto* picture = previewScreen->AddComponent<gp::Image>();
    picture->sprite = "video_backdrop";
    picture->raycastTarget = false;  // it shows; a tap on it reaches what lies beneath
    auto* video = previewScreen->AddComponent<gp::VideoPlayer>();
    video->clip = std::string(s.preview);
    video->length = kPreviewSeconds;
    video->isLooping = true;
    video->timeSource = gp::VideoPlayer::TimeSource::UnscaledTime;
    previewScreen->AddComponent<VideoPlayerController>()->videoPlayer = video;
    b.Label("Caption", previewScreen, kPreviewCaption, "PREVIEW", 22);
    auto* playhead = previewScreen->AddComponent<VideoPlayhead>();
    playhead->video = video;
    playhead->bar = b.Picture("Playhead", previewScreen, kPreviewPlayhead, "video_playhead_fill");
    // The style on show is the one picked: its words are up, and its option wears the ring.
    gp::Image* picked = b.Backdrop("Picked", &option->gameObject(), "mode_highlight");
    picked->gameObject().SetActive(false);
    auto* follow = option->gameObject().AddComponent<ShownWith>();
    follow->source = infos[i]->Get();
    follow->mark = &picked->gameObject();
  }
  fight->lockForCar =
      &b.Picture("Lock", fight->car_Dance.Get(), {kTopRight, {-30, -30}, {60, 60}}, "lock")
           ->gameObject();
  fight->lockForDance =
      &b.Picture("Lock", fight->victory_Dance.Get(), {kTopRight, {-30, -30}, {60, 60}}, "lock")
           ->gameObject();
  fight->SelectButton = &b.Button("Select", styles, {kBottom, {0, 200}, {360, 120}},
                                  "button_select", fight, "DoneFight")
                             ->gameObject();
  gp::Button* buy =
      b.Button("Buy", styles, {kBottom, {0, 200}, {360, 120}}, "button_buy", fight, "BuyClick");
  fight->BuyButton = &buy->gameObject();
  fight->buyCoin = b.Label("Price", fight->BuyButton.Get(), {kCentre, {60, 0}, {200, 80}}, "", 40);
  gp::GameObject* unlock = b.Widget("Unlock", styles, {kBottom, {0, 340}, {600, 100}});
  fight->unlockReward = unlock;
  b.Button("Video", unlock, {kCentre, {0, 0}, {400, 90}}, "button_video", fight, "ShowRewarded");

  // The let's-fight step: the loadout with the showcase fighters, the fight button, back.
  gp::GameObject* letsFight = b.Widget("LetsFight", canvas, kit::kScreen, false);
  fight->letFightUI = letsFight;
  gp::GameObject* showcase = b.Obj("Showcase", screen, false);
  fight->letsFightChar = showcase;
  gp::GameObject* loadoutPanel = b.Widget("Loadout", letsFight, kit::kScreen);
  CombosSelection* loadout = BuildLoadout(b, loadoutPanel, showcase);
  fight->comboSelection = loadoutPanel;
  // The fight button takes the picks along, so a loadout is kept even without tapping Play.
  gp::Button* go = b.Button("Fight", letsFight, {kBottomRight, {-220, 120}, {360, 120}},
                            "button_fight", loadout, "Play");
  go->onClick.AddMethodCall(fight, "LetsFight");
  gp::Button* letsFightBack = b.Button("Back", letsFight, {kBottomLeft, {160, 100}, {220, 100}},
                                       "button_back", fight, "BackToDoneFight");
  if (w.backButtons) w.backButtons->insert(w.backButtons->end(), {letsFightBack, lineUpBack});

  // ---- the entrance switch and the three entrances
  gp::GameObject* switcherObj = b.Obj("Entrances", preFight, false);
  fight->allCutSceneManager = switcherObj;
  auto* switcher = switcherObj->AddComponent<AllCutSceneManager>();
  switcher->gameplay = gameplay;
  gp::GameObject* music = b.Obj("PreFightMusic", preFight);
  auto* musicSource = music->AddComponent<gp::AudioSource>();
  musicSource->clip = b.Clip("prefight_music", 30.f);
  musicSource->loop = true;
  musicSource->bus = gp::AudioBus::Music;
  switcher->sound = music;
  const EntranceRoots roots = BuildEntrances(b, preFight, switcher, w);
  switcher->dance_Entry = roots.dance;
  switcher->car_PlayerEntry = roots.car;
  switcher->run_Entry = roots.run;
  return gameplay;
}

}  // namespace grapplore
