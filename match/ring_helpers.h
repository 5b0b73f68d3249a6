#pragma once
// Small single-purpose components placed around the ring and the match scene.
#include <string>

#include "common/types.h"

namespace gp {
class Text;
class Renderer;
struct Material;
}  // namespace gp

namespace grapplore {

/// Registry of the impact effect objects.
class VFXManager : public gp::Component {
  GP_COMPONENT(VFXManager)

 public:
  ObjRef punch_VFX, kick_VFX, combo1_VFX, combo2_VFX, combo3_VFX, c_Attack, combo, playerChange;
  static inline gp::Ref<VFXManager> vfx_Instance;

  void Start() override;
};

/// The ring-inside trigger volume.
class InsideManager : public gp::Component {
  GP_COMPONENT(InsideManager)

 public:
  void OnTriggerEnter(gp::Collider& other) override;
  void OnTriggerExit(gp::Collider& other) override;

 private:
  void Count(const gp::Collider& other, int delta);

  int playersInside_ = 0;  // tagged bodies of each side now in the volume
  int enemiesInside_ = 0;
};

class CrowdState : public gp::Component {
  GP_COMPONENT(CrowdState)

 public:
  gp::Ref<gp::Animator> Anim;
  int ID = 0;
  bool Clap = false;
  bool Celeberate = false;

  void Start() override;
};

/// A five-second countdown in real time.
class CountdownScript : public gp::Component {
  GP_COMPONENT(CountdownScript)

 public:
  gp::Ref<gp::Text> countdownText;
  void Start() override;

 private:
  gp::Coroutine Countdown();
};

class Disabler : public gp::Component {
  GP_COMPONENT(Disabler)

 public:
  float time = 1.11f;
  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Disabl();
};

class SelfDestruct : public gp::Component {
  GP_COMPONENT(SelfDestruct)

 public:
  float selfdestruct_in = 4.f;
  void Start() override;
};

/// Scales its object by distance bands from a centre.
class DistanceFinder : public gp::Component {
  GP_COMPONENT(DistanceFinder)

 public:
  float distance = 0.f;
  ObjRef centre;
  float max1 = 0.f, max2 = 0.f, max3 = 0.f;
  gp::Vec3 zoomValue1{0.f}, zoomValue2{0.f}, zoomValue3{0.f};
  float speed = 1.f;

  static void Reflect(gp::ClassInfo& c);
  void OnEnable() override;
  void Update() override;
  void ScaleMe();
};

/// Steps a texture offset in real time.
class waterTitlingeffect : public gp::Component {
  GP_COMPONENT(waterTitlingeffect)

 public:
  gp::Ref<gp::Renderer> rend;
  float temp = 0.f;
  float time = 0.1f;
  float speed = 0.2f;
  gp::Material* mat = nullptr;  // the renderer's second material; owned by the renderer

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void start_water();

 private:
  gp::Coroutine Scroll();
};

class SimulateDeltatTime : public gp::Component {
  GP_COMPONENT(SimulateDeltatTime)

 public:
  float lastTime = 0.f;
  void Start() override;
  void Update() override;
};

/// An empty marker.
class CrowdAndRingTexture : public gp::Component {
  GP_COMPONENT(CrowdAndRingTexture)
};

}  // namespace grapplore
