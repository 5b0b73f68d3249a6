#pragma once
// Whether the device can reach the internet, as the game asks before it loads ads or fetches
// remote configuration. Read from the OS's interfaces (no traffic is sent), overridable from
// settings and by the automation driver so runs do not depend on the machine they are on.
#include <functional>
#include <optional>
#include <string_view>

#include "platform/engine/engine.h"

namespace gp {

enum class NetworkReachability { None, Online };

/// "none" / "online" (any case); anything else is empty.
std::optional<NetworkReachability> ParseNetworkReachability(std::string_view text);
std::string_view ToString(NetworkReachability reachability);

/// Online when some interface other than loopback is up, running and has an IPv4 or IPv6
/// address. A failing interface query reads as None.
NetworkReachability ReadOsNetworkReachability();

/// engine.GetSystem<gp::Network>(). The driver's override wins over the setting, which wins over
/// the OS.
class Network : public EngineSystem {
 public:
  /// How long an OS reading is trusted, in real seconds; interfaces rarely change mid-session
  /// and the game may ask every frame.
  static constexpr double kOsRefreshSeconds = 1.0;

  explicit Network(Engine& engine);

  NetworkReachability reachability() const;

  /// From configuration: "none" or "online" pins the value, "" or "auto" hands it back to the
  /// OS. Anything else is refused with a warning and leaves the setting as it was.
  bool SetFromSetting(std::string_view value);
  std::optional<NetworkReachability> setting() const { return setting_; }

  /// The automation driver's override; empty hands the decision back to the setting and OS.
  void SetOverride(std::optional<NetworkReachability> reachability) { override_ = reachability; }
  std::optional<NetworkReachability> driverOverride() const { return override_; }

  /// Replaces the OS reading (tests); the next query asks it at once.
  void SetOsProbe(std::function<NetworkReachability()> probe);

 private:
  std::optional<NetworkReachability> override_;
  std::optional<NetworkReachability> setting_;
  std::function<NetworkReachability()> probe_;
  mutable std::optional<NetworkReachability> osCached_;
  mutable double osReadAt_ = 0;
};

}  // namespace gp
