/*
 * Exposes the shared timing fields and both end points for reflection.
 */
#include "platform/tween/tween_scale.h"

#include <nlohmann/json.hpp>

namespace gp {

void TweenScale::Reflect(ClassInfo& c) {
  ReflectValues(c);
}

}  // namespace gp
