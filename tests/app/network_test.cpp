/*
 * Tests how the Network system settles whether the game is online. A probe of the device, a
 * setting given as text and an override set in code feed one answer, and each beats the one before
 * it. The tests that need an engine build their own and put a lambda in place of the device probe,
 * so the machine's real connection plays no part.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/network.h"

namespace gp {
namespace {

using R = NetworkReachability;

TEST(NetworkReachability, NamesParseInAnyCase) {
  const std::vector<std::pair<std::string, std::optional<R>>> cases = {
      {"none", R::None},  {"NONE", R::None},      {"online", R::Online},     {"Online", R::Online},
      {"", std::nullopt}, {"wifi", std::nullopt}, {"online ", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseNetworkReachability(text), expected);
  }
  EXPECT_EQ(ToString(R::None), "none");
  EXPECT_EQ(ToString(R::Online), "online");
}

TEST(NetworkReachability, OverrideBeatsSettingBeatsTheDevice) {
  struct Case {
    R device;
    std::string setting;
    std::optional<R> driver;
    R expected;
  };
  const std::vector<Case> cases = {
      {R::Online, "", std::nullopt, R::Online},     {R::None, "", std::nullopt, R::None},
      {R::Online, "none", std::nullopt, R::None},   {R::None, "online", std::nullopt, R::Online},
      {R::Online, "auto", std::nullopt, R::Online}, {R::Online, "none", R::Online, R::Online},
      {R::None, "online", R::None, R::None},        {R::None, "", R::Online, R::Online},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    Engine engine;
    auto& network = engine.GetSystem<Network>();
    network.SetOsProbe([&] { return c.device; });
    EXPECT_TRUE(network.SetFromSetting(c.setting));
    network.SetOverride(c.driver);
    EXPECT_EQ(network.reachability(), c.expected);
    // Clearing the override alone would let the setting through again, so the setting goes back to
    // "auto" as well before the device's own answer can show.
    network.SetOverride(std::nullopt);
    network.SetFromSetting("auto");
    EXPECT_EQ(network.reachability(), c.device) << "both handed back";
  }
}

TEST(NetworkReachability, AnUnknownSettingIsRefusedAndKeepsThePreviousOne) {
  LogCapture log;
  Engine engine;
  auto& network = engine.GetSystem<Network>();
  network.SetOsProbe([] { return R::Online; });
  ASSERT_TRUE(network.SetFromSetting("none"));
  // The device is Online here, so the None read below can only come from the earlier "none": a
  // refused name neither clears the setting nor falls back to the device.
  EXPECT_FALSE(network.SetFromSetting("sometimes"));
  EXPECT_EQ(network.setting(), R::None);
  EXPECT_EQ(network.reachability(), R::None);
  EXPECT_EQ(log.Count("network setting 'sometimes'", spdlog::level::warn), 1);
}

TEST(NetworkReachability, TheDeviceIsAskedAtMostOnceASecond) {
  Engine engine;
  auto& network = engine.GetSystem<Network>();
  int asked = 0;
  R device = R::Online;
  network.SetOsProbe([&] {
    ++asked;
    return device;
  });
  EXPECT_EQ(network.reachability(), R::Online);
  device = R::None;
  // 59 frames of 1/60 s come to about 0.98 s, so the first answer still stands although the device
  // has changed. The 60th frame, after the loop, completes the second and lets the next read probe
  // again.
  for (int frame = 0; frame < 59; ++frame) {
    engine.Frame(1.0 / 60);
    EXPECT_EQ(network.reachability(), R::Online) << "frame " << frame;
  }
  EXPECT_EQ(asked, 1);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(network.reachability(), R::None) << "a second later the change is seen";
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace gp
