/*
 * Turns an exception caught by Guarded into one error log line, with as much context as the owner
 * allows.
 */
#include "platform/engine/guard.h"

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace gp::detail {

void ReportCallbackFailure(const Component* owner, std::string_view callback,
                           const char* what) noexcept {
  try {
    if (!owner) {
      spdlog::error("exception in {}: {}", callback, what);
    } else if (!owner->attached()) {
      // Tested before gameObject() is used: an unattached component has no object whose path could
      // be printed.
      spdlog::error("exception in {}.{}: {}", owner->TypeName(), callback, what);
    } else {
      spdlog::error("exception in {}.{} on '{}': {}", owner->TypeName(), callback,
                    owner->gameObject().Path(), what);
    }
  } catch (...) {
    // Out of memory while reporting: the frame still goes on.
  }
}

}  // namespace gp::detail
