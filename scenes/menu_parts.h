#pragma once
// The shapes the menu scenes share: a menu's canvas, a button with its label, the sources that
// follow the settings, the menu music template and the back key.
#include <string>

#include "scenes/kit.h"

namespace grapplore {
class RewardManagerApplovin;
}

namespace grapplore::menu_parts {

inline constexpr int kLabelFont = 44;
inline constexpr int kTitleFont = 96;

/// The scene's event system and its canvas `name`, with a full-screen backdrop.
gp::GameObject* MenuCanvas(kit::Kit& b, std::string name, std::string backdrop);

/// A button (sprite "button_<name>") with a centred label, calling `method` on `target`.
gp::Button* LabelledButton(kit::Kit& b, std::string name, gp::GameObject* parent, kit::Place at,
                           std::string label, gp::Component* target, std::string method,
                           gp::Arg arg = {}, int fontSize = kLabelFont);

/// The scene's reward manager, which the rewarded-video buttons ask; `coinText` shows the
/// balance after a coin reward.
RewardManagerApplovin* RewardManager(kit::Kit& b, gp::GameObject* parent, gp::Text* coinText);

/// A labelled button that asks `rewards` for a rewarded video with `rewardId`.
gp::Button* RewardedVideoButton(kit::Kit& b, std::string name, gp::GameObject* parent,
                                kit::Place at, std::string label, RewardManagerApplovin* rewards,
                                int rewardId);

/// An object under `parent` carrying an effects source that does not play by itself.
gp::GameObject* EffectsSource(kit::Kit& b, gp::GameObject* parent, std::string name = "Sound");

/// Moves the panels of `canvas` (its children that open with PanelOpenCalls) after every other
/// child, keeping their order: a panel opened is then above the whole screen and takes its
/// touches.
void PanelsOnTop(gp::GameObject* canvas);

/// The template of the persistent menu music object: inactive here, copies of it play.
gp::GameObject* MenuMusicTemplate(kit::Kit& b, gp::GameObject* parent);

}  // namespace grapplore::menu_parts
