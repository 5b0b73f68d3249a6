/*
 * Loads scene 0 in the Update that sees the escape key go down.
 */
#include "progress/exit_out.h"

#include "platform/input/input.h"

namespace grapplore {

void ExitOut::Reflect(gp::ClassInfo&) {}

void ExitOut::Update() {
  if (engine().GetSystem<gp::Input>().GetKeyDown("escape")) engine().LoadScene(0);
}

}  // namespace grapplore
