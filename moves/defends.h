#pragma once
// The defend window's static flag: while set, no damage is dealt.
#include "common/types.h"

namespace grapplore {

class Defends : public gp::Component {
  GP_COMPONENT(Defends)

 public:
  static inline bool isDefend = false;
  static inline gp::Ref<Defends> d_Instance;
};

}  // namespace grapplore
