/*
 * Passes engine callbacks, trigger contacts and animation calls on to the events bound in the
 * scene, each invoked with its own name. Trigger contacts must first pass a tag comparison, while
 * the other callbacks invoke their event directly. The delayed event runs in a coroutine that
 * Start launches.
 */
#include "services/custom_events.h"

#include "platform/physics/collider.h"

namespace grapplore {

void CustomEvents::Reflect(gp::ClassInfo& c) {
  c.Method("AnimationStartEvent", &CustomEvents::AnimationStartEvent)
      .Method("AnimationEndEvent", &CustomEvents::AnimationEndEvent)
      .Field("TriggerTag", &CustomEvents::TriggerTag)
      .Field("DelayEventTime", &CustomEvents::DelayEventTime);
}

void CustomEvents::Awake() {
  OnAwakeEvent.Invoke(*this, "OnAwakeEvent");
}

void CustomEvents::OnEnable() {
  OnEnableEvent.Invoke(*this, "OnEnableEvent");
}

void CustomEvents::OnDisable() {
  OnDisableEvent.Invoke(*this, "OnDisableEvent");
}

void CustomEvents::Start() {
  OnStartEvent.Invoke(*this, "OnStartEvent");
  // Launched after OnStartEvent has been invoked, so the start actions come before the delayed
  // one.
  StartCoroutine(AfterTime());
}

gp::Coroutine CustomEvents::AfterTime() {
  co_await gp::WaitForSeconds(DelayEventTime);
  EventAfterTime.Invoke(*this, "EventAfterTime");
}

// The whole tag must be equal: with TriggerTag "Player", an object tagged "PlayerHand" is ignored.
bool CustomEvents::Matches(const gp::Collider& other) const {
  return other.gameObject().tag() == TriggerTag;
}

void CustomEvents::OnTriggerEnter(gp::Collider& other) {
  if (Matches(other)) OnTriggerEnterEvent.Invoke(*this, "OnTriggerEnterEvent");
}

void CustomEvents::OnTriggerStay(gp::Collider& other) {
  if (Matches(other)) OnTriggerStayEvent.Invoke(*this, "OnTriggerStayEvent");
}

void CustomEvents::OnTriggerExit(gp::Collider& other) {
  if (Matches(other)) OnTriggerExitEvent.Invoke(*this, "OnTriggerExitEvent");
}

void CustomEvents::AnimationStartEvent() {
  OnAnimationStartEvent.Invoke(*this, "OnAnimationStartEvent");
}

void CustomEvents::AnimationEndEvent() {
  OnAnimationEndEvent.Invoke(*this, "OnAnimationEndEvent");
}

}  // namespace grapplore
