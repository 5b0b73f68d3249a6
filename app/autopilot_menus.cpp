/*
 * Walks the menu scenes towards a match by choosing one widget per look from the active scene and
 * the stored progress, then tapping it. The choice is made afresh at each look, so no script of
 * steps is kept and a tap that changed nothing is simply tried again. A tap takes two frames, Down
 * on one and Up on the next, and the flags that describe a visit are cleared on each scene load.
 */
#include "app/autopilot_menus.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "common/keys.h"
#include "common/menu_paths.h"
#include "common/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "progress/character_selection.h"
#include "progress/levels.h"

namespace grapplore {

namespace mp = menu_paths;

namespace {

bool PathShown(gp::Engine& e, std::string_view path) {
  gp::GameObject* o = e.Find(path);
  return o && o->activeInHierarchy();
}

// A scene added here also needs a branch in NextTap, or every look at it ends in the warning about
// nothing to tap.
bool IsMenu(std::string_view scene) {
  return scene == scene_names::MainMenu || scene == scene_names::CharacterSelection ||
         scene == scene_names::LevelSelection || scene == scene_names::ModesSelection;
}

}  // namespace

int MenuPilot::ChooseWrestler(gp::Engine& e, bool buy) {
  gp::Store& s = e.Prefs();
  if (buy) {
    const WrestlerPrice* cheapest = nullptr;
    for (const WrestlerPrice& w : kWrestlerPrices) {
      if (IsWrestlerOwned(s, w.index)) continue;
      const int price = w.key.Get(s);
      // The strict comparison keeps the first of equal prices: with 300, 200 and 200 affordable,
      // the second entry wins.
      if (CanAfford(s, price) && (!cheapest || price < cheapest->key.Get(s))) cheapest = &w;
    }
    if (cheapest) return cheapest->index;
  }
  const int own = keys::PlayerID.Get(s);
  // The stored choice may name a wrestler that is not owned, in which case index 0 is used.
  return IsWrestlerOwned(s, own) ? own : 0;
}

int MenuPilot::ChooseLevel(gp::Engine& e) {
  // Keeps the level within the ladder: a stored 0 gives level 1, and a value past the end gives
  // the last level.
  return std::clamp(keys::E_UnlockLevel.Get(e.Prefs()), 1, values::LadderLevels);
}

std::string MenuPilot::NextTap(gp::Engine& e) {
  const std::string& scene = e.activeSceneName();
  if (scene == scene_names::MainMenu) return std::string(mp::kMenuPlay);
  if (scene == scene_names::ModesSelection) return std::string(mp::kModesEasy);
  if (scene == scene_names::CharacterSelection) {
    CharacterSelection* cs = CharacterSelection::instance.Get();
    if (!cs) return {};
    if (PathShown(e, mp::kNotEnoughCash)) {
      refused_ = true;
      return std::string(mp::kNotEnoughCashClose);
    }
    // One purchase a visit: the wrestler just bought is the one taken into the match.
    const int want = bought_ ? cs->Counter : ChooseWrestler(e, settings_.buyWrestlers && !refused_);
    // Picking and confirming are separate looks: the portrait is tapped until the screen's counter
    // matches, and only then are the buy and next buttons considered.
    if (cs->Counter != want) return std::string(mp::kPortraits[static_cast<std::size_t>(want)]);
    if (PathShown(e, mp::kCharacterBuy)) {
      bought_ = true;
      return std::string(mp::kCharacterBuy);
    }
    if (PathShown(e, mp::kCharacterNext)) return std::string(mp::kCharacterNext);
    return {};
  }
  if (scene == scene_names::LevelSelection) {
    const int level = ChooseLevel(e);
    // The stored level number counts from 0 while the pilot's counts from 1, so level 5 is
    // selected once 4 is stored. Until then, or while Play is hidden, the level's own button is
    // tapped.
    if (keys::E_LevelNumber.Get(e.Prefs()) != level - 1 || !PathShown(e, mp::kLevelPlay))
      return mp::LevelButtonPath(level);
    return std::string(mp::kLevelPlay);
  }
  return {};
}

void MenuPilot::Tap(gp::Engine& e, gp::GameObject& widget) {
  auto rect = gp::CanvasRectOf(widget);
  if (!rect) return;
  pressedAt_ = rect->Center();
  e.GetSystem<gp::Input>().PushPointer(gp::PointerPhase::Down, pressedAt_);
  // Set only after a Down was really sent, so a widget without a rectangle causes no stray Up on
  // the next frame.
  pressed_ = true;
}

bool MenuPilot::BeforeFrame(gp::Engine& e) {
  if (e.sceneLoadCount() != sceneLoads_) {
    sceneLoads_ = e.sceneLoadCount();
    pressed_ = false;
    refused_ = false;
    bought_ = false;
    // The first tap waits a full look after a load, giving the new screen time to appear.
    nextLook_ = e.Time().unscaledTime() + settings_.lookSeconds;
  }
  if (!IsMenu(e.activeSceneName())) return false;
  // Checked before the look timer, otherwise the finger would stay down for the whole interval.
  if (pressed_) {
    // Released on the frame after the press: a tap, not a hold.
    e.GetSystem<gp::Input>().PushPointer(gp::PointerPhase::Up, pressedAt_);
    pressed_ = false;
    return true;
  }
  const double now = e.Time().unscaledTime();
  // Waiting still claims the frame, which keeps the match logic away from menu scenes.
  if (now < nextLook_) return true;
  nextLook_ = now + settings_.lookSeconds;
  const std::string path = NextTap(e);
  gp::GameObject* widget = path.empty() ? nullptr : e.Find(path);
  if (!widget || !widget->activeInHierarchy()) {
    spdlog::warn("autopilot: nothing to tap on \"{}\"", e.activeSceneName());
    return true;
  }
  spdlog::info("autopilot: tap {}", path);
  Tap(e, *widget);
  return true;
}

}  // namespace grapplore
