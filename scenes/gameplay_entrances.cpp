// The three entrance sets of "GamePlay": the dance on the stage, the car drive-in and the run-in
// down the aisles. Each plays on its own camera with its own models of the wrestlers, cued by
// path events, and ends in the hand-over to the playable ring.
#include <span>

#include "match/all_cut_scene_manager.h"
#include "match/cut_scene_manager.h"
#include "match/second_cut_manager.h"
#include "match/third_cut_manager.h"
#include "match/thirdrd_cut_scene.h"
#include "match/victory.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/render/camera.h"
#include "platform/tween/path_follower.h"
#include "platform/tween/tween_field_of_view.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "platform/ui/ui.h"
#include "scenes/gameplay_prefight.h"
#include "scenes/match_kit.h"

namespace grapplore {
namespace {

using gp::Vec3;

/// A scene event of an entrance: the manager's method called this many seconds into a path.
struct Cue {
  float at;
  const char* method;
};

// The dance: the player's side dances for the camera, a fade, then the opponents'.
constexpr Cue kDanceCues[] = {{1.0f, "CameraMovementManager"},
                              {3.0f, "CameraMovementManager"},
                              {5.0f, "CameraMovementManager"},
                              {6.5f, "Fade"},
                              {7.5f, "EnemyEntry"},
                              {8.0f, "CameraMovementManager"},
                              {10.0f, "CameraMovementManager"},
                              {12.0f, "CameraMovementManager"},
                              {13.5f, "Fade"}};
// The car: cued from the moment it sets off, half a second in.
constexpr float kCarSetsOff = 0.5f;
constexpr Cue kCarCues[] = {{0.5f, "CameraMovementManager"},
                            {2.5f, "CameraMovementManager"},
                            {4.5f, "CameraMovementManager"},
                            {6.0f, "Fade"},
                            {7.0f, "EnemyEntry"},
                            {7.5f, "CameraMovementManager"},
                            {9.5f, "CameraMovementManager"},
                            {11.5f, "CameraMovementManager"},
                            {13.0f, "Fade"}};
// It drives out of the player's curtain down the aisle and pulls up at the ring's foot, with
// the wrestlers standing in its bed.
constexpr float kCarSpeed = 2.6f;
const Vec3 kCarStart{0.f, 0.3f, -19.f}, kCarStop{0.f, 0.3f, -6.6f};
const Vec3 kCarSize{1.9f, 1.5f, 4.4f};
const Vec3 kCarBed{0.f, 0.55f, -1.2f};

// The run-in aisles run along z to the ring's near (player) and far (opponents) side.
constexpr float kRunSpeed = 2.5f;
constexpr float kAisleStart = 16.f, kStairs = 3.8f;
constexpr float kCameraTurns[] = {13.f, 10.f, 7.f};

/// Waypoints for `cues` along `direction` from `start` at `speed`, each calling its method on
/// `receiver`.
void AddCues(gp::PathFollower& path, Vec3 start, Vec3 direction, float speed,
             std::span<const Cue> cues, gp::GameObject* receiver) {
  path.speed = speed;
  for (std::size_t i = 0; i < cues.size(); ++i) {
    path.AddWaypoint(start + direction * (speed * cues[i].at));
    path.AddEvent(static_cast<int>(i), cues[i].method, {}, receiver);
  }
}

gp::GameObject* EntranceModel(kit::Kit& b, const std::string& name, gp::GameObject* parent) {
  gp::GameObject* m = b.Obj(name, parent, false);
  if (gp::Animator* a = b.Animate(m, "fighter_single")) a->SetApplyRootMotion(false);
  b.Figure(m, name);
  return m;
}

/// The camera of an entrance, its tweens set to its first pose so the cut starts from there.
gp::GameObject* EntranceCamera(kit::Kit& b, const std::string& name, gp::GameObject* parent,
                               Vec3 at, Vec3 euler, float fieldOfView) {
  gp::GameObject* cam = b.At(name, parent, at, euler);
  cam->AddComponent<gp::Camera>()->fieldOfView = fieldOfView;
  auto* pos = cam->AddComponent<gp::TweenPosition>();
  pos->from = pos->to = at;
  pos->SetEnabled(false);
  auto* rot = cam->AddComponent<gp::TweenRotation>();
  rot->from = rot->to = euler;
  rot->SetEnabled(false);
  auto* fov = cam->AddComponent<gp::TweenFieldOfView>();
  fov->from = fov->to = fieldOfView;
  fov->SetEnabled(false);
  return cam;
}

struct Common {
  gp::GameObject* root;
  gp::GameObject* fade;
  ObjList players, enemies;
  gp::GameObject *ep1, *ep2, *pp1, *pp2;
};

/// What every entrance has: the root with its music, the marks, the models, a canvas with the
/// fade and the skip.
Common EntranceBase(kit::Kit& b, gp::GameObject* parent, const std::string& name,
                    AllCutSceneManager* switcher, const PreFightWiring& w, Vec3 playerAt,
                    Vec3 opponentAt, Vec3 sideStep) {
  Common c{};
  c.root = b.Obj(name, parent, false);
  auto* music = c.root->AddComponent<gp::AudioSource>();
  music->clip = b.Clip(name + "_music", 30.f);
  music->loop = true;
  music->bus = gp::AudioBus::Music;
  kit::BuildShowRing(b, c.root, playerAt.y);
  gp::GameObject* marks = b.Obj("Marks", c.root);
  c.pp2 = b.At("PP2", marks, playerAt);
  c.pp1 = b.At("PP1", marks, playerAt - sideStep);
  c.ep2 = b.At("EP2", marks, opponentAt, {0, 180, 0});
  c.ep1 = b.At("EP1", marks, opponentAt + sideStep, {0, 180, 0});
  gp::GameObject* models = b.Obj("Models", c.root);
  for (int i = 0; i < w.playerWrestlers; ++i)
    c.players.emplace_back(EntranceModel(b, "W" + std::to_string(i), models));
  for (const std::string& opponent : w.opponents)
    c.enemies.emplace_back(EntranceModel(b, opponent, models));
  gp::GameObject* canvas = b.Obj("Canvas", c.root);
  canvas->AddComponent<gp::Canvas>()->sortingOrder = 6;
  gp::Image* fade = b.Picture("Fade", canvas, kit::kScreen, "");
  fade->color = {0, 0, 0, 1};
  c.fade = &fade->gameObject();
  c.fade->SetActive(false);
  b.Button("Skip", canvas, {kit::kTopRight, {-140, -70}, {220, 90}}, "button_skip", switcher,
           "OnSkip");
  return c;
}

void Wire(EntranceCut& m, const Common& c, gp::GameObject* camera) {
  m.Player = c.players;
  m.Enemy = c.enemies;
  m.EP1 = c.ep1;
  m.EP2 = c.ep2;
  m.PP1 = c.pp1;
  m.PP2 = c.pp2;
  m.fade = c.fade;
  m._Camera = camera;
}

gp::GameObject* BuildDance(kit::Kit& b, gp::GameObject* parent, AllCutSceneManager* switcher,
                           const PreFightWiring& w) {
  Common c = EntranceBase(b, parent, "DanceEntrance", switcher, w, {-1.f, 0.3f, -1.f},
                          {2.5f, 0.3f, 2.5f}, {1.2f, 0.f, 0.f});
  auto* manager = c.root->AddComponent<SecondCutManager>();
  Wire(*manager, c,
       EntranceCamera(b, "Camera", c.root, {0.725f, 2.869f, 8.967f}, {11.002f, -179.1f, 3.14f},
                      40.f));
  // The opponents' marks walk to the ring while the player's side dances.
  for (gp::GameObject* mark : {c.ep1, c.ep2}) {
    auto* walk = mark->AddComponent<gp::PathFollower>();
    walk->speed = 0.5f;
    walk->orientToPath = true;
    walk->AddWaypoint(mark->transform().position() + Vec3{-1.2f, 0.f, -1.2f});
    walk->SetEnabled(false);
  }
  gp::GameObject* timeline = b.Obj("Timeline", c.root);
  AddCues(*timeline->AddComponent<gp::PathFollower>(), {0, 0, 0}, {1, 0, 0}, 1.f, kDanceCues,
          c.root);
  return c.root;
}

gp::GameObject* BuildCar(kit::Kit& b, gp::GameObject* parent, AllCutSceneManager* switcher,
                         const PreFightWiring& w) {
  Common c = EntranceBase(b, parent, "CarEntrance", switcher, w, {-1.f, 0.3f, -4.f},
                          {1.f, 0.3f, 4.f}, {1.2f, 0.f, 0.f});
  auto* manager = c.root->AddComponent<CutSceneManager>();
  Wire(*manager, c,
       EntranceCamera(b, "Camera", c.root, {0.035f, 4.22f, 9.78f}, {10.34f, 180.f, 4.4f}, 50.f));
  gp::GameObject* car = b.At("Car", c.root, kCarStart);
  b.Draw(car, gp::DrawRole::Prop, gp::DrawShape::Car, gp::DrawMaterial::CarPaint)
      ->Fills(kCarSize, {0, kCarSize.y * 0.5f, 0});
  auto* drive = car->AddComponent<gp::PathFollower>();
  drive->speed = kCarSpeed;
  drive->orientToPath = true;
  drive->AddWaypoint(kCarStop);
  drive->SetEnabled(false);
  manager->car = car;
  // The player's side rides in the bed: their marks and models go where the car goes.
  for (gp::GameObject* mark : {c.pp2, c.pp1}) mark->transform().SetParent(&car->transform(), false);
  c.pp2->transform().SetLocalPosition(kCarBed + Vec3{-0.35f, 0, 0});
  c.pp1->transform().SetLocalPosition(kCarBed + Vec3{0.4f, 0, -0.5f});
  gp::GameObject* riders = b.Obj("Riders", car);
  for (const ObjRef& m : c.players) m->transform().SetParent(&riders->transform(), false);
  // The cues run on their own clock from the moment the car sets off.
  gp::GameObject* timeline = b.Obj("Timeline", c.root);
  AddCues(*timeline->AddComponent<gp::PathFollower>(), {kCarSetsOff, 0, 0}, {1, 0, 0}, 1.f,
          kCarCues, c.root);
  return c.root;
}

gp::GameObject* Volume(kit::Kit& b, const std::string& name, gp::GameObject* parent, Vec3 at,
                       Vec3 size, const char* tag) {
  gp::GameObject* v = b.At(name, parent, at);
  v->SetTag(tag);
  auto* box = v->AddComponent<gp::BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return v;
}

/// A run-in wrestler: it runs from its mark down its aisle to the volume at the foot of the
/// stairs, reacting to the volumes it passes.
void Runner(gp::GameObject* model, float side, float lane, gp::GameObject* lead,
            gp::GameObject* second) {
  auto* body = model->AddComponent<gp::CapsuleCollider>();
  body->SetRadius(0.3f);
  body->SetHeight(1.8f);
  body->SetCenter({0, 0.9f, 0});
  auto* run = model->AddComponent<gp::PathFollower>();
  run->speed = kRunSpeed;
  run->orientToPath = true;
  run->AddWaypoint(Vec3{lane, 0.3f, side * (kAisleStart - 2.f)});
  run->AddWaypoint(Vec3{lane, 0.3f, side * kStairs});
  auto* v = model->AddComponent<Victory>();
  v->entryPoint = lead;
  v->entrSecond = second;
}

gp::GameObject* BuildRunIn(kit::Kit& b, gp::GameObject* parent, AllCutSceneManager* switcher,
                           const PreFightWiring& w) {
  // The player's aisle runs along -z, the opponents' along +z; the partner and the second
  // opponent run a step to the side of their leads.
  Common c = EntranceBase(b, parent, "RunInEntrance", switcher, w, {0.f, 0.3f, -kAisleStart},
                          {0.f, 0.3f, kAisleStart}, {1.f, 0.f, 0.f});
  c.root->AddComponent<ThirdrdCutScene>();
  auto* manager = c.root->AddComponent<ThirdCutManager>();
  // Both cameras ride behind their wrestler's shoulder.
  Wire(*manager, c, EntranceCamera(b, "PlayerCamera", c.root, {0.f, 2.4f, -4.f}, {15, 0, 0}, 50.f));
  manager->_camera2 =
      EntranceCamera(b, "OpponentCamera", c.root, {0.f, 2.4f, -4.f}, {15, 0, 0}, 50.f);

  gp::GameObject* ring = b.Obj("Ring", c.root);
  gp::GameObject* playerSpot = b.At("PlayerEntryPoint", ring, {0.f, 0.3f, -1.5f});
  gp::GameObject* partnerSpot = b.At("PartnerEntryPoint", ring, {-1.5f, 0.3f, -2.2f});
  gp::GameObject* opponentSpot = b.At("OpponentEntryPoint", ring, {0.f, 0.3f, 1.5f}, {0, 180, 0});
  gp::GameObject* secondSpot = b.At("SecondEntryPoint", ring, {1.5f, 0.3f, 2.2f}, {0, 180, 0});
  gp::GameObject* volumes = b.Obj("Volumes", c.root);
  for (float side : {-1.f, 1.f}) {
    const std::string s = side < 0 ? "Player" : "Opponent";
    for (std::size_t i = 0; i < std::size(kCameraTurns); ++i)
      Volume(b, s + "CameraRot" + std::to_string(i + 1), volumes,
             {0.f, 1.f, side * kCameraTurns[i]}, {4.f, 2.f, 0.5f}, "CameraRot");
    Volume(b, s + "Stop", volumes, {0.f, 1.f, side * kStairs}, {4.f, 2.f, 0.6f}, "Stop");
    Volume(b, s + "Victory", volumes, {0.f, 1.f, side * 1.5f}, {1.2f, 2.f, 1.2f}, "Victory");
  }
  for (std::size_t i = 0; i < c.players.size(); ++i)
    Runner(c.players[i].Get(), -1.f, 0.f, playerSpot, partnerSpot);
  for (std::size_t i = 0; i < c.enemies.size(); ++i)
    Runner(c.enemies[i].Get(), 1.f, 0.f, opponentSpot, secondSpot);
  return c.root;
}

}  // namespace

EntranceRoots BuildEntrances(kit::Kit& b, gp::GameObject* parent, AllCutSceneManager* switcher,
                             const PreFightWiring& wiring) {
  EntranceRoots roots;
  roots.dance = BuildDance(b, parent, switcher, wiring);
  roots.car = BuildCar(b, parent, switcher, wiring);
  roots.run = BuildRunIn(b, parent, switcher, wiring);
  return roots;
}

}  // namespace grapplore
