/*
 * Asks for the notification permission when the component starts, unless it is already granted.
 * RequestAuthorization is also registered by name and can be repeated, as it checks the current
 * state each time.
 */
#include "services/android_notifications.h"

#include "platform/engine/log.h"
#include "platform/services/platform_links.h"

namespace grapplore {

void AndroidNotifications::Reflect(gp::ClassInfo& c) {
  c.Method("RequestAuthorization", &AndroidNotifications::RequestAuthorization);
}

void AndroidNotifications::Start() {
  RequestAuthorization();
}

void AndroidNotifications::RequestAuthorization() {
  gp::PlatformLinks& links = engine().GetSystem<gp::PlatformLinks>();
  if (links.NotificationPermissionGranted()) {
    spdlog::info("[AndroidNotifications] POST_NOTIFICATIONS permission already granted");
    return;
  }
  links.RequestNotificationPermission();
}

}  // namespace grapplore
