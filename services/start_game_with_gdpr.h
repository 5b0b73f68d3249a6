#pragma once
#include <string>

#include "common/types.h"

namespace grapplore {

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
