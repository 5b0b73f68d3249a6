#include "scenes/gameplay_weapons.h"

#include <array>
#include <string>

#include "match/defend_pulse.h"
#include "match/fk_manage.h"
#include "moves/chair_table_attack_manager.h"
#include "moves/chair_target.h"
#include "moves/combo_manager.h"
#include "moves/defends.h"
#include "moves/entery.h"
#include "moves/hammer_manager.h"
#include "moves/level_manager.h"
#include "moves/on_combo_enemy.h"
#include "moves/weapon_offer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace grapplore {
namespace {

using gp::Vec3;

// The furniture stands on the floor outside the ring, past the exit points.
struct FurnitureRow {
  const char* name;
  const char* tag;
  Vec3 at;  // on the floor, under the middle of its box
  float yaw;
  Vec3 size;
  gp::DrawShape shape;  // how it is drawn, standing and thrown
  gp::DrawMaterial material;
};
const std::array<FurnitureRow, 3> kFurniture = {{
    {"Chair",
     "Chair",
     {-4.6f, 0.f, -1.2f},
     90.f,
     {0.45f, 0.9f, 0.45f},
     gp::DrawShape::Chair,
     gp::DrawMaterial::Steel},
    {"Table",
     "Table",
     {-4.6f, 0.f, 1.2f},
     90.f,
     {0.9f, 0.75f, 0.6f},
     gp::DrawShape::Table,
     gp::DrawMaterial::Wood},
    {"Stair",
     "Stair",
     {4.75f, 0.f, -2.0f},
     -90.f,
     {0.9f, 0.6f, 0.9f},
     gp::DrawShape::Stairs,
     gp::DrawMaterial::Padding},
}};

// An exit point lies along each side on the apron's edge, past the ropes: only a fighter who has
// left the ring touches it. Its target is a step inside the ropes.
struct ExitRow {
  const char* name;
  Vec3 dir;  // outwards
};
const std::array<ExitRow, 4> kExits = {{
    {"ExitSouth", {0, 0, -1}},
    {"ExitNorth", {0, 0, 1}},
    {"ExitWest", {-1, 0, 0}},
    {"ExitEast", {1, 0, 0}},
}};
constexpr float kExitOutside = 1.2f;  // past the ring's edge, at the apron's rim
constexpr float kExitHeight = 0.6f;  // above the mat: a fighter's legs touch it, a throw flies over
constexpr float kTargetInside = 1.6f;  // from the edge

gp::GameObject* Prop(kit::Kit& b, const char* name, const char* tag, gp::GameObject* parent,
                     Vec3 size, bool body, bool active, gp::DrawShape shape = gp::DrawShape::Box,
                     gp::DrawMaterial material = gp::DrawMaterial::Plain) {
  gp::GameObject* o = b.Obj(name, parent, active);
  if (tag) o->SetTag(tag);
  o->AddComponent<gp::BoxCollider>()->SetSize(size);
  b.Draw(o, gp::DrawRole::Prop, shape, material)->Fills(size);
  if (body) {
    auto* rb = o->AddComponent<gp::Rigidbody>();
    rb->SetMass(1.f);
    rb->SetUseGravity(false);  // a throw flies straight at its target; the hit lets it fall
  }
  return o;
}

}  // namespace

MovesParts BuildMatchMoves(kit::Kit& b, const MovesSetup& s) {
  MovesParts out;
  ComboManager* cm = s.combos;

  // ---- the move controllers and sounds
  cm->hammerAttack = b.Controller("HammerAttack");
  cm->hammerAttackRev = b.Controller("HammerAttackRev");
  cm->chairTableAttack = b.Controller("ChairTableAttack");
  cm->chairTableAttackRev = b.Controller("ChairTableAttackRev");
  cm->entry = b.Controller("Entry");
  cm->entryRev = b.Controller("EntryRev");
  cm->hammerPain = b.Clip("hammer_pain", 0.6f);
  cm->chairTableAttackSound = b.Clip("furniture_smash", 0.9f);
  cm->pickSound = b.Clip("pick_up", 0.4f);
  cm->_throwSound = b.Clip("body_fall", 0.8f);

  // ---- the furniture at ringside, its flying copies and the broken ones
  gp::GameObject* ringside = b.Obj("Ringside", s.arena);
  gp::GameObject* templates = b.Obj("FurnitureTemplates", s.arena, false);
  gp::GameObject* standing[3] = {};
  gp::GameObject* flying[3] = {};
  for (std::size_t i = 0; i < kFurniture.size(); ++i) {
    const FurnitureRow& f = kFurniture[i];
    standing[i] = b.At(f.name, ringside, f.at + Vec3{0, f.size.y * 0.5f, 0}, {0, f.yaw, 0});
    standing[i]->AddComponent<gp::BoxCollider>()->SetSize(f.size);
    b.Draw(standing[i], gp::DrawRole::Prop, f.shape, f.material)->Fills(f.size);
    flying[i] = Prop(b, (std::string("Flying") + f.name).c_str(), f.tag, templates, f.size, true,
                     false, f.shape, f.material);
    cm->groundWeapons.emplace_back(standing[i]);
  }
  out.chair = standing[0], out.table = standing[1], out.stair = standing[2];
  out.flyingChair = flying[0], out.flyingTable = flying[1], out.flyingStair = flying[2];
  out.brokenChair = Prop(b, "BrokenChair", nullptr, templates, {0.5f, 0.2f, 0.5f}, true, false);
  out.brokenTable = Prop(b, "BrokenTable", nullptr, templates, {0.9f, 0.2f, 0.6f}, true, false);
  // What breaks where the throw hit drops from there onto the mat or the floor.
  for (gp::GameObject* broken : {out.brokenChair, out.brokenTable})
    broken->GetComponent<gp::Rigidbody>()->SetUseGravity(true);
  for (gp::GameObject* broken : {out.brokenChair, out.brokenTable})
    for (int piece = 0; piece < 3; ++piece)
      b.At("Piece" + std::to_string(piece), broken,
           {0.2f * static_cast<float>(piece - 1), 0.f, 0.1f * static_cast<float>(piece)},
           {0, 35.f * static_cast<float>(piece), 20.f});

  // ---- the exit points
  gp::GameObject* exits = b.Obj("ExitPoints", s.arena);
  const float side = 2.f * s.ringHalf;
  for (const ExitRow& row : kExits) {
    const Vec3 at =
        row.dir * (s.ringHalf + kExitOutside) + Vec3{0, s.matHeight + kExitHeight / 2, 0};
    gp::GameObject* exit = b.At(row.name, exits, at);
    const bool alongX = row.dir.z != 0.f;
    const Vec3 size = alongX ? Vec3{side, kExitHeight, 0.2f} : Vec3{0.2f, kExitHeight, side};
    // A volume only a fighter's legs feel: nothing shows of it.
    exit->AddComponent<gp::BoxCollider>()->SetSize(size);
    auto* e = exit->AddComponent<Entery>();
    e->target = b.At(std::string(row.name) + "Target", exits,
                     row.dir * (s.ringHalf - kTargetInside) + Vec3{0, s.matHeight, 0});
    out.exits.push_back(e);
  }

  // ---- every combo actor's parts of the moves
  for (const ObjList* side : {&s.roster->comboPlayers, &s.roster->comboEnemy}) {
    for (const ObjRef& ref : *side) {
      gp::GameObject* actor = ref.Get();
      if (!actor) continue;
      auto* hammer = actor->AddComponent<HammerManager>();
      hammer->hammer = b.At("Hammer", actor, {0.3f, 1.1f, 0.4f}, {0, 0, 90.f});
      auto* combo = actor->GetComponent<OnComboEnemy>();
      hammer->vfxPoint = combo && combo->comboVFXPoint ? combo->comboVFXPoint.Get() : actor;
      auto* marks = actor->AddComponent<ChairTarget>();
      marks->chairTarget = b.At("ChairTarget", actor, {0, 1.2f, 0});
      // The furniture attack is filmed from beside the victim, as the fight is.
      marks->cameraTarget = b.At("CameraTarget", actor, {0, 1.2f, 0}, {0, -90.f, 0});
      auto* thrower = actor->AddComponent<ChairTableAttackManager>();
      thrower->Chair2 = out.chair;
      thrower->Table2 = out.table;
      thrower->Stair2 = out.stair;
      thrower->throwingObjChairTemplate = out.flyingChair;
      thrower->throwingObjTableTemplate = out.flyingTable;
      thrower->throwingObjStairTemplate = out.flyingStair;
      thrower->brokerChair = out.brokenChair;
      thrower->iRonStandBrokable = out.brokenTable;
    }
  }

  // ---- the weapon controls, shown by the offer
  gp::GameObject* offerObj = b.Obj("WeaponOffer");
  out.offer = offerObj->AddComponent<WeaponOffer>();
  out.offer->manager = s.manager;
  out.hammerButton = &b.Button("Hammer", s.controls, {kit::kBottomRight, {-640, 420}, {170, 170}},
                               "button_hammer", cm, "HammerAttack", std::string("Player"))
                          ->gameObject();
  out.furnitureButton =
      &b.Button("Furniture", s.controls, {kit::kBottomRight, {-860, 200}, {170, 170}},
                "button_furniture", cm, "ChairTableAttack", std::string("Player"))
           ->gameObject();
  // The weapons keep their places, greyed until they are offered: the hammer over the combo
  // button, the furniture beside it, low where they hide the least of the ring and stay clear
  // of the names the entrance shows.
  for (gp::GameObject* button : {out.hammerButton, out.furnitureButton})
    button->GetComponent<gp::Button>()->interactable = false;
  cm->hammerAttackButton = out.hammerButton;
  out.offer->hammerButton = out.hammerButton;
  out.offer->furnitureButton = out.furnitureButton;

  // ---- the defend window: the bar with its target mark and sweeping marker, the control that
  // shows with the marker, and the hint
  gp::GameObject* defendObj = b.Obj("Defends");
  out.defends = defendObj->AddComponent<Defends>();
  out.defends->pickSound = b.Clip("defend_freeze", 0.5f);
  out.defends->throwSound = b.Clip("defend_resume", 0.6f);
  gp::GameObject* bar = b.Widget("DefendBar", s.hud, {kit::kTop, {0, -360}, {800, 40}});
  // A glow behind the bar, first under it so the bar draws over it.
  gp::Image* glow = b.Picture("Glow", bar, {kit::kCentre, {0, 0}, {880, 96}}, "", false, false);
  glow->color = {1.f, 0.85f, 0.2f, 0.f};
  gp::Slider* target = b.Bar("Target", bar, {kit::kCentre, {0, 0}, {800, 40}});
  gp::Slider* marker = b.Bar("Marker", bar, {kit::kCentre, {0, 0}, {800, 40}});
  for (gp::Slider* slider : {target, marker}) {
    slider->SetRange(0.f, 1.f);
    slider->SetValueWithoutNotify(0.f);
    slider->gameObject().SetActive(false);
  }
  out.defendTarget = &target->gameObject();
  out.defendMarker = &marker->gameObject();
  out.defendButton = &b.Button("Defend", out.defendMarker, {kit::kBottom, {0, -180}, {260, 260}},
                               "button_defend", out.defends, "OnDefendClick")
                          ->gameObject();
  out.defendHint = &b.Label("DefendHint", bar, {kit::kBottom, {0, -60}, {900, 60}},
                            "Tap DEFEND when the marker is on the target", 36)
                        ->gameObject();
  out.defendHint->SetActive(false);
  auto* pulse = bar->AddComponent<DefendPulse>();
  pulse->glow = &glow->gameObject();
  pulse->button = out.defendButton;
  pulse->cue = b.Clip("defend_now_chime", 0.3f);
  out.defends->sliderOne = out.defendTarget;
  out.defends->sliderTwo = out.defendMarker;
  out.defends->hint = out.defendHint;
  return out;
}

}  // namespace grapplore
