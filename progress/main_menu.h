#pragma once
// The "Loading" scene's bar and its hand-over to the match.
#include <string_view>

#include "common/types.h"

namespace gp {
class Image;
}

namespace grapplore {

/// Shows a filling bar and moves on to "GamePlay" after 3 s.
class MainMenu : public gp::Component {
  GP_COMPONENT(MainMenu)

 public:
  gp::Ref<gp::Image> fillImage;
  ObjRef sound;      // carries the effects source
  ObjRef _Music;     // template of the menu music object
  ObjRef mainSound;  // the menu music object found or spawned

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;

  void LoadNext();

  /// The active menu music object, or a copy of the template `music` spawned as a root with its
  /// source switched `sourceOn`; null when there is neither. Logs `alreadyCreated` when one was
  /// found and the text is not empty.
  static gp::GameObject* FindOrSpawnMenuMusic(gp::Engine& e, gp::GameObject* music, bool sourceOn,
                                              std::string_view alreadyCreated = {});
};

}  // namespace grapplore
