#pragma once
// The match music: one track of the list, drawn when the match's music object wakes.
#include "common/types.h"

namespace gp {
class AudioSource;
}

namespace grapplore {

class MusicMan : public gp::Component {
  GP_COMPONENT(MusicMan)

 public:
  gp::Ref<gp::AudioSource> AS;
  ClipList MusicList;
  int ID = 0;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Start() override;
};

}  // namespace grapplore
