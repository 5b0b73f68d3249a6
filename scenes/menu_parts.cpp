/*
 * Builds the pieces that menu scenes share out of the kit's own shapes. A scene first makes its
 * canvas, then hangs buttons on it; each button names a target component and a method to call on
 * it. The builders keep no state: objects hang under the parent passed in, and the returned
 * pointers let the scene wire them together.
 */
#include "scenes/menu_parts.h"

#include "platform/audio/audio_source.h"
#include "platform/ui/ui.h"
#include "progress/main_menu_sound.h"
#include "progress/panel_open_calls.h"
#include "services/reward_manager_applovin.h"

namespace grapplore::menu_parts {

namespace {
constexpr float kMenuMusicSeconds = 95.f;
}  // namespace

// Call it once per scene, since each call creates another event system. The backdrop is the
// canvas's first child, so whatever the scene adds later is drawn over it.
gp::GameObject* MenuCanvas(kit::Kit& b, std::string name, std::string backdrop) {
  b.Obj("EventSystem")->AddComponent<gp::EventSystem>();
  gp::GameObject* canvas = b.Obj(std::move(name));
  canvas->AddComponent<gp::Canvas>();
  b.Backdrop("Backdrop", canvas, std::move(backdrop));
  return canvas;
}

gp::Button* LabelledButton(kit::Kit& b, std::string name, gp::GameObject* parent, kit::Place at,
                           std::string label, gp::Component* target, std::string method,
                           gp::Arg arg, int fontSize) {
  // Built before `name` is moved into the button below; "Back" gives "button_Back".
  const std::string sprite = "button_" + name;
  gp::Button* button =
      b.Button(std::move(name), parent, at, sprite, target, std::move(method), std::move(arg));
  b.Label("Label", &button->gameObject(), {kit::kCentre, {0, 0}, at.size}, std::move(label),
          fontSize);
  return button;
}

RewardManagerApplovin* RewardManager(kit::Kit& b, gp::GameObject* parent, gp::Text* coinText) {
  auto* rewards = b.Obj("RewardManager", parent)->AddComponent<RewardManagerApplovin>();
  rewards->coinText = coinText;
  return rewards;
}

gp::Button* RewardedVideoButton(kit::Kit& b, std::string name, gp::GameObject* parent,
                                kit::Place at, std::string label, RewardManagerApplovin* rewards,
                                int rewardId) {
  // The reward manager is the click target and `rewardId` travels as the argument of
  // ShowRewardedAd.
  return LabelledButton(b, std::move(name), parent, at, std::move(label), rewards, "ShowRewardedAd",
                        rewardId);
}

gp::GameObject* EffectsSource(kit::Kit& b, gp::GameObject* parent, std::string name) {
  gp::GameObject* sound = b.Obj(std::move(name), parent);
  sound->AddComponent<gp::AudioSource>()->playOnAwake = false;
  return sound;
}

void PanelsOnTop(gp::GameObject* canvas) {
  // Panels are collected before any is moved, because moving a child shifts the indexes being
  // walked. Sending each to the last place in turn keeps their order: A, P1, B, P2 becomes A, B,
  // P2, P1 and then A, B, P1, P2.
  std::vector<gp::GameObject*> panels;
  for (int i = 0; i < canvas->transform().childCount(); ++i) {
    gp::GameObject& child = canvas->transform().GetChild(i)->gameObject();
    if (child.GetComponent<PanelOpenCalls>()) panels.push_back(&child);
  }
  for (gp::GameObject* p : panels)
    p->transform().SetSiblingIndex(canvas->transform().childCount() - 1);
}

gp::GameObject* MenuMusicTemplate(kit::Kit& b, gp::GameObject* parent) {
  gp::GameObject* music = b.Obj("MainMenuSound", parent, false);
  music->SetTag("MainMenuSound");
  auto* track = music->AddComponent<gp::AudioSource>();
  track->clip = b.Clip("menu_music", kMenuMusicSeconds);
  track->loop = true;
  track->bus = gp::AudioBus::Music;
  music->AddComponent<MainMenuSound>();
  return music;
}

}  // namespace grapplore::menu_parts
