/*
 * Runs the profile panel on top of the saved preferences. OnEnable restores the saved choices, the
 * level bar, the rank and the name; picking an avatar or flag moves its tick and saves at once,
 * and Update reads the saved indexes back each frame to show the pictures. ContinueAvatar saves
 * the name, calls the main menu's badge checks and closes the panel.
 */
#include "progress/avatar.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "common/keys.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/mainmenu.h"

namespace grapplore {

namespace {

/// Puts the tick mark on a choice button, as its first child, centred.
void MoveTick(gp::GameObject* tick, gp::Button* onto) {
  if (!tick || !onto) return;
  tick->transform().SetParent(&onto->gameObject().transform(), false);
  tick->transform().SetSiblingIndex(0);
  if (auto* rect = tick->GetComponent<gp::RectTransform>()) rect->anchoredPosition = {0.f, 0.f};
}

// An empty string counts as blank too, since all_of holds for an empty range.
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

void Avatar::Reflect(gp::ClassInfo& c) {
  c.Method("GetCharct", &Avatar::GetCharct)
      .Method("GetFlag", &Avatar::GetFlag)
      .Method("CheckState", &Avatar::CheckState)
      .Method("GetName", &Avatar::GetName)
      .Method("ContinueAvatar", &Avatar::ContinueAvatar)
      .Field("InName", &Avatar::InName)
      .Field("currentlevel", &Avatar::currentlevel)
      .Computed<Avatar>("rank", [](const Avatar& a) {
        return RankLabel(keys::ModeSelected.Get(a.Prefs()), keys::LevelsUnlocked.Get(a.Prefs()));
      });
}

std::string Avatar::RankLabel(int mode, int levels) {
  // The mode is tested first, so a mode other than 0 or 1 gives RANK 05 even with a negative
  // count. Otherwise each rank spans five levels: 5 unlocked gives RANK 01, 6 gives RANK 02, and
  // 21 or more gives RANK 05.
  if (mode != 0 && mode != 1) return "RANK 05";
  if (levels < 0) return {};
  if (levels <= 5) return "RANK 01";
  if (levels <= 10) return "RANK 02";
  if (levels <= 15) return "RANK 03";
  if (levels <= 20) return "RANK 04";
  return "RANK 05";
}

void Avatar::OnEnable() {
  gp::Store& s = Prefs();
  currentlevel = keys::LevelNo.Get(s);
  // While open is 0 the saved choices are not applied and the ticks stay where they are;
  // ContinueAvatar sets it to 1.
  if (keys::open.Get(s) != 0) {
    CharctIndex = keys::avatar.Get(s);
    MoveTick(tickcharct.Get(), At(CharacterImg, CharctIndex));
    falgindex = keys::flag.Get(s);
    MoveTick(tickflag.Get(), At(flagimages, falgindex));
    greetindex = keys::greetings.Get(s);
    ShowGreeting(greetindex);
  }
  if (InName.empty()) InName = kDefaultName;
  // Level 12 of 30 fills the bar to 0.4; a total of 0 gives an empty bar instead of a division by
  // zero.
  if (gp::Slider* bar = slider.Get())
    bar->SetValueWithoutNotify(
        totalLevels > 0 ? static_cast<float>(currentlevel) / static_cast<float>(totalLevels) : 0.f);
  ShowRank();
  // The offered name is a placeholder, not text: typing starts a name of the player's own.
  if (gp::InputField* field = InputField.Get()) {
    field->placeholder = std::string(kDefaultName);
    field->SetTextWithoutNotify(InName == kDefaultName ? std::string() : InName);
  }
}

void Avatar::Update() {
  gp::Store& s = Prefs();
  if (const std::string* sprite = ProfileSprite(charctersImg, keys::avatar.Get(s));
      sprite && CharctImg)
    CharctImg->sprite = *sprite;
  if (const std::string* sprite = ProfileSprite(flagsprit, keys::flag.Get(s)); sprite && flagimage)
    flagimage->sprite = *sprite;
}

void Avatar::ShowRank() {
  gp::Store& s = Prefs();
  const std::string label = RankLabel(keys::ModeSelected.Get(s), keys::LevelsUnlocked.Get(s));
  if (!label.empty() && rank) rank->text = label;
}

void Avatar::ShowGreeting(int index) {
  // All go off first, so an index without a picture leaves no greeting shown.
  for (const auto& g : greetings)
    if (g) g->gameObject().SetActive(false);
  if (gp::Image* g = At(greetings, index)) g->gameObject().SetActive(true);
}

void Avatar::GetCharct(int index) {
  gp::Button* choice = At(CharacterImg, index);
  // An index without a button is refused here, before the tick moves or the key is written.
  if (!choice) {
    spdlog::warn("profile: no avatar {}", index);
    return;
  }
  MoveTick(tickcharct.Get(), choice);
  keys::avatar.Set(Prefs(), index);
}

void Avatar::GetFlag(int index) {
  gp::Button* choice = At(flagimages, index);
  if (!choice) {
    spdlog::warn("profile: no flag {}", index);
    return;
  }
  MoveTick(tickflag.Get(), choice);
  keys::flag.Set(Prefs(), index);
  // A flag and its greeting share one index, so both keys are written together.
  ShowGreeting(index);
  keys::greetings.Set(Prefs(), index);
}

void Avatar::CheckState() {
  // The field always holds a text, and an empty one counts: confirming stays possible.
  if (InputField) SetActive(ContinueBtn.Get(), true);
}

void Avatar::GetName() {
  if (gp::InputField* field = InputField.Get()) InName = field->text;
  // A blank name would leave the badge empty; the player keeps the name offered instead.
  if (Blank(InName)) InName = kDefaultName;
  keys::name.Set(Prefs(), InName);
}

void Avatar::ContinueAvatar() {
  gp::Store& s = Prefs();
  keys::open.Set(s, 1);
  GetName();
  if (mainmenu* badge = mainmenu::instance.Get()) {
    badge->characterCheck();
    badge->flagcheck();
  }
  keys::avatar1.Set(s, 1);
  gameObject().SetActive(false);
}

}  // namespace grapplore
