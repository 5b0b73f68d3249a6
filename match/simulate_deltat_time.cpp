/*
 * Start and Update store real time since startup, so lastTime advances even at time scale 0.
 */
#include "match/simulate_deltat_time.h"

namespace grapplore {

void SimulateDeltatTime::Start() {
  lastTime = static_cast<float>(Time().realtimeSinceStartup());
}

void SimulateDeltatTime::Update() {
  lastTime = static_cast<float>(Time().realtimeSinceStartup());
}

}  // namespace grapplore
