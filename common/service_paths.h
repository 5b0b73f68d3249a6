#pragma once
// Paths of the start-up and service objects that code outside the builders reaches: the
// autopilot's taps, the tests' and scripts' clicks.
#include <string_view>

namespace grapplore::paths {

inline constexpr std::string_view kPrivacyNotice = "PrivacyPolicy/ConsentCanvas/PrivacyNotice";
inline constexpr std::string_view kPrivacyAgree = "PrivacyPolicy/ConsentCanvas/PrivacyNotice/Agree";
inline constexpr std::string_view kStartUpSplash = "PrivacyPolicy/ConsentCanvas/SplashScreen";
inline constexpr std::string_view kNoInternetPanel = "InternetGuard/GuardCanvas/NoInternetPanel";
inline constexpr std::string_view kNoInternetRetry =
    "InternetGuard/GuardCanvas/NoInternetPanel/Retry";
/// The ad network's own overlay of a shown full-screen ad, and its close control.
inline constexpr std::string_view kAdOverlay = "AdOverlay";
inline constexpr std::string_view kAdClose = "AdOverlay/AdClose";
/// The ad-break overlays the ad manager puts up before a full-screen ad.
inline constexpr std::string_view kAdBreakCanvas = "AdManager/AdBreakCanvas";

}  // namespace grapplore::paths
