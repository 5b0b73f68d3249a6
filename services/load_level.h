#pragma once
// The splash scene's timer: 6 s, then the services' scene.
#include "common/types.h"

namespace grapplore {

class LoadLevel : public gp::Component {
  GP_COMPONENT(LoadLevel)

 public:
  void Start() override;

 private:
  gp::Coroutine Wait();
};

/// The ten-second start-up timer on the splash object: the remote-configuration fetch at 4 s,
/// "MainMenu" at 10 s.
class SplashLoadingNew : public gp::Component {
  GP_COMPONENT(SplashLoadingNew)

 public:
  void Start() override;
  gp::Coroutine ChangeScene();

 private:
  gp::Coroutine Sequence();
};

/// The simple splash: a bar that fills in 4 s, then "MainMenu".
class SplashScreen : public gp::Component {
  GP_COMPONENT(SplashScreen)

 public:
  gp::Ref<gp::Component> fillImage;  // a gp::Image

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;
  void LoadNext();
};

/// A consent start-up variant that loads `nextSceneName` after 7 s.
class StartGameWithGDPR : public gp::Component {
  GP_COMPONENT(StartGameWithGDPR)

 public:
  std::string nextSceneName;

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Load();
};

}  // namespace grapplore
