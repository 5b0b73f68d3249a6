#pragma once
// The mode select: easy, medium and hard, with medium and hard locked for good.
#include "common/types.h"

namespace grapplore {

class ModeSelection : public gp::Component {
  GP_COMPONENT(ModeSelection)

 public:
  ObjList selector;  // highlights: 0 easy, 1 medium, 2 hard, 3 a fourth tile's
  ObjRef m_Lock, h_Lock;
  ObjRef sound;
  ObjRef _Music;
  ObjRef mainSound;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Start() override;
  void Update() override;

  void Easy();
  void Medium();
  void Hard();
  void Play();
  void Back();
  void selectorClick(int index);

 private:
  void ShowLocks();
  void Highlight(int index);
};

}  // namespace grapplore
