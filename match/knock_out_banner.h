#pragma once
// The knock-out's title: "K.O.!" slams onto the screen the moment a round is won and gives way
// before the result panel, timed on the game's clock with the knock-out's slow motion.
#include "common/types.h"

namespace grapplore {

class KnockOutBanner : public gp::Component {
  GP_COMPONENT(KnockOutBanner)

 public:
  ObjRef banner;             // the title, hidden until the knock-out
  float showSeconds = 2.6f;  // game seconds on screen
  float popSeconds = 0.25f;  // the slam from large to its size
  float fadeSeconds = 0.4f;  // the fade at the end

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;

  /// Game seconds since the knock-out; below 0 before it.
  float sinceKnockOut() const;

 private:
  double shownAt_ = -1;
  int fontSize_ = 0;
};

}  // namespace grapplore
