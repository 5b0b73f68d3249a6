/*
 * Loads the settings, then hands each service its part of them. ConfigureServices does both steps;
 * ApplyServiceSettings does only the second, so it can be called again after the settings have
 * changed.
 */
#include "platform/services/services_setup.h"

#include "platform/services/ads.h"
#include "platform/services/attribution.h"
#include "platform/services/network.h"
#include "platform/services/platform_links.h"
#include "platform/services/push.h"
#include "platform/services/remote_config.h"
#include "platform/services/settings.h"
#include "platform/services/system_info.h"

namespace gp {

bool ConfigureServices(Engine& engine, const ServicesSetup& setup) {
  Settings& settings = engine.GetSystem<Settings>();
  // The order matters: LoadDefaults replaces all values, so the overlay must come after it, and
  // the services are configured last to see the merged result.
  settings.LoadDefaults(setup.assetsDir / Settings::kFileName);
  settings.SetDataDir(setup.dataDir);
  bool ok = true;
  if (setup.overlay) ok = settings.Overlay(*setup.overlay);
  // Runs even when the overlay failed. The return value speaks of the overlay alone; missing
  // defaults do not make it false.
  ApplyServiceSettings(engine);
  return ok;
}

void ApplyServiceSettings(Engine& engine) {
  const Settings& s = engine.GetSystem<Settings>();
  const std::filesystem::path& data = s.dataDir();
  engine.GetSystem<SimulatedAdNetwork>().Configure(AdNetworkSettingsFrom(engine));
  // An empty path tells RemoteConfig to neither read nor write a cache.
  engine.GetSystem<RemoteConfig>().Configure(
      s.GetString("remoteConfig.url"), s.GetInt("remoteConfig.timeoutSeconds", 10),
      data.empty() ? std::filesystem::path{} : data / RemoteConfig::kCacheFile);
  Attribution& attribution = engine.GetSystem<Attribution>();
  attribution.SetAvailable(s.GetBool("attribution.enabled", true));
  attribution.SetFile(data.empty() ? std::filesystem::path{} : data / Attribution::kFileName);
  engine.GetSystem<PushMessaging>().SetDependencyStatus(
      ParseDependencyStatus(s.GetString("services.dependencyStatus", "available")));
  PlatformLinks& links = engine.GetSystem<PlatformLinks>();
  const std::string permission = s.GetString("notifications.permission", "ask");
  // Any text other than "granted" or "denied", a misspelt one included, counts as Ask.
  links.SetNotificationPermission(permission == "granted"  ? NotificationPermission::Granted
                                  : permission == "denied" ? NotificationPermission::Denied
                                                           : NotificationPermission::Ask);
  if (const std::string opener = s.GetString("links.opener"); !opener.empty())
    links.SetOpener(opener);
  // An empty setting leaves the network state as it is.
  if (const std::string reach = s.GetString("network.reachability"); !reach.empty())
    engine.GetSystem<Network>().SetFromSetting(reach);
  engine.GetSystem<SystemInfo>().Configure(s.values());
}

}  // namespace gp
