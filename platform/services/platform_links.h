#pragma once
// What the game hands to the desktop: opening a web or store page, sharing a text, asking for
// the notification permission. Pages open through the desktop's URL opener, started directly
// with the address as its one argument (never through a shell); without a window the address is
// only recorded and logged. Only http and https addresses are opened.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace gp {

enum class NotificationPermission { Granted, Denied, Ask };

class PlatformLinks : public EngineSystem {
 public:
  explicit PlatformLinks(Engine& engine);

  /// Set by the window front-end: pages then go to the desktop's opener.
  void SetDesktop(bool on) { desktop_ = on; }
  /// The program that opens pages (default "xdg-open").
  void SetOpener(std::string program) { opener_ = std::move(program); }
  /// True when the address was handed on (or recorded headless); false for a refused one.
  bool OpenURL(const std::string& url);
  const std::vector<std::string>& opened() const { return opened_; }

  /// Set by the window front-end: where shared text goes (the clipboard). Without one the
  /// share is logged.
  void SetClipboard(std::function<bool(const std::string&)> clipboard) {
    clipboard_ = std::move(clipboard);
  }
  void ShareText(const std::string& subject, const std::string& body);
  const std::vector<std::string>& shared() const { return shared_; }

  void SetNotificationPermission(NotificationPermission p) { permission_ = p; }
  bool NotificationPermissionGranted() const {
    return permission_ == NotificationPermission::Granted;
  }
  /// Asks the player; headless nobody answers, so the request is recorded and the permission
  /// stays as it was.
  void RequestNotificationPermission();
  int permissionRequests() const { return permissionRequests_; }

 private:
  bool desktop_ = false;
  std::string opener_ = "xdg-open";
  std::vector<std::string> opened_;
  std::function<bool(const std::string&)> clipboard_;
  std::vector<std::string> shared_;
  NotificationPermission permission_ = NotificationPermission::Ask;
  int permissionRequests_ = 0;
};

}  // namespace gp
