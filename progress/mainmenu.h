#pragma once
// The profile badge on the main menu, and the profile prompt of the first start.
#include <string>
#include <vector>

#include "common/types.h"

namespace gp {
class Image;
class Text;
}  // namespace gp

namespace grapplore {

class mainmenu : public gp::Component {
  GP_COMPONENT(mainmenu)

 public:
  static inline gp::Ref<mainmenu> instance;
  std::vector<std::string> charctersImg;  // avatar sprite names
  gp::Ref<gp::Image> CharctImg;
  int charactNo = 0;
  std::string charctName;
  gp::Ref<gp::Text> nameText;
  std::vector<std::string> flagimages;  // flag sprite names
  gp::Ref<gp::Image> flagimage;
  int flagno = 0;
  ObjRef AwatarSelect;  // the profile panel

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;

  void characterCheck();
  void flagcheck();
  /// The badge's own tap: the profile panel opens.
  void OpenProfile();

 private:
  /// The remote value "profile_screen_wrestling_kb" read as a boolean.
  bool RemoteProfilePrompt() const;
};

/// The sprite at a stored index, or null outside the list.
const std::string* ProfileSprite(const std::vector<std::string>& sprites, int index);

}  // namespace grapplore
