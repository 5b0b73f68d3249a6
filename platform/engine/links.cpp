/*
 * Checks that a method given by name exists on a component or object and takes the kind of
 * argument meant for it. A mismatch goes through Fail, which logs it and aborts in fatal mode;
 * otherwise the caller gets null or false.
 */
#include "platform/engine/links.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace gp {

namespace {

#ifdef NDEBUG
constexpr bool kFatalByDefault = false;
#else
constexpr bool kFatalByDefault = true;
#endif

// Starts as fatal unless NDEBUG is defined. Relaxed access is enough because the flag guards no
// other data.
std::atomic<bool> fatal{kFatalByDefault};

std::string PathOf(const Component& c) {
  return c.attached() ? c.gameObject().Path() : std::string("(unattached)");
}

void Fail(const std::string& message) {
  spdlog::error("{}", message);
  if (!LinkFailureFatal()) return;
  // abort skips destructors and normal stream cleanup, so buffered log lines must be flushed
  // first.
  spdlog::default_logger()->flush();
  // The log may go to a file or to stdout; the reason for dying must reach stderr.
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

/// Reports and returns false when a `have` argument cannot reach `entry`.
bool CheckArg(const Component& c, std::string_view method, const MethodEntry& entry, ArgKind have) {
  if (ArgFits(have, entry.kind)) return true;
  Fail(fmt::format("link: {} on '{}' method '{}' takes {}, not {}", c.TypeName(), PathOf(c), method,
                   ArgKindName(entry.kind), ArgKindName(have)));
  return false;
}

}  // namespace

bool LinkFailureFatal() {
  return fatal.load(std::memory_order_relaxed);
}
void SetLinkFailureFatal(bool on) {
  fatal.store(on, std::memory_order_relaxed);
}

const MethodEntry* LinkMethod(const Component* target, std::string_view method, ArgKind arg) {
  if (!target) {
    Fail(fmt::format("link: no target for method '{}'", method));
    return nullptr;
  }
  const MethodEntry* entry = target->Info().FindMethod(method);
  if (!entry) {
    Fail(fmt::format("link: {} on '{}' has no method '{}'", target->TypeName(), PathOf(*target),
                     method));
    return nullptr;
  }
  // The entry is handed out only if the argument fits, so a non-null result has passed both
  // checks.
  return CheckArg(*target, method, *entry, arg) ? entry : nullptr;
}

bool LinkMessage(const GameObject* target, std::string_view method, ArgKind arg) {
  if (!target) {
    Fail(fmt::format("link: no target object for method '{}'", method));
    return false;
  }
  bool exposed = false;
  for (const auto& c : target->components()) {
    if (c->isDestroyed()) continue;
    const MethodEntry* entry = c->Info().FindMethod(method);
    if (!entry) continue;
    // One misfit fails the whole link even if other components accept the argument, since
    // SendMessage would call them all. Returning here also avoids a second report below.
    if (!CheckArg(*c, method, *entry, arg)) return false;
    exposed = true;
  }
  if (!exposed)
    Fail(fmt::format("link: no component of '{}' has a method '{}'", target->Path(), method));
  return exposed;
}

}  // namespace gp
