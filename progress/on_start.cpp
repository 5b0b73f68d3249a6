#include "progress/on_start.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/keys.h"
#include "moves/combo_state.h"
#include "moves/level_selection.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/services/system_info.h"
#include "progress/level_choice.h"

namespace grapplore {

namespace {

constexpr int kLowMemoryMB = 1024;
constexpr std::array<std::string_view, 5> kCrowdlessDevices = {
    "Vivo vivo 1820", "Vivo vivo 1812", "Vivo Y71", "Infinix HOT 6X", "Vivo vivo 1724"};

}  // namespace

void OnStart::Reflect(gp::ClassInfo& c) {
  c.Method("TurnOnObjectiveDone", &OnStart::TurnOnObjectiveDone)
      .Method("Play", &OnStart::Play)
      .Method("RandomGenerator", &OnStart::RandomGenerator)
      .Field("rand", &OnStart::rand);
}

void OnStart::Awake() {
  // The fight's flags belong to the match now opening, from its first pre-fight frame on, not
  // only from the bell: a match left mid-combo must not reach into this one.
  ResetMatchStatics();
}

void OnStart::Start() {
  if (auto* source = sound ? sound->GetComponent<gp::AudioSource>() : nullptr)
    source->SetEnabled(keys::Sound.Get(Prefs()) == "On");
}

bool OnStart::ShowsCrowd(int memoryMB, const std::string& deviceName) {
  // A device that does not say how much memory it has is not taken for a small one.
  if (memoryMB > 0 && memoryMB <= kLowMemoryMB) return false;
  return std::find(kCrowdlessDevices.begin(), kCrowdlessDevices.end(), deviceName) ==
         kCrowdlessDevices.end();
}

void OnStart::TurnOnObjectiveDone() {
  const auto& device = engine().GetSystem<gp::SystemInfo>();
  SetActive(crowd.Get(), ShowsCrowd(device.systemMemorySize(), device.deviceName()));
  SetActive(camera.Get(), false);
  // The partner is drawn before the pre-fight objects wake: the match setup among them reads it
  // at once for the portraits and the roster.
  RandomGenerator();
  SetActive(gameplay.Get(), true);
}

void OnStart::Play() {
  SetActive(gameplay.Get(), true);
}

void OnStart::RandomGenerator() {
  LevelSelection* setup =
      levelSelection ? levelSelection.Get() : LevelSelection::levelSelection_Instance.Get();
  const int pictures = setup ? static_cast<int>(setup->playerImages.size()) : 0;
  if (pictures < 2) {
    spdlog::warn("partner draw: {} roster pictures, no partner to draw", pictures);
    return;
  }
  gp::Store& s = Prefs();
  const int level = PlayedLevelIndex(s);
  // The wrestler who will play: the level's own when it forces one, else the stored choice (one
  // outside the roster plays as wrestler 0).
  int player = LevelSelection::ForcedWrestler(level);
  if (player < 0) player = keys::PlayerID.Get(s);
  if (player < 0 || player >= pictures) player = 0;
  do {
    rand = Random().RangeInclusive(0, pictures - 1);
  } while (rand == player);
  keys::S_Player.Set(s, rand);
}

}  // namespace grapplore
