#include "platform/services/platform_links.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>

#include "platform/engine/log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace gp {

namespace {
bool IsWebAddress(const std::string& url) {
  auto starts = [&](std::string_view p) {
    if (url.size() <= p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  // A control character has no place in an address and could confuse the opener.
  return std::none_of(url.begin(), url.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}
}  // namespace

PlatformLinks::PlatformLinks(Engine& engine) : EngineSystem(engine) {}

bool PlatformLinks::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    spdlog::warn("links: refused to open an address that is not http or https");
    return false;
  }
  opened_.push_back(url);
  if (!desktop_) {
    spdlog::info("links: would open {}", url);
    return true;
  }
#ifdef __EMSCRIPTEN__
  // The page opens it in a new tab; a blocked pop-up (or no page, under node) is a failure.
  // clang-format off
  const int opened = EM_ASM_INT({
    if (typeof window == 'undefined') return 0;
    var tab = window.open(UTF8ToString($0), '_blank');
    if (!tab) return 0;
    tab.opener = null;
    return 1;
  }, url.c_str());
  // clang-format on
  if (!opened) {
    spdlog::warn("links: the browser did not open {}", url);
    return false;
  }
  spdlog::info("links: opening {}", url);
  return true;
#else
  std::vector<char*> argv = {opener_.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    spdlog::warn("links: cannot start {} to open {}", opener_, url);
    return false;
  }
  spdlog::info("links: opening {}", url);
  // The opener returns at once; reap it without waiting for it here.
  waitpid(pid, nullptr, WNOHANG);
  return true;
#endif
}

void PlatformLinks::ShareText(const std::string& subject, const std::string& body) {
  const std::string text = subject.empty() ? body : subject + "\n" + body;
  shared_.push_back(text);
  // A clipboard that returns false is treated like a missing one: the text goes to the log
  // instead.
  if (clipboard_ && clipboard_(text)) {
    spdlog::info("share: the text is on the clipboard");
    return;
  }
  spdlog::info("share: {}", text);
}

void PlatformLinks::RequestNotificationPermission() {
  ++permissionRequests_;
  spdlog::info("notifications: the permission was requested");
}

}  // namespace gp
