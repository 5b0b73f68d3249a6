/*
 * Decides whether the device is online by asking the driver's override, then the pinned setting,
 * then a probe whose reading is cached for kOsRefreshSeconds. Text from configuration is
 * lower-cased and parsed before it can pin a value. The default probe walks the OS interfaces, or
 * asks the browser in an Emscripten build; SetOsProbe swaps the probe and drops the cached
 * reading.
 */
#include "platform/services/network.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/quoted_text.h"

namespace gp {

namespace {
std::string AsciiLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}
}  // namespace

std::optional<NetworkReachability> ParseNetworkReachability(std::string_view text) {
  const std::string lower = AsciiLower(text);
  if (lower == "none") return NetworkReachability::None;
  if (lower == "online") return NetworkReachability::Online;
  return std::nullopt;
}

std::string_view ToString(NetworkReachability reachability) {
  return reachability == NetworkReachability::Online ? "online" : "none";
}

NetworkReachability ReadOsNetworkReachability() {
#ifdef __EMSCRIPTEN__
  // The browser's own idea (navigator.onLine); outside a browser (node) the machine's network
  // is taken to be there, and the probes decide.
  // clang-format off
  const int online = EM_ASM_INT({
    return (typeof navigator == 'undefined' || navigator.onLine == null || navigator.onLine) ? 1 : 0;
  });
  // clang-format on
  return online ? NetworkReachability::Online : NetworkReachability::None;
#else
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::None;
  bool online = false;
  // Stops at the first match by ending the loop rather than returning, so that freeifaddrs below
  // runs either way.
  for (const ifaddrs* a = list; a && !online; a = a->ifa_next) {
    // getifaddrs may list an interface without an address, so this test has to come before the
    // family is read.
    if (!a->ifa_addr) continue;
    const int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = a->ifa_flags;
    if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
    online = true;
  }
  freeifaddrs(list);
  return online ? NetworkReachability::Online : NetworkReachability::None;
#endif
}

Network::Network(Engine& engine) : EngineSystem(engine), probe_(ReadOsNetworkReachability) {}

NetworkReachability Network::reachability() const {
  if (override_) return *override_;
  if (setting_) return *setting_;
  const double now = engine().Time().realtimeSinceStartup();
  // With a reading taken at 10.0 s, a query at 10.9 uses the cache and one at 11.0 probes again. A
  // clock that reads earlier than the last probe also forces a new one, or the old reading could
  // outlive its second.
  if (!osCached_ || now - osReadAt_ >= kOsRefreshSeconds || now < osReadAt_) {
    osCached_ = probe_();
    osReadAt_ = now;
  }
  return *osCached_;
}

bool Network::SetFromSetting(std::string_view value) {
  const std::string lower = AsciiLower(value);
  if (lower.empty() || lower == "auto") {
    setting_.reset();
    return true;
  }
  if (auto parsed = ParseNetworkReachability(lower)) {
    setting_ = parsed;
    return true;
  }
  spdlog::warn("network setting '{}' is not none, online or auto; keeping {}", QuotedText(value),
               setting_ ? ToString(*setting_) : "the device's reading");
  return false;
}

void Network::SetOsProbe(std::function<NetworkReachability()> probe) {
  // An empty function brings back the default probe, so reachability() can call probe_ without
  // testing it.
  probe_ =
      probe ? std::move(probe) : std::function<NetworkReachability()>(ReadOsNetworkReachability);
  osCached_.reset();
}

}  // namespace gp
