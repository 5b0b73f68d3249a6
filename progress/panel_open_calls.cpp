/*
 * Runs a panel's method calls on opening, immediately or after a real-time delay, looking each
 * method up by name on the target.
 */
#include "progress/panel_open_calls.h"

#include <spdlog/spdlog.h>

#include "platform/engine/links.h"

namespace grapplore {

void PanelOpenCalls::Bind(gp::Component* to, std::vector<Call> onOpen) {
  target = to;
  calls.clear();
  for (Call& call : onOpen)
    if (gp::LinkMethod(to, call.method, gp::ArgKind::None)) calls.push_back(std::move(call));
}

void PanelOpenCalls::OnEnable() {
  for (const Call& call : calls) {
    if (call.delay <= 0.f)
      CallNow(call.method);
    else
      StartCoroutine(CallLater(call));
  }
}

// The call is taken by value so the coroutine keeps its own copy while suspended, whatever happens
// to the list.
gp::Coroutine PanelOpenCalls::CallLater(Call call) {
  co_await gp::WaitForSecondsRealtime(call.delay);
  CallNow(call.method);
}

void PanelOpenCalls::CallNow(const std::string& method) {
  gp::Component* t = target.Get();
  if (!t) return;
  if (!t->CallMethod(method))
    spdlog::warn("{}: {} has no method '{}'", name(), t->TypeName(), method);
}

}  // namespace grapplore
