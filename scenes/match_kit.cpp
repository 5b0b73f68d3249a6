#include "scenes/match_kit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "match/ai_control_input.h"
#include "match/audio_control.h"
#include "match/barricade.h"
#include "match/camera_rig.h"
#include "match/crowd_state.h"
#include "match/fk_manage.h"
#include "match/hit_flash.h"
#include "match/hit_reaction.h"
#include "match/hit_stop.h"
#include "match/ik_control.h"
#include "match/inside_manager.h"
#include "match/knock_out_banner.h"
#include "match/left_android_controller.h"
#include "match/user_state_modifier.h"
#include "match/user_stats.h"
#include "match/vfx_manager.h"
#include "moves/on_combo_enemy.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/puppet.h"
#include "platform/render/camera.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "platform/ui/ui.h"
#include "progress/shown_between.h"
#include "progress/text_plate.h"

namespace grapplore::kit {

Wrestler BuildWrestler(Kit& kit, const WrestlerLayout& layout, const FighterOptions& opt) {
  const char* tag = layout.playerSide ? "Player" : "Enemy";
  Wrestler w;

  gp::GameObject* f = kit.Obj(layout.name, layout.groups[0], layout.active[0]);
  f->SetTag(tag);
  f->transform().SetPosition(layout.fighterAt);
  f->transform().SetRotation(gp::Euler(0, layout.fighterYaw, 0));
  w.animator = kit.Animate(f, opt.controller, "fighter_single");
  w.animator->SetApplyRootMotion(opt.rootMotion);
  kit.Figure(f, layout.name);
  f->AddComponent<HitFlash>();
  auto* capsule = f->AddComponent<gp::CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(1.8f);
  capsule->SetCenter({0, 0.9f, 0});
  capsule->SetEnabled(opt.collider);
  f->AddComponent<gp::Puppet>();
  w.cineTracker = kit.At("CineTracker", f, {0, 1.7f, 1.4f}, {8, 180, 0});
  // Turned to the fighter's left: the rig films the fight from the side, so the stick's right
  // (the fighter's forward) is the screen's right and its up is away from the camera.
  w.cameraTracker = kit.At("CameraTracker", f, {0, 1.2f, 0}, {0, -90.f, 0});
  w.leftHand = kit.At("LeftHand", f, opt.limbs[0]);
  w.rightHand = kit.At("RightHand", f, opt.limbs[1]);
  w.leftLeg = kit.At("LeftLeg", f, opt.limbs[2]);
  w.rightLeg = kit.At("RightLeg", f, opt.limbs[3]);
  kit.At("LeftFist", f, {-0.2f, 1.3f, 0.3f});

  w.stats = f->AddComponent<User_Stats>();
  w.stats->SetInput = false;
  w.stats->SetStamina = opt.staminaDrain;
  w.stats->UserCam = opt.cameraRig;
  w.stats->CameraTracker = w.cameraTracker;
  w.stats->CineTracker = w.cineTracker;
  w.stats->SetEnabled(opt.stats);
  w.hits = f->AddComponent<HitReaction>();
  w.hits->SlowmotionKO = true;
  w.hits->HitSFXlow = opt.hitSounds;
  w.hits->BlockSFXlow = opt.blockSounds;
  w.hits->HardHitBoom = opt.hardHit;
  w.hits->leftPunchHit = w.leftHand;
  w.hits->rightPunchHit = w.rightHand;
  w.hits->leftKickHit = w.leftLeg;
  w.hits->rightKickHit = w.rightLeg;
  w.hits->SetEnabled(opt.hitReaction);
  w.modifier = f->AddComponent<User_StateModifier>();
  w.modifier->Puppet = f;
  w.modifier->PuppetBehaviour = f;
  w.modifier->SetEnabled(opt.stateModifier);
  w.ik = f->AddComponent<IKControl>();
  w.ik->SetEnabled(opt.ik);
  if (!layout.playerSide) {
    w.ai = f->AddComponent<AIControlInput>();
    w.ai->SetEnabled(opt.aiEnabled);
  }
  w.sounds = f->AddComponent<AudioControl>();
  w.sounds->swishSFX = opt.swish;
  w.sounds->swashSFX = opt.swash;
  w.sounds->WeaponSounds = opt.swish || opt.swash;
  w.sounds->getupSFX = opt.getUp;
  w.sounds->MovementSounds = opt.getUp != nullptr;
  w.sounds->pain1 = opt.pains[0];
  w.sounds->pain2 = opt.pains[1];
  w.sounds->pain3 = opt.pains[2];
  w.sounds->PainSounds = opt.pains[0] || opt.pains[1] || opt.pains[2];
  w.fighter = f;

  gp::GameObject* actor = kit.Obj(layout.name, layout.groups[1], layout.active[1]);
  actor->SetTag(tag);
  actor->transform().SetPosition(layout.actorAt);
  kit.Animate(actor, layout.actorController, "actor_idle");
  kit.Figure(actor, layout.name);
  actor->AddComponent<HitFlash>();
  w.comboSide = actor->AddComponent<OnComboEnemy>();
  w.comboVFXPoint = kit.At("comboVFXPoint", actor, {0, 1.0f, 0.2f});
  w.comboSide->comboVFXPoint = w.comboVFXPoint;
  w.comboSide->painSound = opt.painCry;
  w.actor = actor;

  gp::GameObject* standby = kit.Obj(layout.name, layout.groups[2], layout.active[2]);
  standby->transform().SetPosition(layout.standbyAt);
  standby->transform().SetRotation(gp::Euler(0, layout.standbyYaw, 0));
  kit.Animate(standby, layout.standbyController, "standby_idle");
  kit.Figure(standby, layout.name);
  w.standby = standby;

  gp::GameObject* marker = kit.Obj(layout.name, layout.groups[3], layout.active[3]);
  kit.Draw(kit.At("Arrow", marker, {0, 2.3f, 0}), gp::DrawRole::Marker, gp::DrawShape::Cone,
           layout.playerSide ? gp::DrawMaterial::PlayerSide : gp::DrawMaterial::OpponentSide);
  w.marker = marker;
  return w;
}

namespace {

// A piece of the arena: drawn as scenery, its box what it fills.
gp::GameObject* Piece(Kit& kit, const std::string& name, gp::GameObject* parent, Vec3 at, Vec3 size,
                      gp::DrawShape shape, gp::DrawMaterial material, int variant = 0) {
  gp::GameObject* o = kit.At(name, parent, at);
  gp::Drawing* d = kit.Draw(o, gp::DrawRole::Scenery, shape, material);
  d->Fills(size);
  d->variant = variant;
  return o;
}

// A stretch of stands: its tiers rising away from the ring, each with a row of fans on it.
// `along` is the stretch's length, `out` the way away from the ring (a unit axis), `at` the
// middle of its front edge on the floor; `turned` lays the stretch along z instead of x.
void Stands(Kit& kit, gp::GameObject* parent, const std::string& name, Vec3 at, Vec3 out,
            float along, bool turned, int tiers, int& rows) {
  constexpr float kDepth = 0.9f, kRise = 0.45f, kFanHeight = 1.7f;
  gp::GameObject* block = kit.Obj(name, parent);
  for (int t = 0; t < tiers; ++t) {
    const float top = kRise * static_cast<float>(t + 1);
    const Vec3 centre = at + out * (kDepth * (static_cast<float>(t) + 0.5f));
    const Vec3 size = turned ? Vec3{kDepth, top, along} : Vec3{along, top, kDepth};
    Piece(kit, "Tier" + std::to_string(t), block, {centre.x, top * 0.5f, centre.z}, size,
          gp::DrawShape::Box, gp::DrawMaterial::Seats);
    // The row stands along x in its own frame, its fans facing along its +z: to the ring.
    gp::GameObject* row = Piece(
        kit, "Fans" + std::to_string(t), block, {centre.x, top + kFanHeight * 0.5f, centre.z},
        {along - 0.2f, kFanHeight, 0.3f}, gp::DrawShape::Fans, gp::DrawMaterial::Plain, rows++);
    row->transform().SetLocalRotation(gp::Euler(0, glm::degrees(std::atan2(-out.x, -out.z)), 0));
  }
}

// The corners' pads: the player's red, the opponents' blue across from it.
constexpr gp::DrawMaterial kPads[4] = {gp::DrawMaterial::RedCorner, gp::DrawMaterial::NeutralCorner,
                                       gp::DrawMaterial::BlueCorner,
                                       gp::DrawMaterial::NeutralCorner};
constexpr Vec3 kMatSize{8.f, 0.2f, 8.f};

}  // namespace

RingParts BuildRing(Kit& kit, gp::GameObject* arena, const RingLayout& layout) {
  const auto shake = [&](gp::GameObject* o) {
    gp::Animator* a = kit.Animate(o, layout.shakeController, "ring_shake");
    a->SetEnabled(false);  // the combo manager shakes it when a victim lands
  };
  RingParts r;
  r.ring = kit.Obj("Ring", arena);
  shake(r.ring);
  r.mat = kit.At("Mat", r.ring, {0, layout.matHeight - 0.1f, 0});
  r.mat->AddComponent<gp::BoxCollider>()->SetSize(kMatSize);
  kit.Draw(r.mat, gp::DrawRole::Ring)->Fills(kMatSize);
  r.ropes = kit.Obj("Ropes", arena);
  shake(r.ropes);
  for (int i = 0; i < 4; ++i) {
    gp::GameObject* post = kit.At("Post" + std::to_string(i), r.ropes, layout.corners[i]);
    post->AddComponent<gp::BoxCollider>()->SetSize({0.2f, 1.6f, 0.2f});
    kit.Draw(post, gp::DrawRole::Post, gp::DrawShape::Cylinder, kPads[i]);
  }
  // One object carries the four sides, so the manager counts a fighter crossing from one side
  // into the next as never having left the band.
  r.inside = kit.At("Inside", arena, {0, layout.matHeight + layout.ropeBandHeight * 0.5f, 0});
  float half = 0.f;
  for (const Vec3& c : layout.corners) half = std::max({half, std::abs(c.x), std::abs(c.z)});
  const float w = std::min(layout.ropeBandWidth, half);
  const float h = layout.ropeBandHeight;
  const float sideAt = half - w * 0.5f;
  const std::pair<Vec3, Vec3> sides[4] = {{{0, 0, -sideAt}, {2 * half, h, w}},
                                          {{0, 0, sideAt}, {2 * half, h, w}},
                                          {{-sideAt, 0, 0}, {w, h, 2 * (half - w)}},
                                          {{sideAt, 0, 0}, {w, h, 2 * (half - w)}}};
  for (const auto& [centre, size] : sides) {
    auto* volume = r.inside->AddComponent<gp::BoxCollider>();
    volume->SetCenter(centre);
    volume->SetSize(size);
    volume->SetIsTrigger(true);
  }
  r.insideManager = r.inside->AddComponent<InsideManager>();
  r.crowd = kit.Obj("Crowd", arena);
  for (int i = 0; i < layout.fans; ++i) {
    gp::GameObject* fan = kit.At("Fan" + std::to_string(i), r.crowd,
                                 {-5.f + 2.f * static_cast<float>(i), 0.5f, 6.5f});
    kit.Animate(fan, layout.crowdController, "crowd");
    auto* state = fan->AddComponent<CrowdState>();
    state->ID = i % 3;
    state->Clap = i % 2 == 0;
    // Each fan a look of his own, the same every night.
    gp::Drawing* d = kit.Draw(fan, gp::DrawRole::Crowd);
    d->look = "Fan" + std::to_string(i);
    d->variant = i;
  }
  return r;
}

void BuildArena(Kit& kit, gp::GameObject* parent, const ArenaLayout& a) {
  using gp::DrawMaterial;
  using gp::DrawShape;
  gp::GameObject* arena = kit.Obj("Arena", parent);
  const float b = a.barricade, gap = a.aisleWidth * 0.5f + 0.3f;
  // The barricade: whole along the sides, open where the aisles come through. Each piece is a
  // wall where it is drawn, solid for the fighters and kept clear of by the camera; the aisles'
  // mouths are closed to the fighters too, so a fight that spills out stays round the ring.
  gp::GameObject* barricade = kit.Obj("Barricade", arena);
  barricade->AddComponent<Barricade>();
  constexpr float kRail = 1.1f, kThick = 0.15f;
  const auto wall = [&](const std::string& name, Vec3 at, Vec3 size) {
    Piece(kit, name, barricade, at, size, DrawShape::Box, DrawMaterial::Barricade)
        ->AddComponent<gp::BoxCollider>()
        ->SetSize(size);
  };
  for (float side : {-1.f, 1.f}) {
    wall(side < 0 ? "West" : "East", {side * b, kRail * 0.5f, 0}, {kThick, kRail, 2 * b});
    for (float half : {-1.f, 1.f}) {
      const float mid = (b + gap) * 0.5f;
      wall(std::string(side < 0 ? "South" : "North") + (half < 0 ? "West" : "East"),
           {half * mid, kRail * 0.5f, side * b}, {b - gap, kRail, kThick});
    }
    kit.At(side < 0 ? "PlayerAisleMouth" : "OpponentAisleMouth", barricade,
           {0, kRail * 0.5f, side * b})
        ->AddComponent<gp::BoxCollider>()
        ->SetSize({2 * gap, kRail, kThick});
  }
  // The stands with their crowd: the long sides whole, the ends either side of the aisle.
  gp::GameObject* stands = kit.Obj("Stands", arena);
  const float front = b + 1.4f, reach = front + 2.f;
  int rows = 0;
  for (float side : {-1.f, 1.f}) {
    Stands(kit, stands, side < 0 ? "West" : "East", {side * front, 0, 0}, {side, 0, 0}, 2 * reach,
           true, a.tiers, rows);
    // The ends reach the long sides' front, so no two stretches share a corner.
    for (float half : {-1.f, 1.f}) {
      const float mid = (front + gap) * 0.5f;
      Stands(kit, stands, std::string(side < 0 ? "South" : "North") + (half < 0 ? "West" : "East"),
             {half * mid, 0, side * front}, {0, 0, side}, front - gap, false, a.tiers, rows);
    }
  }
  // The aisles: a walkway at the mat's height from each curtain to the ring, the curtain in its
  // frame with lamps over it, and a gantry of lamps half way.
  const float length = a.aisleEnd - a.ringHalf, topY = a.matHeight;
  for (float side : {-1.f, 1.f}) {
    gp::GameObject* aisle = kit.Obj(side < 0 ? "PlayerAisle" : "OpponentAisle", arena);
    Piece(kit, "Walkway", aisle, {0, topY * 0.5f, side * (a.ringHalf + length * 0.5f)},
          {a.aisleWidth, topY, length}, DrawShape::Platform, DrawMaterial::Aisle);
    const float z = side * (a.aisleEnd + 0.2f);
    Piece(kit, "Curtain", aisle, {0, 2.6f, z}, {7.f, 5.2f, 0.3f}, DrawShape::Box,
          DrawMaterial::Curtain);
    for (float x : {-3.8f, 3.8f})
      Piece(kit, "Pillar", aisle, {x, 3.f, z}, {0.6f, 6.f, 0.6f}, DrawShape::Box,
            DrawMaterial::Truss);
    Piece(kit, "Header", aisle, {0, 5.6f, z - side * 0.1f}, {8.2f, 0.8f, 0.5f}, DrawShape::Box,
          DrawMaterial::Truss);
    for (float x : {-2.4f, 0.f, 2.4f})
      Piece(kit, "CurtainLamp", aisle, {x, 4.9f, z - side * 0.6f}, {0.35f, 0.4f, 0.35f},
            DrawShape::Lamp, DrawMaterial::Truss);
    const float mid = side * (a.ringHalf + length * 0.55f);
    Piece(kit, "Gantry", aisle, {0, 4.6f, mid}, {a.aisleWidth + 1.4f, 0.25f, 0.25f}, DrawShape::Box,
          DrawMaterial::Truss);
    for (float x : {-0.9f, 0.9f})
      Piece(kit, "GantryLamp", aisle, {x, 4.3f, mid}, {0.3f, 0.35f, 0.3f}, DrawShape::Lamp,
            DrawMaterial::Truss);
  }
  // The truss over the ring and its lamps.
  gp::GameObject* truss = kit.Obj("Truss", arena);
  const float h = a.ringHalf, ty = a.matHeight + 5.5f;
  Piece(kit, "South", truss, {0, ty, -h}, {2 * h, 0.25f, 0.25f}, DrawShape::Box,
        DrawMaterial::Truss);
  Piece(kit, "North", truss, {0, ty, h}, {2 * h, 0.25f, 0.25f}, DrawShape::Box,
        DrawMaterial::Truss);
  Piece(kit, "West", truss, {-h, ty, 0}, {0.25f, 0.25f, 2 * h}, DrawShape::Box,
        DrawMaterial::Truss);
  Piece(kit, "East", truss, {h, ty, 0}, {0.25f, 0.25f, 2 * h}, DrawShape::Box, DrawMaterial::Truss);
  for (float x : {-h, 0.f, h})
    for (float z : {-h, 0.f, h})
      if (x != 0.f || z != 0.f)
        Piece(kit, "Lamp", truss, {x, ty - 0.35f, z}, {0.35f, 0.45f, 0.35f}, DrawShape::Lamp,
              DrawMaterial::Truss);
}

gp::GameObject* BuildShowRing(Kit& kit, gp::GameObject* parent, float matHeight) {
  gp::GameObject* ring = kit.Obj("ShowRing", parent);
  kit.Draw(kit.At("Mat", ring, {0, matHeight - 0.1f, 0}), gp::DrawRole::Ring)->Fills(kMatSize);
  const RingLayout corners;
  gp::GameObject* ropes = kit.Obj("Ropes", ring);
  for (int i = 0; i < 4; ++i)
    kit.Draw(kit.At("Post" + std::to_string(i), ropes, corners.corners[i]), gp::DrawRole::Post,
             gp::DrawShape::Cylinder, kPads[i]);
  return ring;
}

std::vector<gp::GameObject*> BuildRoundEndStages(Kit& kit, gp::GameObject* parent,
                                                 std::span<const Vec3> at, float spotOffset) {
  std::vector<gp::GameObject*> stages;
  for (std::size_t i = 0; i < at.size(); ++i) {
    gp::GameObject* stage = kit.At("Stage" + std::to_string(i), parent, at[i]);
    kit.At("LoserSpot", stage, {0, 0, spotOffset}, {0, 180, 0});
    kit.At("WinnerSpot", stage, {0, 0, -spotOffset});
    stages.push_back(stage);
  }
  return stages;
}

EffectParts BuildEffects(Kit& kit, gp::GameObject* object) {
  EffectParts fx;
  fx.registry = object->AddComponent<VFXManager>();
  fx.hitStop = object->AddComponent<HitStop>();
  VFXManager& v = *fx.registry;
  using gp::DrawMaterial;
  int slot = 0;
  const auto effect = [&](const char* name, DrawMaterial sparks) {
    gp::GameObject* o = kit.Effect(name, object);
    gp::Drawing* d = kit.Draw(o, gp::DrawRole::Effect, gp::DrawShape::Sphere, sparks);
    d->variant = slot++;
    return o;
  };
  v.punch_VFX = fx.punch = effect("PunchVFX", DrawMaterial::Spark);
  v.kick_VFX = fx.kick = effect("KickVFX", DrawMaterial::KickSpark);
  v.combo1_VFX = fx.impacts[0] = effect("Combo1VFX", DrawMaterial::ComboSpark);
  v.combo2_VFX = fx.impacts[1] = effect("Combo2VFX", DrawMaterial::ComboSpark);
  v.combo3_VFX = fx.impacts[2] = effect("Combo3VFX", DrawMaterial::ComboSpark);
  v.c_Attack = fx.chairAttack = effect("ChairAttackVFX", DrawMaterial::Spark);
  v.combo = fx.combo = effect("ComboVFX", DrawMaterial::ComboSpark);
  v.playerChange = fx.playerChange = effect("PlayerChangeVFX", DrawMaterial::ChangeSpark);
  return fx;
}

namespace {

// The camera's poses the match manager eases between.
struct CameraPose {
  const char* name;
  gp::GameObject* CameraParts::*part;
  ObjRef FKManage::*field;
};
const CameraPose kRigPoses[] = {
    {"StartUpRot", &CameraParts::startUpRot, &FKManage::StartUpRot},
    {"GameRot", &CameraParts::gameRot, &FKManage::GameRot},
    {"Combo1Rot", &CameraParts::combo1Rot, &FKManage::Combo1Rot},
    {"Combo2Rot", &CameraParts::combo2Rot, &FKManage::Combo2Rot},
};

// The HUD's bars, fills and texts, and the match manager's fields they fill.
struct HudBar {
  const char* name;
  Place at;
  gp::Slider* MatchScreenParts::*part;
  gp::Ref<gp::Slider> FKManage::*field;
};
const HudBar kHudBars[] = {
    {"HealthBar",
     {kTopLeft, {420, -60}, {520, 28}},
     &MatchScreenParts::healthBar,
     &FKManage::HealthBar},
    {"StaminaBar",
     {kTopLeft, {420, -100}, {520, 28}},
     &MatchScreenParts::staminaBar,
     &FKManage::StaminaBar},
    {"EnemyHealthBar",
     {kTopRight, {-420, -60}, {520, 28}},
     &MatchScreenParts::enemyHealthBar,
     &FKManage::EnemyHBar},
    {"EnemyStaminaBar",
     {kTopRight, {-420, -100}, {520, 28}},
     &MatchScreenParts::enemyStaminaBar,
     &FKManage::EnemySBar},
};
struct HudFill {
  const char* name;
  Place at;
  const char* sprite;
  gp::Image* MatchScreenParts::*part;
  gp::Ref<gp::Image> FKManage::*field;
};
const HudFill kHudFills[] = {
    {"PlayerHealthFill",
     {kTopLeft, {420, -140}, {520, 16}},
     "health_fill",
     &MatchScreenParts::playerHealth,
     &FKManage::playerHealth},
    {"PlayerHealthTrail",
     {kTopLeft, {420, -160}, {520, 16}},
     "health_trail",
     &MatchScreenParts::playerTrail,
     &FKManage::playerHealth_R},
    {"EnemyHealthFill",
     {kTopRight, {-420, -140}, {520, 16}},
     "health_fill",
     &MatchScreenParts::enemyHealth,
     &FKManage::enemyHealth},
    {"EnemyHealthTrail",
     {kTopRight, {-420, -160}, {520, 16}},
     "health_trail",
     &MatchScreenParts::enemyTrail,
     &FKManage::enemyHealth_R},
};
// The names take turns: the banners as the wrestlers step into the ring, the spaced plates
// (which mark the computer's fighters) in their place once the manager writes them, and from
// the bell the plain plates, one above each health bar. Each group is one of these.
enum class NameTurn { Always, Intro, Billing, Fight };
struct HudText {
  const char* name;
  Place at;
  NameTurn turn;
  int fontSize;  // 0: the label's own
  gp::Text* MatchScreenParts::*part;
  gp::Ref<gp::Text> FKManage::*field;
};
const HudText kHudTexts[] = {
    {"Timer",
     {kTop, {0, -70}, {200, 80}},
     NameTurn::Always,
     0,
     &MatchScreenParts::timer,
     &FKManage::Timer},
    {"PlayerName",
     {kTopLeft, {420, -22}, {520, 40}},
     NameTurn::Fight,
     0,
     &MatchScreenParts::plain1,
     &FKManage::Player1NameUI2},
    {"EnemyName",
     {kTopRight, {-420, -22}, {520, 40}},
     NameTurn::Fight,
     0,
     &MatchScreenParts::plain2,
     &FKManage::Player2NameUI2},
    {"PlayerBanner",
     {kCentre, {-500, 20}, {760, 90}},
     NameTurn::Intro,
     56,
     &MatchScreenParts::banner1,
     &FKManage::Player1NameBanner},
    {"EnemyBanner",
     {kCentre, {500, 20}, {760, 90}},
     NameTurn::Intro,
     56,
     &MatchScreenParts::banner2,
     &FKManage::Player2NameBanner},
    {"PlayerNamePlate",
     {kCentre, {-500, 20}, {760, 50}},
     NameTurn::Billing,
     44,
     &MatchScreenParts::plate1,
     &FKManage::Player1NameUI},
    {"EnemyNamePlate",
     {kCentre, {500, 20}, {760, 50}},
     NameTurn::Billing,
     44,
     &MatchScreenParts::plate2,
     &FKManage::Player2NameUI},
};

// The touch buttons: each presses its handler with 1 and releases it with 0; the punch and the
// kick also play a press highlight and are the objects the match manager lights.
struct TouchButton {
  const char* name;
  Vec2 pos;
  const char* method;
  const char* highlight;  // method that plays the press highlight, or null
  gp::GameObject* TouchControlParts::*part;
  ObjRef FKManage::*field;  // where the match manager keeps the button, or null
};
const TouchButton kTouchButtons[] = {
    {"Punch",
     {-420, 300},
     "PunchFunc",
     "PunchAnimTrue",
     &TouchControlParts::punch,
     &FKManage::_Punch},
    {"Kick", {-200, 200}, "KickFunc", "KickAnimTrue", &TouchControlParts::kick, &FKManage::_Kick},
    {"Block", {-420, 100}, "BlockFunc", nullptr, &TouchControlParts::block, nullptr},
    {"Dodge", {-200, 420}, "DodgeFunc", nullptr, &TouchControlParts::dodge, nullptr},
};

}  // namespace

CameraParts BuildCameraRig(Kit& kit, gp::GameObject* rigObject, const CameraLayout& layout) {
  CameraParts c;
  c.rig = rigObject->AddComponent<CameraRig>();
  c.store = kit.At("CamStore", rigObject, layout.storeAt);
  c.pivot = kit.Obj("CameraPivot", c.store);
  kit.Animate(c.pivot, layout.pivotController, "camera_pivot");
  c.camera = kit.Obj("MainCamera", c.pivot);
  c.camera->SetTag("MainCamera");
  c.lens = c.camera->AddComponent<gp::Camera>();
  c.lens->fieldOfView = layout.fieldOfView;
  c.closeUpPosition = c.camera->AddComponent<gp::TweenPosition>();
  c.closeUpPosition->duration = 1.2f;
  c.closeUpPosition->SetEnabled(false);
  c.closeUpRotation = c.camera->AddComponent<gp::TweenRotation>();
  c.closeUpRotation->duration = 1.2f;
  c.closeUpRotation->SetEnabled(false);
  c.rig->GameCamera = c.camera;

  gp::GameObject* poses = kit.Obj("CameraPoses", rigObject);
  // The rig eases the holder's local offset back to zero after a shake, so the pose itself is
  // its parent's.
  gp::GameObject* holderRest = kit.At("HolderRest", poses, layout.holderAt, layout.holderEuler);
  c.holder = kit.Obj("MainCamHolder", holderRest);
  c.rig->MainCamHolder = c.holder;
  for (std::size_t i = 0; i < std::size(kRigPoses); ++i)
    c.*kRigPoses[i].part = kit.At(kRigPoses[i].name, poses, {}, layout.poses[i]);
  if (layout.cameraOnHolder) c.camera->transform().SetParent(&c.holder->transform(), false);
  return c;
}

void ConnectMatchCamera(FKManage& manager, const CameraParts& camera) {
  manager.CameraScript = camera.rig;
  manager.CamStore = camera.store;
  for (const CameraPose& pose : kRigPoses) manager.*pose.field = camera.*pose.part;
}

MatchScreenParts BuildMatchScreens(Kit& kit, gp::GameObject* hud, FKManage& manager) {
  MatchScreenParts s;
  s.game = kit.Widget("GameScreen", hud, kScreen);
  manager.GameScreenUI = s.game;
  s.end = kit.Widget("EndScreen", hud, kScreen, false);
  kit.Label("Result", s.end, {kCentre, {0, 0}, {800, 120}}, "K.O.");
  manager.EndScreenUI = s.end;
  // The knock-out's title lies over everything the fight shows, whichever screen is up.
  gp::Text* title = kit.Label("KnockOut", hud, {kCentre, {0, 120}, {1200, 260}}, "K.O.!", 170);
  title->color = {1.f, 0.84f, 0.18f, 1.f};
  s.knockOut = hud->AddComponent<KnockOutBanner>();
  s.knockOut->banner = &title->gameObject();
  for (const HudBar& bar : kHudBars)
    manager.*bar.field = s.*bar.part = kit.Bar(bar.name, s.game, bar.at);
  for (const HudFill& fill : kHudFills)
    manager.*fill.field = s.*fill.part = kit.Picture(fill.name, s.game, fill.at, fill.sprite);
  // The turns follow the manager's own clock: its plates are written `nameTimer` seconds in,
  // and the round starts `WaitTimer` seconds in.
  const float billing = manager.nameTimer, bell = manager.WaitTimer;
  const auto group = [&](const char* name, float from, float until) {
    gp::GameObject* g = kit.Widget(name, s.game, kScreen);
    auto* turn = g->AddComponent<ShownBetween>();
    turn->from = from;
    turn->until = until;
    return g;
  };
  // One dark band under the line of the names and "VS", so they read over any picture; it is
  // built first, to be drawn under them, and comes and goes with "VS".
  gp::Image* band = kit.Picture("IntroPlate", s.game, {kCentre, {0, 20}, {1800, 120}}, "");
  band->color = {0.03f, 0.03f, 0.06f, 0.f};
  auto* plate = band->gameObject().AddComponent<TextPlate>();
  gp::GameObject* parents[] = {s.game, group("Banners", 0.f, billing),
                               group("Billing", billing, bell), group("Names", bell, -1.f)};
  gp::GameObject* versus = group("Versus", 0.f, bell);
  plate->text = kit.Label("VS", versus, {kCentre, {0, 20}, {200, 90}}, "VS", 56);
  for (const HudText& text : kHudTexts)
    manager.*text.field = s.*text.part = kit.Label(text.name, parents[static_cast<int>(text.turn)],
                                                   text.at, "", text.fontSize);
  return s;
}

TouchControlParts BuildTouchControls(Kit& kit, gp::GameObject* hud, FKManage& manager,
                                     ControllerPtr pressController) {
  TouchControlParts t;
  t.root = kit.Widget("Controls", hud, kScreen, false);
  manager.MobileControlOBJ = t.root;
  t.placeholder = kit.Widget("ControlsPlaceholder", hud, kScreen);
  t.keyboardHelp = kit.Widget("KeyboardHelp", hud, {kBottom, {0, 60}, {900, 60}}, false);
  t.keyboardHelp->AddComponent<gp::Text>("W A S D to move, J to punch, K to kick");
  manager.ControlSchemeOBJ = t.keyboardHelp;

  const Vec2 stickAt{300, 260};
  gp::GameObject* stickArea =
      kit.Widget("JoystickArea", t.root, {kBottomLeft, {480, 320}, {960, 640}});
  auto* areaImage = stickArea->AddComponent<gp::Image>();
  areaImage->color = {1, 1, 1, 0};  // invisible, but it catches the touch
  auto* trigger = stickArea->AddComponent<gp::EventTrigger>();
  auto* stick = t.stick = stickArea->AddComponent<LeftAndroidController>();
  gp::GameObject* base = kit.Widget("JoystickBase", t.root, {kBottomLeft, stickAt, {260, 260}});
  base->AddComponent<gp::Image>()->raycastTarget = false;
  gp::GameObject* knob = kit.Widget("JoystickKnob", t.root, {kBottomLeft, stickAt, {120, 120}});
  knob->AddComponent<gp::Image>()->raycastTarget = false;
  stick->JoyStickBackground = base;
  stick->JoyStick = knob;
  stick->JoyStickB = kit.Widget("JoystickBaseRest", t.root, {kBottomLeft, stickAt, {10, 10}});
  stick->joys = kit.Widget("JoystickKnobRest", t.root, {kBottomLeft, stickAt, {10, 10}});
  stick->MaxStickDistance = 110.f;
  stick->JoyStickBackgroundScaleFactor = 1.f;
  stick->JoyStickScaleFactor = 1.f;
  // The stick's handlers take the pointer's data, which no method by name can carry.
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

  for (const TouchButton& b : kTouchButtons) {
    gp::GameObject* o = kit.Widget(b.name, t.root, {kBottomRight, b.pos, {180, 180}});
    o->AddComponent<gp::Image>()->sprite = std::string("button_") + b.name;
    kit.OnPointer(o, gp::EventTriggerType::PointerDown, &manager, b.method, 1);
    if (b.highlight) kit.OnPointer(o, gp::EventTriggerType::PointerDown, &manager, b.highlight);
    kit.OnPointer(o, gp::EventTriggerType::PointerUp, &manager, b.method, 0);
    if (b.highlight) kit.Animate(o, pressController, "button_press")->SetEnabled(false);
    t.*b.part = o;
    if (b.field) manager.*b.field = o;
  }
  return t;
}

}  // namespace grapplore::kit
