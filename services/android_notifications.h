#pragma once
// Asks for the notification permission on its first frame.
#include "common/types.h"

namespace grapplore {

class AndroidNotifications : public gp::Component {
  GP_COMPONENT(AndroidNotifications)

 public:
  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void RequestAuthorization();
};

}  // namespace grapplore
