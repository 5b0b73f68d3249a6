/*
 * Stages the run-in entrance in two halves, each with its own models and camera. Start opens with
 * the player's side through YouEntry; EnemyEntry later hides that side, shows the opponents and
 * switches from _Camera to _camera2. Both read the cast from the preferences anew, so the stored
 * choice must be in place before either runs. WaitForPlay passes control to AllCutSceneManager.
 */
#include "match/third_cut_manager.h"

#include "common/keys.h"
#include "match/all_cut_scene_manager.h"

namespace grapplore {

namespace {

constexpr float kRunInMoveSeconds = 3.f;

// The first three poses keep the camera's turn and only slide (and zoom) it.
const EntrancePoses kPlayerPoses = {{
    {{0.725f, 2.869f, 8.967f}, {11.002f, -179.1f, 3.14f}, 50.f, Held::Turn},
    {{0.725f, 2.869f, 8.967f}, {11.002f, -179.1f, 3.14f}, 50.f, Held::Turn},
    {{0.725f, 2.869f, 8.967f}, {11.002f, -179.1f, 3.14f}, 40.f, Held::Turn},
    {{-0.037f, 2.215f, 6.75f}, {5.599f, -169.8f, 2.489f}, 60.f},
    {{5.82f, 3.09f, -0.78f}, {10.34f, -85.7f, -1.77f}, 50.f},
    {{5.22f, 3.25f, 6.13f}, {10.34f, -1.33f, 6.13f}, 50.f},
}};

// The last three poses equal those in kPlayerPoses, so a change to the common ending has to be
// made in both tables.
const EntrancePoses kOpponentPoses = {{
    {{-0.323f, -1.71f, -9.9314f}, {0.0001f, 0.998f, -0.0179f}, 50.f},
    {{2.76f, 3.06f, -7.46f}, {10.34f, -29.299f, -4.77f}, 50.f},
    {{-4.66f, 3.07f, -7.46f}, {10.34f, 50.7f, -2.603f}, 40.f},
    {{-0.037f, 2.215f, 6.75f}, {5.599f, -169.8f, 2.489f}, 60.f},
    {{5.82f, 3.09f, -0.78f}, {10.34f, -85.7f, -1.77f}, 50.f},
    {{5.22f, 3.25f, 6.13f}, {10.34f, -1.33f, 6.13f}, 50.f},
}};

// As a child of the model, the camera is carried along by its run. If either is missing, the
// camera keeps its present parent.
void Ride(gp::GameObject* camera, gp::GameObject* model) {
  if (camera && model) camera->transform().SetParent(&model->transform(), false);
}

}  // namespace

// The entry and camera methods are registered from this class, so calls by name reach the run-in's
// versions rather than EntranceCut's.
void ThirdCutManager::Reflect(gp::ClassInfo& c) {
  c.Method("YouEntry", &ThirdCutManager::YouEntry)
      .Method("EnemyEntry", &ThirdCutManager::EnemyEntry)
      .Method("CameraMovementManagerPlayer", &ThirdCutManager::CameraMovementManagerPlayer)
      .Method("CameraMovementManagerEnemy", &ThirdCutManager::CameraMovementManagerEnemy)
      .Method("Fade", &ThirdCutManager::Fade)
      .Method("WaitingforCall", &ThirdCutManager::WaitingforCall)
      .Method("Wait", &ThirdCutManager::Wait)
      .Method("WaitForPlay", &ThirdCutManager::WaitForPlay);
  ReflectFields<ThirdCutManager>(c);
  c.Computed<ThirdCutManager>("stage", [](const ThirdCutManager& m) { return m.Stage(); });
}

const EntrancePoses& ThirdCutManager::Poses() const {
  return kPlayerPoses;
}

// Covers both sides' whole lists, hidden models included, so whichever model is shown later has
// its animator in the same state.
void ThirdCutManager::EnableAnimators(bool on) {
  for (const ObjList* list : {&Player, &Enemy})
    for (const ObjRef& m : *list)
      if (gp::Animator* a = AnimatorOf(m.Get())) a->SetEnabled(on);
}

void ThirdCutManager::Awake() {
  // The wrestlers stand still for a moment, so nobody is seen mid-stride as the entrance opens.
  EnableAnimators(false);
}

void ThirdCutManager::Start() {
  if (!t_Instance) t_Instance = this;
  TakeCameraTargets(_camera2.Get());
  SetActive(fade.Get(), false);
  SetActive(_Camera.Get(), true);
  SetActive(_camera2.Get(), false);
  // Awake has switched the animators off, and they stay off while YouEntry places the models; this
  // call turns them on 0.1 seconds later.
  Invoke("WaitingforCall", 0.1f);
  YouEntry();
}

void ThirdCutManager::WaitingforCall() {
  EnableAnimators(true);
}

// Everyone is hidden first, so only the chosen models end up visible. The tag and the camera go to
// the lead only if its model was found.
void ThirdCutManager::YouEntry() {
  const EntranceCast cast = EntranceCast::FromStore(Prefs());
  HideAll(Player);
  if (gp::GameObject* lead = ShowModelAt(Player, cast.player, PP2.Get())) {
    lead->SetTag("P1");
    Ride(_Camera.Get(), lead);
  }
  SetActive(_Camera.Get(), true);
  SetActive(_camera2.Get(), false);
  // A negative index means there is no partner, and PP1 then stays unused.
  if (cast.partner >= 0)
    if (gp::GameObject* partner = At(Player, cast.partner)) {
      partner->SetTag("P2");
      ShowModelAt(Player, cast.partner, PP1.Get());
    }
  HideAll(Enemy);
}

// Opponents are looked up by name, where the player's side uses list indices. The flag set here is
// not cleared again, so Stage() reports "opponents" from now on.
void ThirdCutManager::EnemyEntry() {
  TakeCameraTargets(_Camera.Get());
  opponentsRunning_ = true;
  const EntranceCast cast = EntranceCast::FromStore(Prefs());
  HideAll(Enemy);
  if (gp::GameObject* lead = ShowModelNamed(Enemy, cast.opponent, EP2.Get())) {
    lead->SetTag("E1");
    Ride(_camera2.Get(), lead);
  }
  SetActive(_Camera.Get(), false);
  SetActive(_camera2.Get(), true);
  // An empty name means a single opponent, and only the lead is shown.
  if (!cast.secondOpponent.empty())
    if (gp::GameObject* second = ShowModelNamed(Enemy, cast.secondOpponent, EP1.Get()))
      second->SetTag("E2");
  HideAll(Player);
}

void ThirdCutManager::CameraMovementManagerPlayer() {
  MoveCamera(_Camera.Get(), kPlayerPoses, kRunInMoveSeconds);
}

void ThirdCutManager::CameraMovementManagerEnemy() {
  MoveCamera(_camera2.Get(), kOpponentPoses, kRunInMoveSeconds);
}

void ThirdCutManager::WaitForPlay() {
  if (AllCutSceneManager* all = AllCutSceneManager::all_Instance.Get()) all->GamePlay_RunCut();
}

}  // namespace grapplore
