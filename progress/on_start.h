#pragma once
// The switch from the intro camera to the pre-fight objects, with the crowd rule of the device
// and the tag-team partner's draw.
#include "common/types.h"

namespace grapplore {

class LevelSelection;

class OnStart : public gp::Component {
  GP_COMPONENT(OnStart)

 public:
  ObjRef gameplay;
  ObjRef camera;
  ObjRef crowd;
  ObjRef sound;
  int rand = 0;
  /// The match setup whose roster pictures the partner is drawn from (it wakes only after the
  /// draw, so its static instance is not there yet).
  gp::Ref<LevelSelection> levelSelection;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Start() override;

  void TurnOnObjectiveDone();
  void Play();
  void RandomGenerator();

  /// Whether a device of `memoryMB` (0: unknown) named `deviceName` shows the crowd.
  static bool ShowsCrowd(int memoryMB, const std::string& deviceName);
};

}  // namespace grapplore
