/*
 * Passes the component's subject and body, as they stand at the call, to the platform's share
 * service.
 */
#include "services/share_app.h"

#include "platform/services/platform_links.h"

namespace grapplore {

void ShareApp::Reflect(gp::ClassInfo& c) {
  c.Method("shareText", &ShareApp::shareText);
}

void ShareApp::shareText() {
  engine().GetSystem<gp::PlatformLinks>().ShareText(subject, body);
}

}  // namespace grapplore
