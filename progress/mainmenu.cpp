/*
 * Fills the profile badge from the stored avatar, name and flag, and on the first start may open
 * the profile panel. Awake refreshes the badge before the first-start check, so later starts get
 * it too; characterCheck and flagcheck can be called again after the keys change.
 */
#include "progress/mainmenu.h"

#include "common/keys.h"
#include "platform/services/remote_config.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace grapplore {

// The pointer refers into sprites and is valid only while that list is unchanged.
const std::string* ProfileSprite(const std::vector<std::string>& sprites, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) return nullptr;
  return &sprites[static_cast<std::size_t>(index)];
}

void mainmenu::Reflect(gp::ClassInfo& c) {
  c.Method("characterCheck", &mainmenu::characterCheck)
      .Method("flagcheck", &mainmenu::flagcheck)
      .Method("OpenProfile", &mainmenu::OpenProfile)
      .Field("charactNo", &mainmenu::charactNo)
      .Field("charctName", &mainmenu::charctName)
      .Field("flagno", &mainmenu::flagno);
}

void mainmenu::Awake() {
  instance = this;
  characterCheck();
  flagcheck();
  gp::Store& s = Prefs();
  if (keys::FirstSession.Get(s) == 1) return;
  // Marked before the remote value is read, so the prompt is considered once, whatever that value
  // says.
  keys::FirstSession.Set(s, 1);
  // When the remote value is false the panel keeps its present state; when true it opens only if
  // avatar1 is still 0.
  if (RemoteProfilePrompt()) SetActive(AwatarSelect.Get(), keys::avatar1.Get(s) == 0);
}

void mainmenu::characterCheck() {
  gp::Store& s = Prefs();
  charactNo = keys::avatar.Get(s);
  charctName = keys::name.Get(s);
  if (gp::Text* t = nameText.Get()) t->text = charctName;
  if (const std::string* sprite = ProfileSprite(charctersImg, charactNo); sprite && CharctImg)
    CharctImg->sprite = *sprite;
}

void mainmenu::flagcheck() {
  flagno = keys::flag.Get(Prefs());
  if (const std::string* sprite = ProfileSprite(flagimages, flagno); sprite && flagimage)
    flagimage->sprite = *sprite;
}

bool mainmenu::RemoteProfilePrompt() const {
  return engine()
      .GetSystem<gp::RemoteConfig>()
      .GetValue("profile_screen_wrestling_kb")
      .BooleanValue();
}

void mainmenu::OpenProfile() {
  SetActive(AwatarSelect.Get(), true);
}

}  // namespace grapplore
