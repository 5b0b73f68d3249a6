#pragma once
// A fighter's own sounds, called by its clips' animation events: the swing of a punch or a
// kick, the grunt of getting up, the cries when hit.
#include "common/types.h"

namespace grapplore {

class AudioControl : public gp::Component {
  GP_COMPONENT(AudioControl)

 public:
  gp::Ref<gp::Animator> anim;
  bool MovementSounds = false;
  gp::AudioClipPtr getupSFX;
  bool WeaponSounds = false;
  gp::AudioClipPtr swishSFX, swashSFX;
  bool PainSounds = false;
  gp::AudioClipPtr pain1, pain2, pain3;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;

  void SwishSFX();
  void SwashSFX();
  void GetUpSFX();
  void PainSFX1();
  void PainSFX2();
  void PainSFX3();

 private:
  void PlayHere(const gp::AudioClipPtr& clip, float volume);
};

}  // namespace grapplore
