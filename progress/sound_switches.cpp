/*
 * Installs a callback that reads the store at each query, so a flipped switch needs no second call
 * here.
 */
#include "progress/sound_switches.h"

#include "common/keys.h"
#include "platform/audio/audio_system.h"

namespace grapplore {

void FollowSoundSwitches(gp::Engine& engine) {
  engine.GetSystem<gp::AudioSystem>().SetBusSwitch([&engine](gp::AudioBus bus) {
    gp::Store& s = engine.Prefs();
    return bus == gp::AudioBus::Music ? keys::Music.IsOn(s) : keys::Sound.IsOn(s);
  });
}

}  // namespace grapplore
