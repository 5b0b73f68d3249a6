/*
 * Builds the level select from the stored unlock count and starts the chosen match. Refresh, run
 * on enabling and after a rewarded unlock, repairs the count and then sets the locks and markers
 * from it. From then on the lock objects are what decides: SelectedLevel asks Unlocked, which
 * looks at the lock and not at the store. A level that passes is stored and NextBtn shown, and
 * Play hands the stored index to WriteLevelChoice for the rest of the match's keys.
 */
#include "progress/levels.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/services/analytics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/level_choice.h"
#include "progress/menu_common.h"
#include "progress/rank_progress.h"

namespace grapplore {

namespace {

constexpr int kLockChild = 2;
constexpr int kMarkerChild = 1;

// Null for a missing object or a child index out of range, so LockOf and MarkerOf can chain
// lookups without checks of their own.
gp::GameObject* ChildOf(gp::GameObject* o, int index) {
  if (!o || index < 0 || index >= o->transform().childCount()) return nullptr;
  return &o->transform().GetChild(index)->gameObject();
}

}  // namespace

void Levels::Reflect(gp::ClassInfo& c) {
  c.Method("SelectedLevel", &Levels::SelectedLevel)
      .Method("Play", &Levels::Play)
      .Method("Back", &Levels::Back)
      .Method("Unlock_Levels_Rewarded", &Levels::Unlock_Levels_Rewarded)
      .Method("Refresh", &Levels::Refresh)
      .Computed<Levels>("unlockedLevels",
                        [](const Levels& l) {
                          // Counted from the locks on screen, so it can differ from the
                          // E_UnlockLevel key when that exceeds the number of buttons.
                          int n = 0;
                          for (int i = 0; i < static_cast<int>(l.levels_E.size()); ++i)
                            if (l.Unlocked(i)) ++n;
                          return n;
                        })
      .Computed<Levels>("E_UnlockLevel",
                        [](const Levels& l) { return keys::E_UnlockLevel.Get(l.Prefs()); })
      .Computed<Levels>("E_LevelNumber",
                        [](const Levels& l) { return keys::E_LevelNumber.Get(l.Prefs()); })
      .Computed<Levels>("levelChosen",
                        [](const Levels& l) { return l.NextBtn && l.NextBtn->activeSelf(); });
}

gp::GameObject* Levels::LockOf(int index) const {
  return ChildOf(At(levels_E, index), kLockChild);
}

gp::GameObject* Levels::MarkerOf(int index) const {
  return ChildOf(LockOf(index), kMarkerChild);
}

bool Levels::Unlocked(int index) const {
  gp::GameObject* lock = LockOf(index);
  // A button with no lock object counts as locked, so SelectedLevel refuses it.
  return lock && !lock->activeSelf();
}

void Levels::OnEnable() {
  Refresh();
}

void Levels::Start() {
  Instance = this;
}

void Levels::Update() {
  // Written again every frame, so a changed balance shows without a Refresh, and this spaced form
  // replaces the plain number Refresh writes.
  menus::SetText(Coins_Text.Get(), menus::SpacedBalance(Prefs()));
}

void Levels::Refresh() {
  gp::Store& s = Prefs();
  menus::SetText(Coins_Text.Get(), std::to_string(keys::Coin.Get(s)));

  // The scroll reads the count as stored, before it is put back in range.
  const int stored = keys::E_UnlockLevel.Get(s);
  if (!level_position.empty()) {
    const int last = static_cast<int>(level_position.size()) - 1;
    // The count becomes a 0-based anchor index: with 21 anchors, a stored 0 gives anchor 0, 5
    // gives 4 and 30 gives 20.
    const int anchor = std::clamp(stored, 1, last + 1) - 1;
    gp::GameObject* to = At(level_position, anchor);
    auto* list = content ? content->GetComponent<gp::RectTransform>() : nullptr;
    auto* place = to ? to->GetComponent<gp::RectTransform>() : nullptr;
    if (list && place) list->anchoredPosition = place->anchoredPosition;
  }

  keys::Mode.Set(s, values::ModeEasy);
  Time().SetTimeScale(1.f);
  SetActive(E.Get(), true);
  SetActive(Easy.Get(), true);
  for (gp::GameObject* o : {M.Get(), Medium.Get(), H.Get(), Hard.Get()}) SetActive(o, false);

  // A count below 1 (only a hand-edited store holds one) is put back like a missing one: the
  // first level is always playable.
  if (stored < 1) keys::E_UnlockLevel.Set(s, 1);
  // Unlock_Levels_Rewarded adds one without looking at the ladder's length, so on a full ladder
  // the count is one too high until the Refresh it calls takes it back here.
  if (stored == values::LadderLevels + 1) keys::E_UnlockLevel.Set(s, values::LadderLevels);
  if (stored != keys::E_UnlockLevel.Get(s)) NoteUnlockedLevels(s);
  const int unlocked = keys::E_UnlockLevel.Get(s);

  // Rebuilt from the count every time: all locked, then the unlocked ones opened.
  const int ladder = static_cast<int>(levels_E.size());
  for (int i = 0; i < ladder; ++i) {
    SetActive(LockOf(i), true);
    SetActive(MarkerOf(i), false);
  }
  // Markers are children of the locks, so those under opened locks stay hidden. With 3 unlocked,
  // locks 0 to 2 open and markers 1 to 3 are switched on, but only marker 3, on the first level
  // still locked, can be seen. Once the last button is open there is no next marker, and the log
  // line is written instead.
  for (int i = 0; i < std::min(unlocked, ladder); ++i) {
    SetActive(LockOf(i), false);
    if (gp::GameObject* marker = MarkerOf(i + 1))
      marker->SetActive(true);
    else
      spdlog::info("level select: no level {} to mark as next", i + 2);
  }

  mainSound = menus::FollowSoundSettings(engine(), _Music.Get(), sound.Get());
}

void Levels::SelectedLevel(int levelNumber) {
  gp::Store& s = Prefs();
  keys::tovik.Set(s, 0);
  // Buttons pass a 1-based number, while the locks and E_LevelNumber use a 0-based index.
  const int i = levelNumber - 1;
  if (!Unlocked(i)) return;
  keys::E_LevelNumber.Set(s, i);
  // Holds only until Play, where WriteLevelChoice sets this key to SinglePlayer.
  keys::GamePlay.Set(s, values::Level);
  SetActive(NextBtn.Get(), true);
}

void Levels::Play() {
  gp::Store& s = Prefs();
  engine().LoadScene(scene_names::GamePlay);
  // The partner is drawn by the match's objective panel; the choice keeps the stored one.
  WriteLevelChoice(s, keys::E_LevelNumber.Get(s), keys::S_Player.Get(s));
  // Read again after WriteLevelChoice, which may have moved the index into the ladder, so the
  // level reported is the one stored for the match.
  engine().GetSystem<gp::Analytics>().LogEvent("Level Selection", "Level No.",
                                               keys::E_LevelNumber.Get(s) + 1);
}

void Levels::Back() {
  engine().LoadScene(scene_names::CharacterSelection);
}

void Levels::Unlock_Levels_Rewarded() {
  gp::Store& s = Prefs();
  keys::E_UnlockLevel.Add(s, 1);
  NoteUnlockedLevels(s);
  spdlog::info("level select: {} levels unlocked", keys::E_UnlockLevel.Get(s));
  // The grant that calls this asks for nothing more, so the screen shows the new level itself.
  Refresh();
}

}  // namespace grapplore
