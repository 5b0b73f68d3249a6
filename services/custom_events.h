/*
 * Declares a component that gives each callback its own bindable event. The three trigger
 * callbacks share one tag filter, and Start also leads to a delayed event.
 */
#pragma once
// Turns an object's life-cycle moments, trigger contacts and animation moments into actions the
// scene binds.
#include <string>

#include "common/types.h"
#include "platform/ui/ui_event.h"

namespace grapplore {

class CustomEvents : public gp::Component {
  GP_COMPONENT(CustomEvents)

 public:
  std::string TriggerTag = "Player";
  // Seconds from Start to EventAfterTime, read when AfterTime begins its wait.
  float DelayEventTime = 5.f;
  gp::UIEvent<> OnAwakeEvent, OnStartEvent, OnEnableEvent, OnDisableEvent, OnTriggerEnterEvent,
      OnTriggerExitEvent, OnTriggerStayEvent, EventAfterTime, OnAnimationStartEvent,
      OnAnimationEndEvent;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnTriggerEnter(gp::Collider& other) override;
  void OnTriggerStay(gp::Collider& other) override;
  void OnTriggerExit(gp::Collider& other) override;

  void AnimationStartEvent();
  void AnimationEndEvent();

 private:
  gp::Coroutine AfterTime();
  // Decides for enter, stay and exit alike, so another tag invokes none of them.
  bool Matches(const gp::Collider& other) const;
};

}  // namespace grapplore
