/*
 * Gathers what can be seen of a match before its bell into one JSON object, reading the state and
 * changing none of it. PreFightState finds the live components by scanning the engine or through
 * the managers' instances, and adds prices, coins and combos from the store. The name of the
 * entrance now playing decides which cut-scene manager supplies the camera and fade details. Parts
 * whose source is absent become null or are left out, so a reader must allow for both.
 */
#include "app/dump_prefight.h"

#include "common/keys.h"
#include "common/scene_paths.h"
#include "match/all_cut_scene_manager.h"
#include "match/cut_scene_manager.h"
#include "match/fight.h"
#include "match/second_cut_manager.h"
#include "match/third_cut_manager.h"
#include "platform/engine/engine.h"
#include "progress/combos_selection.h"
#include "progress/objective_panel.h"

namespace grapplore {
namespace {

using Json = nlohmann::ordered_json;

// Indexed by Fight's Counter, so the order here must match its values: 0 is dance, 1 car and 2
// run.
constexpr const char* kStyleNames[3] = {"dance", "car", "run"};

// Scans all components and returns the first one not destroyed that is a T or derives from it, or
// null. The engine keeps ownership, so the pointer is for use within this dump.
template <class T>
T* Any(gp::Engine& engine) {
  for (gp::Component* c : engine.allComponents())
    if (auto* t = dynamic_cast<T*>(c); t && !t->isDestroyed()) return t;
  return nullptr;
}

bool StepShown(gp::Engine& engine, std::string_view path) {
  return engine.Find(path) != nullptr;
}

// The first match wins, so the order is the rule: once the gameplay object is found the answer is
// "ring", whatever earlier panels are still found.
std::string Step(gp::Engine& engine, const AllCutSceneManager* entrances) {
  if (StepShown(engine, paths::kGameplay)) return "ring";
  if (entrances && !entrances->Playing().empty()) return "entrance";
  if (StepShown(engine, paths::kObjectiveOk)) return "objective";
  if (StepShown(engine, paths::kStyles[0])) return "styles";
  if (StepShown(engine, paths::kLetsFight)) return "lets-fight";
  if (StepShown(engine, paths::kEntrancesStep)) return "line-up";
  return "none";
}

Json EntranceStep(const EntranceCut& cut) {
  return Json{{"cameraPose", cut.counter},
              {"fades", cut.count},
              {"fade", cut.fade && cut.fade->activeSelf()}};
}

}  // namespace

Json PreFightState(gp::Engine& engine) {
  auto* objective = Any<ObjectivePanel>(engine);
  Fight* fight = Any<Fight>(engine);
  if (!objective && !fight) return nullptr;
  gp::Store& s = engine.Prefs();
  AllCutSceneManager* entrances = AllCutSceneManager::all_Instance.Get();
  Json out = Json::object();
  out["step"] = Step(engine, entrances);
  if (objective) {
    out["objective"] = objective->textToWrite;
    // Strictly greater: a text of size 20 counts as typed at 21, not at 20.
    out["objectiveTyped"] =
        objective->charactersToShow > static_cast<int>(objective->textToWrite.size());
  }
  if (fight) {
    const int counter = fight->Counter;
    // A counter outside 0 to 2 gives null instead of reading past the names.
    out["style"] = counter >= 0 && counter < 3 ? Json(kStyleNames[counter]) : Json(nullptr);
  }
  out["entry"] = keys::Entry.Get(s);
  out["prices"] = Json{{"DanceCar", keys::DanceCar.Get(s)}, {"PlayerRun", keys::PlayerRun.Get(s)}};
  out["coins"] = keys::Coin.Get(s);
  if (auto* loadout = Any<CombosSelection>(engine)) out["loadout"] = loadout->Loadout();
  out["stored"] = Json{{"ComboCount", keys::ComboCount.Get(s)},
                       {"combo1", keys::combo1.Get(s)},
                       {"combo2", keys::combo2.Get(s)},
                       {"combo3", keys::combo3.Get(s)}};

  const std::string playing = entrances ? entrances->Playing() : "";
  out["entrance"] = playing;
  // Stays null when no entrance plays, or when the manager for the one playing is not found.
  Json step = nullptr;
  if (playing == "dance") {
    if (auto* m = Any<SecondCutManager>(engine)) step = EntranceStep(*m);
  } else if (playing == "car") {
    if (auto* m = Any<CutSceneManager>(engine)) step = EntranceStep(*m);
  } else if (playing == "run") {
    if (ThirdCutManager* m = ThirdCutManager::t_Instance.Get()) {
      step = Json{{"stage", m->Stage()}};
      // Merges the shared camera and fade fields in after "stage", which therefore comes first in
      // the ordered object.
      step.update(EntranceStep(*m));
    }
  }
  out["entranceStep"] = std::move(step);
  out["letsFightAt"] = fight ? Json(fight->letsFightAt) : Json(nullptr);
  out["handedOverAt"] = entrances ? Json(entrances->handedOverAt) : Json(nullptr);
  out["bellAt"] = fight ? Json(fight->bellAt) : Json(nullptr);

  Json tags = Json::object();
  // A tag that no object carries is left out; if several objects carry the same one, the last in
  // the engine's order is kept.
  for (gp::GameObject* o : engine.AllObjects())
    for (const char* tag : {"P1", "P2", "E1", "E2"})
      if (o->tag() == tag) tags[tag] = o->Path();
  out["tags"] = std::move(tags);
  return out;
}

}  // namespace grapplore
