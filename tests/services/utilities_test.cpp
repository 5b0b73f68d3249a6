/*
 * Exercises the small service components one at a time, away from the start-up flow. Each test
 * makes its own headless engine, and those with components build a scene of a few objects and keep
 * pointers to them for as long as that scene is loaded. Results are read from what the platform
 * side recorded: opened links, analytics events, permission requests and the log. Loading a scene
 * only wakes its objects, so a test steps at least one more frame before it looks at anything done
 * on start.
 */
#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/render/video_player.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_links.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/android_notifications.h"
#include "services/cross_promotion.h"
#include "services/custom_events.h"
#include "services/share_app.h"
#include "services/video_player_controller.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

// The time scale is 0 throughout the rotation, so the buttons can only be changing on real time.
TEST(CrossPromotion, OneButtonAtATimeInOrderAlsoWhileTheGameIsHeld) {
  gp::test::Headless h;
  CrossPromotion* promo = nullptr;
  std::vector<gp::GameObject*> buttons;
  h.LoadScene("Menu", [&](gp::Engine& e) {
    gp::GameObject* root = e.CreateObject("Promo");
    promo = root->AddComponent<CrossPromotion>();
    for (int i = 0; i < 3; ++i) {
      gp::GameObject* b = e.CreateObject("Game" + std::to_string(i), root);
      b->AddComponent<gp::Image>();
      promo->CrossPromo.push_back({b->AddComponent<gp::Button>(),
                                   "https://store.example/game" + std::to_string(i),
                                   "icon" + std::to_string(i)});
      buttons.push_back(b);
    }
  });
  h.engine().Time().SetTimeScale(0.f);
  auto visible = [&] {
    std::string v;
    // One digit per button in list order: "010" means that only the second is shown.
    for (gp::GameObject* b : buttons) v += b->activeSelf() ? '1' : '0';
    return v;
  };
  std::string seen;
  // Samples lie 121 frames apart, 2 seconds plus the one frame stepped first. The fourth sample
  // shows the rotation wrapping from the last button to the first.
  for (int step = 0; step < 4; ++step) {
    h.StepFrames(1);
    seen += visible() + " ";
    h.StepSeconds(2.0);
  }
  EXPECT_EQ(seen, "100 010 001 100 ");
  EXPECT_EQ(buttons[1]->GetComponent<gp::Image>()->sprite, "icon1");

  buttons[1]->SetActive(true);
  promo->CrossPromotionButton(1);
  EXPECT_EQ(h.engine().GetSystem<gp::PlatformLinks>().opened().back(),
            "https://store.example/game1");
  auto* recorder = h.engine().GetSystem<gp::Analytics>().recorder();
  EXPECT_EQ(recorder->Count("cp_football_clicked"), 1);
  promo->FirebassEventIcon(3);
  // The single event is the click counted above; index 3 has added nothing to it.
  EXPECT_EQ(recorder->events().size(), 1u) << "no event for index 3 and up";
}

TEST(ShareAndNotifications, HandOverToThePlatform) {
  gp::test::Headless h;
  ShareApp* share = nullptr;
  h.LoadScene("Menu", [&](gp::Engine& e) {
    share = e.CreateObject("Share")->AddComponent<ShareApp>();
    share->body = "https://store.example/grapplore";
    e.CreateObject("Notifications")->AddComponent<AndroidNotifications>();
  });
  h.StepFrames(1);
  auto& links = h.engine().GetSystem<gp::PlatformLinks>();
  EXPECT_EQ(links.permissionRequests(), 1);
  std::string clipboard;
  // Captures the text in place of a real clipboard; returning true reports that it was taken.
  links.SetClipboard([&](const std::string& text) {
    clipboard = text;
    return true;
  });
  share->shareText();
  EXPECT_EQ(clipboard, "Grapplore\nhttps://store.example/grapplore");

  // A second engine beside the first. It is destroyed first, so each fixture puts back the
  // link-failure setting it found, in the right order.
  gp::test::Headless granted;
  // Set before the scene loads, so the component already finds the permission when it wakes.
  granted.engine().GetSystem<gp::PlatformLinks>().SetNotificationPermission(
      gp::NotificationPermission::Granted);
  granted.LoadScene("Menu", [](gp::Engine& e) {
    e.CreateObject("Notifications")->AddComponent<AndroidNotifications>();
  });
  granted.StepFrames(1);
  EXPECT_EQ(granted.engine().GetSystem<gp::PlatformLinks>().permissionRequests(), 0);
  EXPECT_TRUE(granted.log().Contains(
      "[AndroidNotifications] POST_NOTIFICATIONS permission already granted"));
}

TEST(PlatformLinks, OnlyWebAddressesOpen) {
  gp::test::Headless h;
  auto& links = h.engine().GetSystem<gp::PlatformLinks>();
  EXPECT_TRUE(links.OpenURL("https://store.example/app"));
  EXPECT_TRUE(links.OpenURL("HTTP://store.example/app"));
  for (const char* bad :
       {"file:///etc/passwd", "javascript:alert(1)", "", "https://a\nb", "; rm -rf /", "https://"})
    EXPECT_FALSE(links.OpenURL(bad)) << bad;
  // Just the two accepted addresses are recorded; a refused one leaves no entry.
  EXPECT_EQ(links.opened().size(), 2u);
}

// The controller holds the video at speed 0 when the game pauses, but leaves one that is already
// playing alone.
TEST(VideoPlayerController, FollowsThePauseUnlessAlreadyPlaying) {
  gp::test::Headless h;
  gp::VideoPlayer* video = nullptr;
  h.LoadScene("Video", [&](gp::Engine& e) {
    gp::GameObject* o = e.CreateObject("Video");
    video = o->AddComponent<gp::VideoPlayer>();
    video->length = 10;
    video->playOnAwake = false;
    o->AddComponent<VideoPlayerController>();
  });
  h.StepFrames(2);
  h.engine().Time().SetTimeScale(0.f);
  h.StepFrames(1);
  EXPECT_EQ(video->playbackSpeed(), 0.f) << "not playing: held";
  h.engine().Time().SetTimeScale(1.f);
  // Gives the controller a frame at normal time, so the second pause starts from a released video.
  h.StepFrames(1);
  video->Play();
  h.engine().Time().SetTimeScale(0.f);
  h.StepFrames(1);
  EXPECT_EQ(video->playbackSpeed(), 1.f) << "playing: keeps its speed";
}

TEST(CustomEvents, RelaysLifeCycleTimeAndTaggedContacts) {
  gp::test::Headless h;
  CustomEvents* relay = nullptr;
  std::vector<std::string> fired;
  // Listeners can be added after AddComponent and still hear "awake", because objects are woken
  // only once the builder has returned.
  h.LoadScene("Relay", [&](gp::Engine& e) {
    relay = e.CreateObject("Relay")->AddComponent<CustomEvents>();
    // The inner function keeps `name` by value, since it runs long after this call has ended, and
    // refers to the shared `fired` list.
    auto record = [&](const char* name) { return [&fired, name] { fired.push_back(name); }; };
    relay->OnAwakeEvent.AddListener(record("awake"));
    relay->OnEnableEvent.AddListener(record("enable"));
    relay->OnStartEvent.AddListener(record("start"));
    relay->EventAfterTime.AddListener(record("after"));
    relay->OnTriggerEnterEvent.AddListener(record("enter"));
    relay->OnAnimationEndEvent.AddListener(record("animEnd"));
  });
  h.StepFrames(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"awake", "enable", "start"}));
  h.engine().Time().SetTimeScale(0.f);
  // Ten held seconds are longer than the delay, which passes within the 5.1 seconds (306 frames)
  // stepped next.
  h.StepSeconds(10);
  EXPECT_EQ(fired.size(), 3u) << "the delay counts game time";
  h.engine().Time().SetTimeScale(1.f);
  h.StepSeconds(5.1);
  EXPECT_EQ(fired.back(), "after");

  gp::GameObject* enemy = h.engine().CreateObject("Enemy");
  enemy->SetTag("Enemy");
  auto* enemyBox = enemy->AddComponent<gp::BoxCollider>();
  // Called directly, so the tag check is tested without a physics step.
  relay->OnTriggerEnter(*enemyBox);
  EXPECT_EQ(fired.back(), "after") << "another tag does nothing";
  gp::GameObject* player = h.engine().CreateObject("Player");
  player->SetTag("Player");
  relay->OnTriggerEnter(*player->AddComponent<gp::BoxCollider>());
  EXPECT_EQ(fired.back(), "enter");
  relay->AnimationEndEvent();
  EXPECT_EQ(fired.back(), "animEnd");
}

}  // namespace
}  // namespace grapplore
