// The "GamePlay" scene: the ring, both sides' wrestlers, the HUD and the touch controls. The
// pre-fight screens are not in this scene yet, so the gameplay objects start active, as they are
// once the entrance has handed over to the fight.
#include <array>
#include <string>
#include <vector>

#include "match/ai_control_input.h"
#include "match/camera_rig.h"
#include "match/fk_manage.h"
#include "match/hit_reaction.h"
#include "match/left_android_controller.h"
#include "match/crowd_state.h"
#include "match/inside_manager.h"
#include "match/vfx_manager.h"
#include "match/user_stats.h"
#include "match/ik_control.h"
#include "match/user_state_modifier.h"
#include "moves/combo_manager.h"
#include "moves/level_manager.h"
#include "moves/level_selection.h"
#include "moves/health_manager_according_level.h"
#include "moves/on_combo_enemy.h"
#include "platform/animation/animation_library.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/puppet.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "platform/tween/tween_scale.h"
#include "platform/ui/ui.h"
#include "scenes/gameplay_panels.h"
#include "scenes/scenes.h"

namespace grapplore {
namespace {

using gp::Vec2;
using gp::Vec3;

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

const std::array<const char*, 8> kOpponentNames = {
    "Rex Ramsey", "Tank Tolliver", "Moose Malone", "Viper Vance",
    "Brick Bradley", "Duke Dawson", "Hammer Hart", "Iron Ike"};

struct Built {
  gp::Engine& e;
  gp::AnimationLibrary& lib;
  gp::AudioSystem& audio;

  gp::GameObject* Obj(const char* name, gp::GameObject* parent = nullptr, bool active = true) {
    return e.CreateObject(name, parent, active);
  }
  gp::GameObject* Obj(const std::string& name, gp::GameObject* parent = nullptr, bool active = true) {
    return e.CreateObject(name, parent, active);
  }
  gp::GameObject* At(const char* name, gp::GameObject* parent, Vec3 p, bool active = true) {
    gp::GameObject* o = Obj(name, parent, active);
    o->transform().SetLocalPosition(p);
    return o;
  }
  ControllerPtr Controller(std::string_view name) {
    ControllerPtr c = lib.Find(name);
    if (!c) spdlog::error("GamePlay: animation controller '{}' is missing", name);
    return c;
  }
  gp::Animator* Animate(gp::GameObject* o, std::string_view controller) {
    auto* a = o->AddComponent<gp::Animator>();
    a->SetController(Controller(controller));
    return a;
  }
  gp::GameObject* Effect(const char* name, gp::GameObject* parent) {
    gp::GameObject* o = Obj(name, parent, false);
    auto* p = o->AddComponent<gp::ParticleSystem>();
    p->duration = 1.0f;
    p->playOnAwake = false;
    return o;
  }

  // ---- UI helpers
  gp::GameObject* Ui(const char* name, gp::GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                     bool active = true) {
    gp::GameObject* o = Obj(name, parent, active);
    o->AddComponent<gp::RectTransform>()->Place(anchor, pos, size);
    return o;
  }
  gp::Image* Picture(const char* name, gp::GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                     const char* sprite, bool raycast = false) {
    auto* img = Ui(name, parent, anchor, pos, size)->AddComponent<gp::Image>();
    img->sprite = sprite;
    img->raycastTarget = raycast;
    return img;
  }
  gp::Text* Label(const char* name, gp::GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                  std::string text = "") {
    return Ui(name, parent, anchor, pos, size)->AddComponent<gp::Text>(std::move(text));
  }
  gp::Slider* Bar(const char* name, gp::GameObject* parent, Vec2 anchor, Vec2 pos) {
    auto* s = Ui(name, parent, anchor, pos, {520, 28})->AddComponent<gp::Slider>();
    s->SetRange(0, 100);
    s->SetValueWithoutNotify(100);
    s->interactable = false;  // a display, not a control
    return s;
  }
};

struct Wrestler {
  gp::GameObject* fighter;
  gp::GameObject* actor;
  gp::GameObject* standby;
  gp::GameObject* marker;
};

Wrestler BuildWrestler(Built& b, const std::string& key, bool playerSide, gp::GameObject* groups[4],
                       gp::GameObject* cameraRig, const ClipList& hits, const ClipList& blocks,
                       const gp::AudioClipPtr& boom) {
  const char* tag = playerSide ? "Player" : "Enemy";
  Wrestler w{};

  gp::GameObject* f = b.Obj(key, groups[0], false);
  f->SetTag(tag);
  f->transform().SetPosition(playerSide ? kPlayerStart : kEnemyStart);
  f->transform().SetRotation(gp::Euler(0, playerSide ? 0.f : 180.f, 0));
  b.Animate(f, "fighter_single");
  auto* collider = f->AddComponent<gp::CapsuleCollider>();
  collider->SetRadius(0.3f);
  collider->SetHeight(1.8f);
  collider->SetCenter({0, 0.9f, 0});
  auto* puppet = f->AddComponent<gp::Puppet>();
  (void)puppet;
  gp::GameObject* cine = b.At("CineTracker", f, {0, 1.7f, 1.4f});
  cine->transform().SetLocalRotation(gp::Euler(8, 180, 0));
  gp::GameObject* tracker = b.At("CameraTracker", f, {0, 1.2f, 0});
  gp::GameObject* lh = b.At("LeftHand", f, {-0.25f, 1.4f, 0.45f});
  gp::GameObject* rh = b.At("RightHand", f, {0.25f, 1.4f, 0.45f});
  gp::GameObject* ll = b.At("LeftLeg", f, {-0.15f, 0.6f, 0.5f});
  gp::GameObject* rl = b.At("RightLeg", f, {0.15f, 0.6f, 0.5f});
  b.At("LeftFist", f, {-0.2f, 1.3f, 0.3f});

  auto* stats = f->AddComponent<User_Stats>();
  stats->SetInput = false;
  stats->SetStamina = true;
  stats->UserCam = cameraRig;
  stats->CameraTracker = tracker;
  stats->CineTracker = cine;
  auto* hit = f->AddComponent<HitReaction>();
  hit->SlowmotionKO = true;
  hit->HitSFXlow = hits;
  hit->BlockSFXlow = blocks;
  hit->HardHitBoom = boom;
  hit->leftPunchHit = lh;
  hit->rightPunchHit = rh;
  hit->leftKickHit = ll;
  hit->rightKickHit = rl;
  auto* modifier = f->AddComponent<User_StateModifier>();
  modifier->Puppet = f;
  modifier->PuppetBehaviour = f;
  f->AddComponent<IKControl>();
  if (!playerSide) {
    auto* ai = f->AddComponent<AIControlInput>();
    ai->SetEnabled(false);  // the match manager switches it on when the bell rings
  }
  w.fighter = f;

  gp::GameObject* actor = b.Obj(key, groups[1], false);
  actor->SetTag(tag);
  b.Animate(actor, "actor_idle");
  actor->AddComponent<OnComboEnemy>()->comboVFXPoint = b.At("comboVFXPoint", actor, {0, 1.0f, 0.2f});
  w.actor = actor;

  gp::GameObject* standby = b.Obj(key, groups[2], false);
  standby->transform().SetPosition(playerSide ? kPlayerStandby : kEnemyStandby);
  standby->transform().SetRotation(gp::Euler(0, playerSide ? 45.f : 225.f, 0));
  b.Animate(standby, "standby_idle");
  w.standby = standby;

  gp::GameObject* marker = b.Obj(key, groups[3], false);
  b.At("Arrow", marker, {0, 2.3f, 0});
  w.marker = marker;
  return w;
}

}  // namespace

void BuildGamePlay(gp::Engine& e) {
  EnsureAnimationAssets(e);
  Built b{e, e.GetSystem<gp::AnimationLibrary>(), e.GetSystem<gp::AudioSystem>()};

  // ---- sounds
  auto clip = [&](const char* name, float length) { return b.audio.Clip(name, length); };
  const ClipList hitSounds = {clip("hit_low_1", 0.35f), clip("hit_low_2", 0.4f), clip("hit_low_3", 0.3f)};
  const ClipList blockSounds = {clip("block_1", 0.25f), clip("block_2", 0.3f)};
  const gp::AudioClipPtr boom = clip("hard_hit_boom", 0.8f);

  // ---- the match's own objects, in the order their first frames must run: the scenario
  // setup writes the roster keys, the roster reads them, then the tuning and the manager.
  gp::GameObject* setup = b.Obj("MatchSetup");
  auto* levelSelection = b.Obj("LevelSelection", setup)->AddComponent<LevelSelection>();
  auto* roster = b.Obj("LevelManager", setup)->AddComponent<LevelManager>();
  auto* tuning = b.Obj("HealthManager", setup)->AddComponent<HealthManagerAccordingLevel>();
  tuning->hammerPowerLess = 8.f;

  // ---- the arena
  gp::GameObject* arenas = b.Obj("Arenas");
  gp::GameObject* arena = b.Obj("Arena0", arenas);
  levelSelection->levels = {arena};
  gp::GameObject* ringObj = b.Obj("Ring", arena);
  b.Animate(ringObj, "ring_shake")->SetEnabled(false);
  gp::GameObject* mat = b.At("Mat", ringObj, {0, 0, 0});
  mat->AddComponent<gp::BoxCollider>()->SetSize({8.f, 0.2f, 8.f});
  mat->transform().SetLocalPosition({0, kMat - 0.1f, 0});
  gp::GameObject* ropes = b.Obj("Ropes", arena);
  b.Animate(ropes, "ring_shake")->SetEnabled(false);
  const Vec3 corners[4] = {{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}};
  for (int i = 0; i < 4; ++i) {
    gp::GameObject* post = b.At(("Post" + std::to_string(i)).c_str(), ropes, corners[i]);
    post->AddComponent<gp::BoxCollider>()->SetSize({0.2f, 1.6f, 0.2f});
  }
  gp::GameObject* inside = b.At("Inside", arena, {0, kMat + 1.f, 0});
  auto* insideVolume = inside->AddComponent<gp::BoxCollider>();
  insideVolume->SetSize({5.6f, 2.f, 5.6f});
  insideVolume->SetIsTrigger(true);
  inside->AddComponent<InsideManager>();
  gp::GameObject* crowd = b.Obj("Crowd", arena);
  for (int i = 0; i < 6; ++i) {
    gp::GameObject* fan = b.At(("Fan" + std::to_string(i)).c_str(), crowd,
                              {-5.f + 2.f * static_cast<float>(i), 0.5f, 6.5f});
    b.Animate(fan, "crowd");
    auto* state = fan->AddComponent<CrowdState>();
    state->ID = i % 3;
    state->Clap = i % 2 == 0;
  }

  // ---- effects
  gp::GameObject* vfxObj = b.Obj("VFX");
  auto* vfx = vfxObj->AddComponent<VFXManager>();
  vfx->punch_VFX = b.Effect("PunchVFX", vfxObj);
  vfx->kick_VFX = b.Effect("KickVFX", vfxObj);
  vfx->combo1_VFX = b.Effect("Combo1VFX", vfxObj);
  vfx->combo2_VFX = b.Effect("Combo2VFX", vfxObj);
  vfx->combo3_VFX = b.Effect("Combo3VFX", vfxObj);
  vfx->c_Attack = b.Effect("ChairAttackVFX", vfxObj);
  vfx->combo = b.Effect("ComboVFX", vfxObj);
  vfx->playerChange = b.Effect("PlayerChangeVFX", vfxObj);

  // ---- cameras: the rig holds the camera store that eases between poses, the zoom pivot, and
  // the camera itself.
  gp::GameObject* rigObj = b.Obj("CameraRig");
  auto* rig = rigObj->AddComponent<CameraRig>();
  gp::GameObject* camStore = b.At("CamStore", rigObj, {0, 2.6f, -6.5f});
  gp::GameObject* pivot = b.Obj("CameraPivot", camStore);
  b.Animate(pivot, "camera_pivot");
  gp::GameObject* camObj = b.Obj("MainCamera", pivot);
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<gp::Camera>();
  cam->fieldOfView = 45.f;
  auto* camPos = camObj->AddComponent<gp::TweenPosition>();
  camPos->duration = 1.2f;
  camPos->SetEnabled(false);
  auto* camRot = camObj->AddComponent<gp::TweenRotation>();
  camRot->duration = 1.2f;
  camRot->SetEnabled(false);
  rig->GameCamera = camObj;
  gp::GameObject* poses = b.Obj("CameraPoses", rigObj);
  rig->MainCamHolder = b.At("MainCamHolder", poses, {0, 2.6f, -6.5f});
  gp::GameObject* startUpRot = b.Obj("StartUpRot", poses);
  startUpRot->transform().SetLocalRotation(gp::Euler(18, 0, 0));
  gp::GameObject* gameRot = b.Obj("GameRot", poses);
  gameRot->transform().SetLocalRotation(gp::Euler(12, 0, 0));
  gp::GameObject* combo1Rot = b.Obj("Combo1Rot", poses);
  combo1Rot->transform().SetLocalRotation(gp::Euler(15, 20, 0));
  gp::GameObject* combo2Rot = b.Obj("Combo2Rot", poses);
  combo2Rot->transform().SetLocalRotation(gp::Euler(15, -20, 0));

  // ---- the roster
  gp::GameObject* rosterRoot = b.Obj("Roster");
  gp::GameObject* playerGroups[4] = {b.Obj("PlayerFighters", rosterRoot), b.Obj("PlayerActors", rosterRoot),
                                     b.Obj("PlayerStandby", rosterRoot), b.Obj("PlayerMarkers", rosterRoot)};
  gp::GameObject* enemyGroups[4] = {b.Obj("EnemyFighters", rosterRoot), b.Obj("EnemyActors", rosterRoot),
                                    b.Obj("EnemyStandby", rosterRoot), b.Obj("EnemyMarkers", rosterRoot)};
  for (int i = 0; i < kPlayerWrestlers; ++i) {
    Wrestler w = BuildWrestler(b, "W" + std::to_string(i), true, playerGroups, rigObj, hitSounds,
                               blockSounds, boom);
    roster->players.emplace_back(w.fighter);
    roster->comboPlayers.emplace_back(w.actor);
    roster->s_Player.emplace_back(w.standby);
    roster->playerSelector.emplace_back(w.marker);
    levelSelection->playerImages.push_back("wrestler_" + std::to_string(i));
  }
  for (int k = 1; k <= kOpponents; ++k) {
    const std::string key = "E" + std::to_string(k);
    Wrestler w = BuildWrestler(b, key, false, enemyGroups, rigObj, hitSounds, blockSounds, boom);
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
  combos->ring = ringObj;
  combos->rope = ropes;
  combos->cameraPivot = pivot;
  combos->_Camera = camObj;
  for (int n = 1; n <= 5; ++n) {
    combos->comboPlayersAnimator.push_back(b.Controller("Combo" + std::to_string(n)));
    combos->comboEnemiesAnimator.push_back(b.Controller("Combo" + std::to_string(n) + "_Victim"));
  }
  combos->HandTouch = b.Controller("HandTouch");
  combos->idleState = b.Controller("idleState");
  combos->EntryAfterHandTouch = b.Controller("EntryAfterHandTouch");
  combos->winner = b.Controller("winner");
  combos->loser = b.Controller("loser");
  combos->throwSound = clip("throw", 0.9f);
  combos->onGroundSound = clip("on_ground", 0.6f);
  gp::GameObject* spots = b.Obj("TagSpots");
  combos->tempPos = b.At("PlayerTagSpot", spots, kPlayerTagSpot);
  combos->tempPos_E = b.At("EnemyTagSpot", spots, kEnemyTagSpot);
  gp::GameObject* stages = b.Obj("RoundEndPoints");
  const Vec3 stageSpots[3] = {{0, kMat, 0}, {-1.6f, kMat, -0.8f}, {1.6f, kMat, 0.8f}};
  for (int i = 0; i < 3; ++i) {
    gp::GameObject* stage = b.At(("Stage" + std::to_string(i)).c_str(), stages, stageSpots[i]);
    gp::GameObject* loserSpot = b.At("LoserSpot", stage, {0, 0, 1.2f});
    loserSpot->transform().SetLocalRotation(gp::Euler(0, 180, 0));
    b.At("WinnerSpot", stage, {0, 0, -1.2f});
    combos->roundEndPoints.emplace_back(stage);
  }

  // ---- the match manager
  gp::GameObject* settings = b.Obj("GameSettings");
  settings->SetTag("GameSettings");
  auto* fk = settings->AddComponent<FKManage>();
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
  fk->StartingBell = clip("starting_bell", 2.5f);
  fk->fightSound = clip("fight_voice", 1.2f);
  fk->CameraScript = rig;
  fk->CamStore = camStore;
  fk->StartUp = {0, 3.2f, -7.5f};
  fk->StartUpRot = startUpRot;
  fk->GamePos = {0, 2.6f, -6.5f};
  fk->GameRot = gameRot;
  fk->Combo1Pos = {2.0f, 2.4f, -6.0f};
  fk->Combo1Rot = combo1Rot;
  fk->Combo2Pos = {-2.0f, 2.4f, -6.0f};
  fk->Combo2Rot = combo2Rot;
  gp::GameObject* fists = b.Obj("FistTargets");
  fk->fistTarget1 = b.At("PlayerFist", fists, {0, 1.3f, -0.4f});
  fk->fistTarget2 = b.At("EnemyFist", fists, {0, 1.3f, 0.4f});

  // ---- the HUD
  b.Obj("EventSystem")->AddComponent<gp::EventSystem>();
  gp::GameObject* hud = b.Obj("HUD");
  hud->AddComponent<gp::Canvas>();
  gp::GameObject* gameScreen = b.Ui("GameScreen", hud, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
  fk->GameScreenUI = gameScreen;
  gp::GameObject* endScreen = b.Ui("EndScreen", hud, {0.5f, 0.5f}, {0, 0}, {1920, 1080}, false);
  b.Label("Result", endScreen, {0.5f, 0.5f}, {0, 0}, {800, 120}, "K.O.");
  fk->EndScreenUI = endScreen;

  const Vec2 topLeft{0.f, 1.f}, topRight{1.f, 1.f}, top{0.5f, 1.f};
  fk->HealthBar = b.Bar("HealthBar", gameScreen, topLeft, {420, -60});
  fk->StaminaBar = b.Bar("StaminaBar", gameScreen, topLeft, {420, -100});
  fk->EnemyHBar = b.Bar("EnemyHealthBar", gameScreen, topRight, {-420, -60});
  fk->EnemySBar = b.Bar("EnemyStaminaBar", gameScreen, topRight, {-420, -100});
  fk->playerHealth = b.Picture("PlayerHealthFill", gameScreen, topLeft, {420, -140}, {520, 16}, "health_fill");
  fk->playerHealth_R = b.Picture("PlayerHealthTrail", gameScreen, topLeft, {420, -160}, {520, 16}, "health_trail");
  fk->enemyHealth = b.Picture("EnemyHealthFill", gameScreen, topRight, {-420, -140}, {520, 16}, "health_fill");
  fk->enemyHealth_R = b.Picture("EnemyHealthTrail", gameScreen, topRight, {-420, -160}, {520, 16}, "health_trail");
  fk->Timer = b.Label("Timer", gameScreen, top, {0, -70}, {200, 80});
  fk->Player1NameUI = b.Label("PlayerNamePlate", gameScreen, topLeft, {420, -200}, {520, 40});
  fk->Player2NameUI = b.Label("EnemyNamePlate", gameScreen, topRight, {-420, -200}, {520, 40});
  fk->Player1NameUI2 = b.Label("PlayerName", gameScreen, topLeft, {420, -240}, {520, 40});
  fk->Player2NameUI2 = b.Label("EnemyName", gameScreen, topRight, {-420, -240}, {520, 40});
  fk->Player1NameBanner = b.Label("PlayerBanner", gameScreen, topLeft, {420, -20}, {520, 30});
  fk->Player2NameBanner = b.Label("EnemyBanner", gameScreen, topRight, {-420, -20}, {520, 30});

  // Portraits and the waiting partners' bars.
  levelSelection->p1 = b.Picture("P1", gameScreen, topLeft, {80, -80}, {120, 120}, "wrestler_0", true);
  levelSelection->p2 = b.Picture("P2", gameScreen, topLeft, {80, -220}, {100, 100}, "wrestler_1", true);
  // The waiting partner's portrait is the tag control: it takes touches only while the HUD
  // says the fighters may swap.
  levelSelection->p2->gameObject().AddComponent<gp::Button>()->AddListener(
      [cm = gp::Ref<ComboManager>(combos)] {
        if (ComboManager* c = cm.Get()) c->SecondPlayerCall();
      });
  levelSelection->E1 = b.Picture("E1", gameScreen, topRight, {-80, -80}, {120, 120}, "E1", true);
  levelSelection->E2 = b.Picture("E2", gameScreen, topRight, {-80, -220}, {100, 100}, "E2", true);
  auto partnerBar = [&](const char* holder, Vec2 anchor, Vec2 pos, gp::Ref<gp::Image>& fill) {
    gp::GameObject* h = b.Ui(holder, gameScreen, anchor, pos, {120, 14});
    fill = b.Picture("Fill", h, {0.5f, 0.5f}, {0, 0}, {120, 14}, "partner_fill");
    return h;
  };
  levelSelection->_P1 = partnerBar("P1Bar", topLeft, {80, -150}, levelSelection->P1Fill);
  levelSelection->_P2 = partnerBar("P2Bar", topLeft, {80, -280}, levelSelection->P2Fill);
  levelSelection->_E1 = partnerBar("E1Bar", topRight, {-80, -150}, levelSelection->E1Fill);
  levelSelection->_E2 = partnerBar("E2Bar", topRight, {-80, -280}, levelSelection->E2Fill);

  // The touch controls: the joystick on the left half, the buttons on the right.
  gp::GameObject* controls = b.Ui("Controls", hud, {0.5f, 0.5f}, {0, 0}, {1920, 1080}, false);
  levelSelection->mobileController = controls;
  fk->MobileControlOBJ = controls;
  gp::GameObject* dummy = b.Ui("ControlsPlaceholder", hud, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
  levelSelection->mobileControllerDummy = dummy;
  gp::GameObject* keyboardHelp = b.Ui("KeyboardHelp", hud, {0.5f, 0.f}, {0, 60}, {900, 60}, false);
  keyboardHelp->AddComponent<gp::Text>("W A S D to move, J to punch, K to kick");
  fk->ControlSchemeOBJ = keyboardHelp;

  gp::GameObject* stickArea = b.Ui("JoystickArea", controls, {0.f, 0.f}, {480, 380}, {960, 760});
  auto* areaImage = stickArea->AddComponent<gp::Image>();
  areaImage->color = {1, 1, 1, 0};  // invisible, but it catches the touch
  auto* trigger = stickArea->AddComponent<gp::EventTrigger>();
  auto* stick = stickArea->AddComponent<LeftAndroidController>();
  gp::GameObject* base = b.Ui("JoystickBase", controls, {0.f, 0.f}, {300, 260}, {260, 260});
  base->AddComponent<gp::Image>()->raycastTarget = false;
  gp::GameObject* knob = b.Ui("JoystickKnob", controls, {0.f, 0.f}, {300, 260}, {120, 120});
  knob->AddComponent<gp::Image>()->raycastTarget = false;
  stick->JoyStickBackground = base;
  stick->JoyStick = knob;
  stick->JoyStickB = b.Ui("JoystickBaseRest", controls, {0.f, 0.f}, {300, 260}, {10, 10});
  stick->joys = b.Ui("JoystickKnobRest", controls, {0.f, 0.f}, {300, 260}, {10, 10});
  stick->MaxStickDistance = 110.f;
  stick->JoyStickBackgroundScaleFactor = 1.f;
  stick->JoyStickScaleFactor = 1.f;
  gp::Ref<LeftAndroidController> stickRef(stick);
  trigger->Add(gp::EventTriggerType::PointerDown, [stickRef](const gp::PointerEventData& d) {
    if (auto* s = stickRef.Get(); s && s->isActiveAndEnabled()) s->OnPointerDown(d);
  });
  trigger->Add(gp::EventTriggerType::Drag, [stickRef](const gp::PointerEventData& d) {
    if (auto* s = stickRef.Get(); s && s->isActiveAndEnabled()) s->OnDrag(d);
  });
  trigger->Add(gp::EventTriggerType::PointerUp, [stickRef](const gp::PointerEventData& d) {
    if (auto* s = stickRef.Get(); s && s->isActiveAndEnabled()) s->OnPointerUp(d);
  });

  struct ButtonLayout {
    const char* name;
    Vec2 pos;
    const char* method;
    const char* highlight;  // method that plays the press highlight, or null
  };
  const ButtonLayout buttons[] = {
      {"Punch", {-420, 300}, "PunchFunc", "PunchAnimTrue"},
      {"Kick", {-200, 200}, "KickFunc", "KickAnimTrue"},
      {"Block", {-420, 100}, "BlockFunc", nullptr},
      {"Dodge", {-200, 420}, "DodgeFunc", nullptr},
  };
  for (const auto& layout : buttons) {
    gp::GameObject* o = b.Ui(layout.name, controls, {1.f, 0.f}, layout.pos, {180, 180});
    o->AddComponent<gp::Image>()->sprite = std::string("button_") + layout.name;
    auto* t = o->AddComponent<gp::EventTrigger>();
    t->AddMethodCall(gp::EventTriggerType::PointerDown, fk, layout.method, 1);
    if (layout.highlight) t->AddMethodCall(gp::EventTriggerType::PointerDown, fk, layout.highlight);
    t->AddMethodCall(gp::EventTriggerType::PointerUp, fk, layout.method, 0);
    if (layout.highlight) {
      b.Animate(o, "button_press")->SetEnabled(false);
      (std::string(layout.name) == "Punch" ? fk->_Punch : fk->_Kick) = o;
    }
  }

  // The combo button: shown by the combo manager while a combo may start.
  gp::GameObject* comboButton = b.Ui("Combo", controls, {1.f, 0.f}, {-640, 200}, {170, 170});
  comboButton->AddComponent<gp::Image>()->sprite = "button_combo";
  comboButton->AddComponent<gp::Button>()->AddListener([cm = gp::Ref<ComboManager>(combos)] {
    if (ComboManager* c = cm.Get()) c->OnComboClick("Player");
  });
  combos->playerComboButton = comboButton;

  // The pause, revive, fail, win and rate panels lie above the controls, so an open panel
  // takes the touches.
  BuildInMatchPanels(e, hud);

  gp::GameObject* fade = b.Ui("Fade", hud, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
  auto* fadeImage = fade->AddComponent<gp::Image>();
  fadeImage->color = {0, 0, 0, 1};
  fadeImage->raycastTarget = false;
  levelSelection->fade = fade;
}

}  // namespace grapplore
