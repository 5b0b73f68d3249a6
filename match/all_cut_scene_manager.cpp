/*
 * Chooses one entrance from the saved Entry setting, keeps the gameplay root off while it runs,
 * and then switches over to the fight. Awake turns the roots off before it activates the chosen
 * one. Each GamePlay method ends its own entrance and OnSkip ends whichever is running; all four
 * go through HandOver, which also records the time.
 */
#include "match/all_cut_scene_manager.h"

#include "common/keys.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"

namespace grapplore {

namespace {

void EnableSource(gp::GameObject* o, bool on) {
  if (!o) return;
  for (gp::AudioSource* source : o->GetComponentsInChildren<gp::AudioSource>(true))
    source->SetEnabled(on);
}

}  // namespace

void AllCutSceneManager::Reflect(gp::ClassInfo& c) {
  c.Method("GamePlay_CarCut", &AllCutSceneManager::GamePlay_CarCut)
      .Method("GamePlay_DanceCut", &AllCutSceneManager::GamePlay_DanceCut)
      .Method("GamePlay_RunCut", &AllCutSceneManager::GamePlay_RunCut)
      .Method("OnSkip", &AllCutSceneManager::OnSkip)
      .Computed<AllCutSceneManager>("playing",
                                    [](const AllCutSceneManager& m) { return m.Playing(); })
      .Field("handedOverAt", &AllCutSceneManager::handedOverAt);
}

void AllCutSceneManager::Awake() {
  if (!all_Instance) all_Instance = this;
  gameObject().SetActive(false);
  for (gp::GameObject* root : {car_PlayerEntry.Get(), run_Entry.Get(), dance_Entry.Get()})
    SetActive(root, false);
  SetActive(gameplay.Get(), false);
  if (auto* source = sound ? sound->GetComponent<gp::AudioSource>() : nullptr)
    source->SetEnabled(false);

  // 1 is the dance, 2 the car and 3 the run; with any other value all three roots stay off.
  const int entry = keys::Entry.Get(Prefs());
  switch (entry) {
    case 1:
      SetActive(dance_Entry.Get(), true);
      break;
    case 2:
      SetActive(car_PlayerEntry.Get(), true);
      break;
    case 3:
      SetActive(run_Entry.Get(), true);
      break;
    default:
      spdlog::warn("entrance: \"Entry\" {} names no entrance; the fight waits for a skip", entry);
      break;
  }
  // The setting is applied to all three roots, not just the chosen one; a saved value other than
  // exactly "On" turns their sources off.
  const bool music = keys::Music.Get(Prefs()) == "On";
  for (gp::GameObject* root : {car_PlayerEntry.Get(), run_Entry.Get(), dance_Entry.Get()})
    EnableSource(root, music);
}

void AllCutSceneManager::HandOver(gp::GameObject* entrance) {
  // Only the first hand-over sets the time, so a skip that comes after the entrance has ended does
  // not move it.
  if (handedOverAt < 0) handedOverAt = Time().time();
  SetActive(gameplay.Get(), true);
  SetActive(entrance, false);
  if (auto* source = sound ? sound->GetComponent<gp::AudioSource>() : nullptr)
    source->SetEnabled(false);
}

void AllCutSceneManager::GamePlay_CarCut() {
  HandOver(car_PlayerEntry.Get());
}

void AllCutSceneManager::GamePlay_DanceCut() {
  HandOver(dance_Entry.Get());
}

void AllCutSceneManager::GamePlay_RunCut() {
  HandOver(run_Entry.Get());
}

void AllCutSceneManager::OnSkip() {
  SetActive(car_PlayerEntry.Get(), false);
  SetActive(run_Entry.Get(), false);
  SetActive(dance_Entry.Get(), false);
  // The three roots are already off, so there is no entrance left to name.
  HandOver(nullptr);
}

std::string AllCutSceneManager::Playing() const {
  const auto on = [](const ObjRef& r) { return r && r->activeSelf(); };
  if (on(dance_Entry)) return "dance";
  if (on(car_PlayerEntry)) return "car";
  if (on(run_Entry)) return "run";
  return "";
}

}  // namespace grapplore
