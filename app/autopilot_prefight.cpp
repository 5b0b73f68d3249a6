/*
 * Takes the match scene from its load to the moment the playable ring is found, one tap at a time.
 * BeforeFrame handles the finger and the pauses, while Next checks the screens in a fixed order
 * and makes at most one tap per look. Progress is read back from the screens and not remembered as
 * steps, so each look continues from what is showing.
 */
#include "app/autopilot_prefight.h"

#include <algorithm>

#include "common/keys.h"
#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "match/fight.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "progress/combos_selection.h"

namespace grapplore {
namespace {

/// A button a finger can use now: shown and interactable.
gp::GameObject* Usable(gp::Engine& engine, std::string_view path) {
  gp::GameObject* o = engine.Find(path);
  if (!o) return nullptr;
  auto* button = o->GetComponent<gp::Button>();
  return button && button->IsInteractable() ? o : nullptr;
}

}  // namespace

// The fallback to style 0 overrides the setting, and a setting of 5 is clamped to 2. In turn mode
// the first match gives 0, then 1, 2 and 0 again; the lower bound covers a call before any match,
// when the count is -1 and the remainder would be negative.
int PreFightPilot::StyleNow() const {
  if (fallbackToDance_) return 0;
  if (settings_.style >= 0) return std::clamp(settings_.style, 0, 2);
  return std::max(matches_, 0) % 3;
}

// A null button or one without a rectangle leaves the finger up, and Next uses that flag to report
// whether a tap took place.
void PreFightPilot::Tap(gp::Engine& engine, gp::GameObject* button) {
  auto rect = button ? gp::CanvasRectOf(*button) : std::nullopt;
  if (!rect) return;
  at_ = rect->Center();
  engine.GetSystem<gp::Input>().PushPointer(gp::PointerPhase::Down, at_);
  fingerDown_ = true;
}

bool PreFightPilot::BeforeFrame(gp::Engine& engine) {
  if (engine.activeSceneName() != scene_names::GamePlay) return false;
  if (engine.sceneLoadCount() != sceneLoads_) {
    sceneLoads_ = engine.sceneLoadCount();
    // Only loads of the match scene get this far, so menus in between do not advance the turn of
    // styles.
    ++matches_;
    entranceSeenAt_ = -1;
    fallbackToDance_ = false;
    inTheRing_ = false;
    nextTapAt_ = 0;
  }
  if (fingerDown_) {
    engine.GetSystem<gp::Input>().PushPointer(gp::PointerPhase::Up, at_);
    fingerDown_ = false;
    // The gap is counted from the lift and not from the press.
    nextTapAt_ = engine.Time().unscaledTime() + settings_.tapGapSeconds;
    return true;
  }
  if (inTheRing_) return false;
  if (engine.Find(paths::kGameplay)) {
    // Remembered for the rest of the scene, so the later screens of a match are never taken for
    // pre-fight ones.
    inTheRing_ = true;
    return false;
  }
  const double now = engine.Time().unscaledTime();
  if (now < nextTapAt_) return true;
  // After a real tap the next time is set when the finger lifts, so only a look without a tap sets
  // it here.
  if (!Next(engine)) nextTapAt_ = now + settings_.tapGapSeconds;
  return true;
}

bool PreFightPilot::Next(gp::Engine& engine) {
  if (gp::GameObject* ok = Usable(engine, paths::kObjectiveOk)) {
    Tap(engine, ok);
    return true;
  }
  // The objective still typing: nothing else to look at.
  if (engine.Find(paths::kObjectiveOk)) return false;
  Fight* fight = engine.FindObjectOfType<Fight>();
  // The first style button being usable is the sign that the style panel is in front.
  if (fight && Usable(engine, paths::kStyles[0])) {
    const int style = StyleNow();
    // One step per look: choose the style, then confirm it if that is possible, else buy it. After
    // a purchase, a later look finds the confirm button usable.
    if (fight->Counter != style) {
      Tap(engine, Usable(engine, paths::kStyles[static_cast<std::size_t>(style)]));
    } else if (gp::GameObject* select = Usable(engine, paths::kStyleSelect)) {
      Tap(engine, select);
    } else if (!CanAfford(engine.Prefs(), fight->PriceOf(style))) {
      // A style it cannot afford, or one not for sale, is given up for the free dance.
      fallbackToDance_ = true;
    } else if (gp::GameObject* buy = Usable(engine, paths::kStyleBuy)) {
      Tap(engine, buy);
    }
    // False when the fallback was just chosen, so the free style is picked up after the usual gap.
    return fingerDown_;
  }
  // The line-up stays up behind the styles, so its way on is taken only when they are not.
  if (gp::GameObject* step = Usable(engine, paths::kEntrancesStep)) {
    Tap(engine, step);
    return true;
  }
  if (gp::GameObject* go = Usable(engine, paths::kLetsFight)) {
    auto* loadout = engine.FindObjectOfType<CombosSelection>();
    const std::vector<std::string> picked =
        loadout ? loadout->Loadout() : std::vector<std::string>{};
    for (int n : settings_.combos) {
      // The loadout is read again at each look, so combos go in one by one. With an empty loadout
      // and a setting of 2, 9, 4, the first look taps Combo2, the next skips 9 and taps Combo4,
      // and the third starts the fight. Three picks are the limit.
      if (n < 1 || n > 5 || picked.size() >= 3) continue;
      const std::string tag = "Combo" + std::to_string(n);
      if (std::find(picked.begin(), picked.end(), tag) != picked.end()) continue;
      if (gp::GameObject* pick =
              Usable(engine, paths::kLoadoutCombos[static_cast<std::size_t>(n - 1)])) {
        Tap(engine, pick);
        return true;
      }
    }
    Tap(engine, go);
    return true;
  }
  for (std::string_view skip : paths::kSkips) {
    gp::GameObject* button = Usable(engine, skip);
    if (!button) continue;
    // This is scaled game time, unlike the tap gaps, so the wait slows down or stops together with
    // the game.
    const double now = engine.Time().time();
    // The count starts at the first look that finds a usable skip button; a negative value means
    // none has been found in this scene.
    if (entranceSeenAt_ < 0) entranceSeenAt_ = now;
    if (settings_.skipAfterSeconds >= 0 && now - entranceSeenAt_ >= settings_.skipAfterSeconds)
      Tap(engine, button);
    return fingerDown_;
  }
  return false;
}

}  // namespace grapplore
