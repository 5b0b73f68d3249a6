#include <string>

#include "common/keys.h"
#include "platform/ui/ui.h"
#include "progress/exit_out.h"
#include "progress/levels.h"
#include "scenes/menu_parts.h"
#include "scenes/scenes.h"
#include "services/reward_manager_applovin.h"

namespace grapplore {

namespace {

using gp::Vec2;
using kit::kCentre;
using menu_parts::LabelledButton;

// The ring ladder: five rows of five, level 1 at the top left.
// Four rows of seven: the ladder fits between the title, kept below the banners, and the
// play button.
constexpr int kColumns = 7;
constexpr Vec2 kLevelSize{230, 130};
constexpr float kFirstX = -750.f, kStepX = 250.f;
constexpr float kFirstY = 220.f, kStepY = 150.f;
constexpr kit::Place kViewport{kCentre, {0, -80}, {1760, 600}};

gp::GameObject* LevelButton(kit::Kit& b, gp::GameObject* content, Levels* levels, int number) {
  const int i = number - 1;
  const Vec2 at{kFirstX + kStepX * static_cast<float>(i % kColumns),
                kFirstY - kStepY * static_cast<float>(i / kColumns)};
  gp::Button* button =
      b.Button("Level" + std::to_string(number), content, {kCentre, at, kLevelSize}, "level_tile",
               levels, "SelectedLevel", number);
  gp::GameObject* o = &button->gameObject();
  // Children in the order the level select reads them: 2 is the lock, its 1 the marker.
  b.Backdrop("Picture", o, "level_picture_" + std::to_string(number));
  b.Label("Number", o, {kCentre, {0, 25}, {220, 60}}, "LEVEL " + std::to_string(number), 38);
  gp::GameObject* lock = &b.Backdrop("Lock", o, "level_lock")->gameObject();
  // In a corner: the shade leaves the number readable, and the padlock must not cover it.
  b.Picture("Padlock", lock, {kit::kBottomRight, {-30, 30}, {44, 44}}, "padlock");
  b.Label("Next", lock, {kCentre, {0, -35}, {220, 50}}, "NEXT", 36)->gameObject().SetActive(false);
  return o;
}

}  // namespace

void BuildLevelSelection(gp::Engine& e) {
  kit::Kit b(e);

  gp::GameObject* root = b.Obj("LevelSelection");
  auto* levels = root->AddComponent<Levels>();
  auto* exitOut = root->AddComponent<ExitOut>();
  levels->sound = menu_parts::EffectsSource(b, root);
  levels->_Music = menu_parts::MenuMusicTemplate(b, root);

  gp::GameObject* canvas = menu_parts::MenuCanvas(b, "LevelCanvas", "level_backdrop");
  b.Label("Title", canvas, {kCentre, {0, 320}, {900, 90}}, "CHOOSE A LEVEL", 72);
  exitOut->backButtons = {LabelledButton(b, "Back", canvas, {kCentre, {-800, 320}, {260, 130}},
                                         "BACK", levels, "Back")};
  levels->Coins_Text = b.CoinBalance("Balance", canvas, {kCentre, {820, 470}, {170, 90}}, "", 56);
  levels->Easy =
      &b.Label("RingTitle", canvas, {kCentre, {0, 250}, {600, 44}}, "RING", 40)->gameObject();
  levels->Medium = b.Widget("StreetTitle", canvas, {kCentre, {0, 250}, {600, 44}}, false);
  levels->Hard = b.Widget("CageTitle", canvas, {kCentre, {0, 250}, {600, 44}}, false);

  gp::GameObject* viewport = b.Widget("Ladders", canvas, kViewport);
  gp::GameObject* ring = b.Stretched("Ring", viewport);
  gp::GameObject* content = b.Stretched("Content", ring);
  for (int n = 1; n <= values::LadderLevels; ++n)
    levels->levels_E.push_back(LevelButton(b, content, levels, n));
  levels->content = content;
  levels->E = ring;
  // The street and cage ladders stay locked with their modes; they hold no levels.
  levels->M = b.Stretched("Street", viewport);
  levels->H = b.Stretched("Cage", viewport);

  // The whole ring ladder fits the screen, so every level's scroll anchor rests the list where
  // it is; one anchor past the last level covers a count stored as 26.
  gp::GameObject* anchors = b.Obj("Anchors", root);
  for (int n = 0; n <= values::LadderLevels; ++n)
    levels->level_position.push_back(
        b.Widget("Anchor" + std::to_string(n + 1), anchors, {kCentre, {0, 0}, {0, 0}}));

  levels->NextBtn = &LabelledButton(b, "Play", canvas, {kCentre, {0, -460}, {400, 130}}, "PLAY",
                                    levels, "Play", {}, 60)
                         ->gameObject();
  levels->NextBtn->SetActive(false);
  RewardManagerApplovin* rewards = menu_parts::RewardManager(b, root, nullptr);
  menu_parts::RewardedVideoButton(b, "UnlockVideo", canvas, {kCentre, {690, -460}, {420, 130}},
                                  "WATCH: +1 LEVEL", rewards, 2);
}

}  // namespace grapplore
