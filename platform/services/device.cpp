/*
 * Counts each vibration and notes its game time without driving any hardware.
 */
#include "platform/services/device.h"

#include "platform/engine/log.h"

namespace gp {

void Device::Vibrate() {
  ++vibrations_;
  lastVibration_ = engine().Time().time();
  spdlog::debug("Device: vibrate ({} so far)", vibrations_);
}

}  // namespace gp
