#pragma once
// The profile panel: the player's name, avatar and flag with its greeting, the progress bar
// and the rank label.
#include <string>
#include <vector>

#include "common/types.h"

namespace gp {
class Button;
class Image;
class InputField;
class Slider;
class Text;
}  // namespace gp

namespace grapplore {

class Avatar : public gp::Component {
  GP_COMPONENT(Avatar)

 public:
  std::string InName;
  gp::Ref<gp::InputField> InputField;
  ObjRef tickcharct;
  std::vector<gp::Ref<gp::Button>> CharacterImg;
  int CharctIndex = 0;
  ObjRef ContinueBtn;
  std::vector<std::string> charctersImg;  // sprite names of the avatar pictures
  gp::Ref<gp::Image> CharctImg;
  int charactNo = 0;
  ObjRef tickflag;
  std::vector<std::string> flagsprit;  // sprite names of the flags
  gp::Ref<gp::Image> flagimage;
  int flagno = 0;
  std::vector<gp::Ref<gp::Button>> flagimages;
  std::vector<gp::Ref<gp::Image>> greetings;
  int falgindex = 0, greetindex = 0;
  gp::Ref<gp::Slider> slider;
  int totalLevels = 30;
  int currentlevel = 0;
  gp::Ref<gp::Text> rank;

  /// Characters a name may have (letters, not bytes).
  static constexpr int kNameLimit = 16;
  /// The name offered while nothing else is typed, and kept when the typed one is blank.
  static constexpr std::string_view kDefaultName = "Player";

  static void Reflect(gp::ClassInfo& c);
  void OnEnable() override;
  void Update() override;

  void GetCharct(int index);
  void GetFlag(int index);
  void CheckState();
  void GetName();
  void ContinueAvatar();

  /// The rank label for "ModeSelected" `mode` and "LevelsUnlocked" `levels`; empty when the
  /// label is to stay as it is.
  static std::string RankLabel(int mode, int levels);

 private:
  void ShowRank();
  void ShowGreeting(int index);
};

}  // namespace grapplore
