#pragma once
// Hands a plain-text share of the game to the platform.
#include <string>

#include "common/types.h"

namespace grapplore {

class ShareApp : public gp::Component {
  GP_COMPONENT(ShareApp)

 public:
  std::string subject = "Grapplore";
  std::string body;  // a link to the game's store page (a setting)

  static void Reflect(gp::ClassInfo& c);
  void shareText();
};

}  // namespace grapplore
