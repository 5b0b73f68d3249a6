#pragma once
// The service components that outlive scene loads: the first one of a kind is the instance and
// stays, and a later copy (the start-up scene loaded again) takes no part and goes.
#include "platform/engine/engine.h"

namespace grapplore {

/// Makes `self` the instance and keeps its object across loads (when it is a root object), or,
/// when another one is the instance already, destroys `self`'s object and returns false.
template <class C>
bool ClaimLastingInstance(C& self, gp::Ref<C>& instance) {
  if (instance && instance.Get() != &self) {
    self.engine().Destroy(&self.gameObject());
    return false;
  }
  instance = &self;
  if (!self.gameObject().transform().parent()) self.engine().DontDestroyOnLoad(&self.gameObject());
  return true;
}

/// Clears `instance` if `self` is it.
template <class C>
void ReleaseInstance(C& self, gp::Ref<C>& instance) {
  if (instance.Get() == &self) instance = nullptr;
}

}  // namespace grapplore
