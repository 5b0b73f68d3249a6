#pragma once
// The level's objective typed out before the match; its OK leads on to the pre-fight screen.
#include <string>
#include <vector>

#include "common/types.h"

namespace gp {
class AudioSource;
class Button;
class Text;
}  // namespace gp

namespace grapplore {

class OnStart;

class ObjectivePanel : public gp::Component {
  GP_COMPONENT(ObjectivePanel)

 public:
  std::vector<std::string> objectives;
  std::string textToWrite;
  gp::Ref<gp::Text> displayText;
  float totalTimeToWrite = 5.f;
  float timePerCharacter = 0.f;
  int charactersToShow = 0;
  gp::AudioClipPtr typingSound;
  gp::Ref<gp::AudioSource> audioSource;
  gp::Ref<gp::Button> okBtnObjectivePanel;
  gp::Ref<OnStart> onStart;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void OnEnable() override;

  void OnClickOkay();

  /// The objective of level index `level`: levels 0 and 1 share entry 1.
  static std::size_t ObjectiveIndex(int level);

 private:
  gp::Coroutine TypeText();
};

}  // namespace grapplore
