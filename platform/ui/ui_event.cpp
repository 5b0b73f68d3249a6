/*
 * Logs a failed UI event call together with its reason.
 */
#include "platform/ui/ui_event.h"

namespace gp::detail {

void ReportListenerFailure(std::string_view what, const char* reason) {
  spdlog::error("UI event: {} failed: {}", what, reason);
}

}  // namespace gp::detail
