// The "GamePlay" scene: the ring, both sides' wrestlers, the HUD and the touch controls, built as
// they stand once the entrance has handed over to the fight; the pre-fight builder then gathers
// them under the inactive gameplay root and puts the objective panel, the pre-fight screen and
// the entrances before them.
#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "match/fk_manage.h"
#include "moves/combo_manager.h"
#include "moves/health_manager_according_level.h"
#include "moves/level_manager.h"
#include "moves/level_selection.h"
#include "platform/ui/ui.h"
#include "progress/exit_out.h"
#include "progress/panel_covers.h"
#include "progress/ui.h"
#include "scenes/close_up_frames.h"
#include "scenes/gameplay_panels.h"
#include "scenes/gameplay_prefight.h"
#include "scenes/gameplay_weapons.h"
#include "scenes/match_kit.h"
#include "scenes/partner_cue.h"
#include "scenes/scenes.h"

namespace grapplore {
namespace {

using gp::Vec2;
using gp::Vec3;
using kit::Place;

constexpr int kPlayerWrestlers = 10;
constexpr int kOpponents = 5;

// Where things stand, in metres: the ring is 6 x 6 around the origin, the player's corner at -z.
// The mat (and the apron round it) is 0.3 up: a combo puts its victim down at that height.
constexpr float kMat = 0.3f;
const Vec3 kPlayerStart{0.f, kMat, -1.5f};
const Vec3 kEnemyStart{0.f, kMat, 1.5f};
const Vec3 kPlayerStandby{-3.7f, kMat, -2.6f};
const Vec3 kEnemyStandby{3.7f, kMat, 2.6f};
const Vec3 kPlayerTagSpot{-3.1f, kMat, -3.1f};
const Vec3 kEnemyTagSpot{3.1f, kMat, 3.1f};
const Vec3 kCameraAt{0, 2.6f, -6.5f};
constexpr float kRingHalf = 3.f;  // the corner posts' distance from the middle, each way
const std::array<Vec3, 3> kRoundEndStages = {Vec3{0, kMat, 0}, Vec3{-1.6f, kMat, -0.8f},
                                             Vec3{1.6f, kMat, 0.8f}};

const std::array<const char*, 8> kOpponentNames = {"Rex Ramsey",  "Tank Tolliver", "Moose Malone",
                                                   "Viper Vance", "Brick Bradley", "Duke Dawson",
                                                   "Hammer Hart", "Iron Ike"};

using kit::kTopLeft;
using kit::kTopRight;

// How the match manager's camera poses are turned: the start-up, the fight, the two combo views.
const Vec3 kCameraPoses[4] = {{18, 0, 0}, {12, 0, 0}, {15, 20, 0}, {15, -20, 0}};

}  // namespace

void BuildGamePlay(gp::Engine& e) {
  EnsureAnimationAssets(e);
  kit::Kit b(e);

  // ---- sounds
  kit::FighterOptions fighterParts;
  fighterParts.hitSounds = {b.Clip("hit_low_1", 0.35f), b.Clip("hit_low_2", 0.4f),
                            b.Clip("hit_low_3", 0.3f)};
  fighterParts.blockSounds = {b.Clip("block_1", 0.25f), b.Clip("block_2", 0.3f)};
  fighterParts.hardHit = b.Clip("hard_hit_boom", 0.8f);
  fighterParts.painCry = b.Clip("pain_cry", 0.7f);
  fighterParts.swish = b.Clip("swish", 0.3f);
  fighterParts.swash = b.Clip("swash", 0.35f);
  fighterParts.getUp = b.Clip("get_up_grunt", 0.6f);
  fighterParts.pains[0] = b.Clip("pain_1", 0.45f);
  fighterParts.pains[1] = b.Clip("pain_2", 0.5f);
  fighterParts.pains[2] = b.Clip("pain_3", 0.7f);

  // ---- the match's own objects, in the order their first frames must run: the scenario
  // setup writes the roster keys, the roster reads them, then the tuning and the manager.
  gp::GameObject* setup = b.Obj("MatchSetup");
  auto* levelSelection = b.Obj("LevelSelection", setup)->AddComponent<LevelSelection>();
  auto* roster = b.Obj("LevelManager", setup)->AddComponent<LevelManager>();
  auto* tuning = b.Obj("HealthManager", setup)->AddComponent<HealthManagerAccordingLevel>();
  tuning->hammerPowerLess = 8.f;
  // The match manager hands the stick to the player's fighter in its frame: created before the
  // fighters, it does so before they pass their intents to their animators in the same frame.
  gp::GameObject* settings = b.Obj("GameSettings");
  settings->SetTag("GameSettings");
  auto* fk = settings->AddComponent<FKManage>();

  // ---- the arena
  gp::GameObject* arenas = b.Obj("Arenas");
  gp::GameObject* arena = b.Obj("Arena0", arenas);
  levelSelection->levels = {arena};
  const kit::RingParts ring = kit::BuildRing(b, arena, {.matHeight = kMat});

  // ---- effects
  kit::BuildEffects(b, b.Obj("VFX"));

  // ---- cameras: the rig holds the camera store that eases between poses, the zoom pivot, and
  // the camera itself.
  gp::GameObject* rigObj = b.Obj("CameraRig");
  // Already turned as the rig frames the fight: from beside the player, looking across the ring.
  rigObj->transform().SetRotation(gp::Euler(0, -90.f, 0));
  kit::CameraLayout camLayout{.storeAt = kCameraAt, .fieldOfView = 45.f, .holderAt = kCameraAt};
  std::copy(std::begin(kCameraPoses), std::end(kCameraPoses), camLayout.poses);
  const kit::CameraParts cam = kit::BuildCameraRig(b, rigObj, camLayout);

  // ---- the roster
  fighterParts.cameraRig = rigObj;
  gp::GameObject* rosterRoot = b.Obj("Roster");
  gp::GameObject* playerGroups[4] = {
      b.Obj("PlayerFighters", rosterRoot), b.Obj("PlayerActors", rosterRoot),
      b.Obj("PlayerStandby", rosterRoot), b.Obj("PlayerMarkers", rosterRoot)};
  gp::GameObject* enemyGroups[4] = {
      b.Obj("EnemyFighters", rosterRoot), b.Obj("EnemyActors", rosterRoot),
      b.Obj("EnemyStandby", rosterRoot), b.Obj("EnemyMarkers", rosterRoot)};
  const auto layoutOf = [&](std::string name, bool playerSide) {
    kit::WrestlerLayout s;
    s.name = std::move(name);
    s.playerSide = playerSide;
    for (int g = 0; g < 4; ++g) s.groups[g] = playerSide ? playerGroups[g] : enemyGroups[g];
    s.fighterAt = playerSide ? kPlayerStart : kEnemyStart;
    s.fighterYaw = playerSide ? 0.f : 180.f;
    s.standbyAt = playerSide ? kPlayerStandby : kEnemyStandby;
    s.standbyYaw = playerSide ? 45.f : 225.f;
    return s;
  };
  for (int i = 0; i < kPlayerWrestlers; ++i) {
    const kit::Wrestler w =
        kit::BuildWrestler(b, layoutOf("W" + std::to_string(i), true), fighterParts);
    roster->players.emplace_back(w.fighter);
    roster->comboPlayers.emplace_back(w.actor);
    roster->s_Player.emplace_back(w.standby);
    roster->playerSelector.emplace_back(w.marker);
    levelSelection->playerImages.push_back("wrestler_" + std::to_string(i));
  }
  for (int k = 1; k <= kOpponents; ++k) {
    const std::string key = "E" + std::to_string(k);
    const kit::Wrestler w = kit::BuildWrestler(b, layoutOf(key, false), fighterParts);
    roster->enemy.emplace_back(w.fighter);
    roster->comboEnemy.emplace_back(w.actor);
    roster->s_Enemy.emplace_back(w.standby);
    roster->enemySelector.emplace_back(w.marker);
    levelSelection->enemyImages.push_back(key);
  }
  gp::GameObject* extra = b.Obj("ExtraPositions");
  roster->ExtraPositions = {b.At("Left", extra, {-1.0f, kMat, 1.6f}),
                            b.At("Right", extra, {1.0f, kMat, 1.6f})};
  levelSelection->singlePlayerAnimator = b.Controller("fighter_single");
  levelSelection->twoPlayerAnimator = b.Controller("fighter_two");

  // ---- the combo manager and its stages
  gp::GameObject* comboObj = b.Obj("ComboManager");
  auto* combos = comboObj->AddComponent<ComboManager>();
  combos->ring = ring.ring;
  combos->rope = ring.ropes;
  combos->cameraPivot = cam.pivot;
  combos->_Camera = cam.camera;
  for (int n = 1; n <= 5; ++n) {
    combos->comboPlayersAnimator.push_back(b.Controller("Combo" + std::to_string(n)));
    combos->comboEnemiesAnimator.push_back(b.Controller("Combo" + std::to_string(n) + "_Victim"));
  }
  combos->HandTouch = b.Controller("HandTouch");
  combos->idleState = b.Controller("idleState");
  combos->EntryAfterHandTouch = b.Controller("EntryAfterHandTouch");
  combos->winner = b.Controller("winner");
  combos->loser = b.Controller("loser");
  combos->throwSound = b.Clip("throw", 0.9f);
  combos->onGroundSound = b.Clip("on_ground", 0.6f);
  gp::GameObject* spots = b.Obj("TagSpots");
  combos->tempPos = b.At("PlayerTagSpot", spots, kPlayerTagSpot);
  combos->tempPos_E = b.At("EnemyTagSpot", spots, kEnemyTagSpot);
  const auto stages = kit::BuildRoundEndStages(b, b.Obj("RoundEndPoints"), kRoundEndStages);
  for (gp::GameObject* stage : stages) combos->roundEndPoints.emplace_back(stage);
  kit::AddMatchCloseUpFrames(b, combos->tempPos.Get(), kPlayerStandby, combos->tempPos_E.Get(),
                             kEnemyStandby, stages, kRingHalf);

  // ---- the match manager
  fk->ControlScheme = ControlSetUp::Mobile;
  fk->IntroAct = false;
  fk->OfflineReward = true;
  fk->OnlineReward = false;
  fk->CinemeticStart = false;
  fk->MatchStarted = true;
  fk->NumberOfRounds = 1;
  fk->PerRoundTime = 3;
  fk->FriendlyStart = true;
  fk->RandomPlayerName.assign(kOpponentNames.begin(), kOpponentNames.end());
  fk->StartingBell = b.Clip("starting_bell", 2.5f);
  fk->fightSound = b.Clip("fight_voice", 1.2f);
  kit::ConnectMatchCamera(*fk, cam);
  fk->StartUp = {0, 3.2f, -7.5f};
  fk->GamePos = kCameraAt;
  fk->Combo1Pos = {2.0f, 2.4f, -6.0f};
  fk->Combo2Pos = {-2.0f, 2.4f, -6.0f};
  gp::GameObject* fists = b.Obj("FistTargets");
  fk->fistTarget1 = b.At("PlayerFist", fists, {0, 1.3f, -0.4f});
  fk->fistTarget2 = b.At("EnemyFist", fists, {0, 1.3f, 0.4f});

  // ---- the HUD
  b.Obj("EventSystem")->AddComponent<gp::EventSystem>();
  gp::GameObject* hud = b.Obj("HUD");
  hud->AddComponent<gp::Canvas>();
  // The fight's own screens in one holder, which a result panel puts away when it opens.
  gp::GameObject* fightScreens = b.Widget("Fight", hud, kit::kScreen);
  gp::GameObject* gameScreen = kit::BuildMatchScreens(b, fightScreens, *fk).game;

  // Portraits and the waiting partners' bars.
  levelSelection->p1 =
      b.Picture("P1", gameScreen, {kTopLeft, {80, -80}, {120, 120}}, "wrestler_0", true);
  levelSelection->p2 =
      b.Picture("P2", gameScreen, {kTopLeft, {80, -220}, {100, 100}}, "wrestler_1", true);
  // The waiting partner's portrait is the tag control: it takes touches only while the HUD
  // says the fighters may swap.
  levelSelection->p2->gameObject().AddComponent<gp::Button>()->onClick.AddMethodCall(
      combos, "SecondPlayerCall");
  kit::BuildPartnerCue(b, gameScreen, *combos, levelSelection->p2->gameObject());
  levelSelection->E1 = b.Picture("E1", gameScreen, {kTopRight, {-80, -80}, {120, 120}}, "E1", true);
  levelSelection->E2 =
      b.Picture("E2", gameScreen, {kTopRight, {-80, -220}, {100, 100}}, "E2", true);
  const auto partnerBar = [&](const char* holder, Place at, gp::Ref<gp::Image>& fill) {
    gp::GameObject* h = b.Widget(holder, gameScreen, at);
    fill = b.Picture("Fill", h, {kit::kCentre, {0, 0}, at.size}, "partner_fill");
    return h;
  };
  levelSelection->_P1 =
      partnerBar("P1Bar", {kTopLeft, {80, -150}, {120, 14}}, levelSelection->P1Fill);
  levelSelection->_P2 =
      partnerBar("P2Bar", {kTopLeft, {80, -280}, {120, 14}}, levelSelection->P2Fill);
  levelSelection->_E1 =
      partnerBar("E1Bar", {kTopRight, {-80, -150}, {120, 14}}, levelSelection->E1Fill);
  levelSelection->_E2 =
      partnerBar("E2Bar", {kTopRight, {-80, -280}, {120, 14}}, levelSelection->E2Fill);

  // The touch controls: the joystick on the left half, the buttons on the right.
  const kit::TouchControlParts controls = kit::BuildTouchControls(b, hud, *fk);
  levelSelection->mobileController = controls.root;
  levelSelection->mobileControllerDummy = controls.placeholder;

  // The combo button: shown by the combo manager while a combo may start.
  combos->playerComboButton =
      &b.Button("Combo", controls.root, {kit::kBottomRight, {-640, 200}, {170, 170}},
                "button_combo", combos, "OnComboClick", std::string("Player"))
           ->gameObject();

  BuildMatchMoves(b, {.combos = combos,
                      .roster = roster,
                      .manager = fk,
                      .arena = arena,
                      .controls = controls.root,
                      .hud = hud,
                      .matHeight = kMat});

  // The pause, revive, fail, win and rate panels lie above the controls, so an open panel
  // takes the touches.
  UI* panels = BuildInMatchPanels(e, hud);
  if (panels)
    for (gp::GameObject* result : {panels->winPanel.Get(), panels->failPanel.Get()})
      if (auto* covers = result ? result->GetComponent<PanelCovers>() : nullptr)
        covers->covered.insert(covers->covered.end(), {fightScreens, controls.root});

  gp::Image* fade = b.Picture("Fade", hud, kit::kScreen, "");
  fade->color = {0, 0, 0, 1};
  levelSelection->fade = &fade->gameObject();

  // ---- before the bell
  PreFightWiring preFight{.matchSetup = setup,
                          .crowd = ring.crowd,
                          .levelSelection = levelSelection,
                          .effectsSound = panels ? panels->sound.Get() : nullptr,
                          .playerWrestlers = kPlayerWrestlers,
                          .opponents = levelSelection->enemyImages};
  std::vector<gp::Button*> backs;
  preFight.backButtons = &backs;
  BuildPreFight(b, preFight);
  // The arena round the ring stands through the whole scene, outside the gameplay root: the
  // objective, the line-up and the entrances play in it as the fight does.
  kit::BuildArena(b, b.Obj("Venue"), {.matHeight = kMat});

  // The back key: the pause panel's resume, the fight's pause, the pre-fight screens' back.
  auto* exitOut = b.Obj("BackKey")->AddComponent<ExitOut>();
  if (panels) {
    if (gp::Transform* resume =
            panels->pausePanel ? panels->pausePanel->transform().Find("Resume") : nullptr)
      exitOut->backButtons.emplace_back(resume->gameObject().GetComponent<gp::Button>());
    if (gp::GameObject* pause = panels->pauseBtn.Get())
      exitOut->backButtons.emplace_back(pause->GetComponent<gp::Button>());
  }
  exitOut->backButtons.insert(exitOut->backButtons.end(), backs.begin(), backs.end());
}

}  // namespace grapplore
