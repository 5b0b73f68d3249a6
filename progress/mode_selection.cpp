/*
 * Lets the player pick a difficulty and stores it under Mode. The unlock keys decide which lock
 * overlays show, and the handlers read those overlays rather than the keys, so ShowLocks has to
 * run before them; Awake and each Update see to that. Easy, Medium and Hard write Mode and go on
 * through Play, while selectorClick only changes the highlight.
 */
#include "progress/mode_selection.h"

#include "common/keys.h"
#include "common/scene_names.h"
#include "progress/menu_common.h"

namespace grapplore {

namespace {
constexpr int kModeMedium = 2;
constexpr int kModeHard = 3;
constexpr int kFourthTile = 3;
}  // namespace

void ModeSelection::Reflect(gp::ClassInfo& c) {
  c.Method("Easy", &ModeSelection::Easy)
      .Method("Medium", &ModeSelection::Medium)
      .Method("Hard", &ModeSelection::Hard)
      .Method("Play", &ModeSelection::Play)
      .Method("Back", &ModeSelection::Back)
      .Method("selectorClick", &ModeSelection::selectorClick)
      .Computed<ModeSelection>("Mode",
                               [](const ModeSelection& m) { return keys::Mode.Get(m.Prefs()); })
      .Computed<ModeSelection>(
          "mediumLocked", [](const ModeSelection& m) { return m.m_Lock && m.m_Lock->activeSelf(); })
      .Computed<ModeSelection>(
          "hardLocked", [](const ModeSelection& m) { return m.h_Lock && m.h_Lock->activeSelf(); });
}

void ModeSelection::Awake() {
  gp::Store& s = Prefs();
  // An unset key reads 0 and becomes an explicit locked value, which is what ShowLocks compares
  // with.
  if (keys::M_Unlock.Get(s) == 0) keys::M_Unlock.Set(s, values::ModeLocked);
  if (keys::H_Unlock.Get(s) == 0) keys::H_Unlock.Set(s, values::ModeLocked);
  ShowLocks();
}

void ModeSelection::ShowLocks() {
  gp::Store& s = Prefs();
  SetActive(m_Lock.Get(), keys::M_Unlock.Get(s) == values::ModeLocked);
  SetActive(h_Lock.Get(), keys::H_Unlock.Get(s) == values::ModeLocked);
}

void ModeSelection::Start() {
  gp::Store& s = Prefs();
  Time().SetTimeScale(1.f);
  if (keys::Mode.Get(s) == 0) keys::Mode.Set(s, values::ModeEasy);
  mainSound = menus::FollowSoundSettings(engine(), _Music.Get(), sound.Get());
  // A hand-edited mode far out of range highlights nothing rather than wrapping round.
  const int mode = keys::Mode.Get(s);
  // Tiles are 0-based: mode 2 highlights tile 1. Zero or a negative mode gives -1, which matches
  // no tile.
  Highlight(mode > 0 ? mode - 1 : -1);
}

void ModeSelection::Update() {
  ShowLocks();
}

void ModeSelection::Highlight(int index) {
  // All are cleared first, so an index outside the list ends with no highlight.
  for (const ObjRef& o : selector) SetActive(o.Get(), false);
  SetActive(At(selector, index), true);
}

void ModeSelection::Easy() {
  keys::Mode.Set(Prefs(), values::ModeEasy);
  Play();
}

void ModeSelection::Medium() {
  // A missing lock object counts as unlocked.
  if (m_Lock && m_Lock->activeSelf()) return;
  keys::Mode.Set(Prefs(), kModeMedium);
  Play();
}

void ModeSelection::Hard() {
  if (h_Lock && h_Lock->activeSelf()) return;
  keys::Mode.Set(Prefs(), kModeHard);
  Play();
}

void ModeSelection::Play() {
  engine().LoadScene(scene_names::LevelSelection);
}

void ModeSelection::Back() {
  engine().LoadScene(scene_names::MainMenu);
}

void ModeSelection::selectorClick(int index) {
  switch (index) {
    case 0:
      Highlight(0);
      break;
    case 1:
      if (!(m_Lock && m_Lock->activeSelf())) Highlight(1);
      break;
    case 2:
      if (!(h_Lock && h_Lock->activeSelf())) Highlight(2);
      break;
    case kFourthTile:
      // Only the fourth tile's own highlight is switched off; the others stay as they are.
      SetActive(At(selector, kFourthTile), false);
      break;
    default:
      break;
  }
}

}  // namespace grapplore
