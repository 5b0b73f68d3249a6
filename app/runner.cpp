#include "app/runner.h"

#include "platform/engine/engine.h"

namespace grapplore {
int RunMain(int, char**) {
  gp::Engine engine;
  engine.Frame(1.0 / 60);
  return 0;
}
}  // namespace grapplore
