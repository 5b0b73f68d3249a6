/*
 * Lays out the mode choice around one root object whose ModeSelection receives the clicks of the
 * tiles, Back and Play. The scene fills that component's fields as it builds: the sounds first,
 * then a highlight per button in `selector` and the lock overlays. ExitOut on the same root is
 * given the Back button.
 */
#include <string>

#include "platform/ui/ui.h"
#include "progress/exit_out.h"
#include "progress/mode_selection.h"
#include "scenes/menu_parts.h"
#include "scenes/scenes.h"

namespace grapplore {

namespace {

using kit::kCentre;
using menu_parts::LabelledButton;

struct Tile {
  const char* name;
  const char* label;
  float x;
  const char* method;
  bool locked;
};
// Row order matters: the row number is the argument of selectorClick, the tile's slot in
// `selector`, and what picks the lock field. Tiles are 460 wide and 560 apart, which leaves a gap
// of 100.
const Tile kTiles[] = {
    {"Easy", "EASY", -560, "Easy", false},
    {"Medium", "MEDIUM", 0, "Medium", true},
    {"Hard", "HARD", 560, "Hard", true},
};

}  // namespace

void BuildModesSelection(gp::Engine& e) {
  kit::Kit b(e);

  gp::GameObject* root = b.Obj("ModesSelection");
  auto* modes = root->AddComponent<ModeSelection>();
  auto* exitOut = root->AddComponent<ExitOut>();
  modes->sound = menu_parts::EffectsSource(b, root);
  modes->_Music = menu_parts::MenuMusicTemplate(b, root);

  gp::GameObject* canvas = menu_parts::MenuCanvas(b, "ModesCanvas", "modes_backdrop");
  b.Label("Title", canvas, {kCentre, {0, 335}, {900, 90}}, "CHOOSE A MODE", 72);
  exitOut->backButtons = {
      LabelledButton(b, "Back", canvas, {kCentre, {-800, 325}, {260, 120}}, "BACK", modes, "Back")};

  for (int n = 0; n < 3; ++n) {
    const Tile& t = kTiles[n];
    gp::Button* tile = b.Button(t.name, canvas, {kCentre, {t.x, 20}, {460, 480}},
                                std::string("mode_") + t.name, modes, "selectorClick", n);
    // A second call beside selectorClick: the Medium tile has both selectorClick with 1 and
    // Medium.
    tile->onClick.AddMethodCall(modes, t.method);
    gp::GameObject* o = &tile->gameObject();
    gp::Image* highlight = b.Backdrop("Highlight", o, "mode_highlight");
    highlight->gameObject().SetActive(false);
    modes->selector.push_back(&highlight->gameObject());
    b.Label("Label", o, {kCentre, {0, 180}, {440, 100}}, t.label, 64);
    if (t.locked) {
      gp::GameObject* lock = &b.Backdrop("Lock", o, "mode_lock")->gameObject();
      b.Label("Locked", lock, {kCentre, {0, -20}, {440, 80}}, "LOCKED", 52);
      // Nothing in this version opens these ladders; the player is told so rather than left
      // to hunt for a way in.
      b.Label("HowToUnlock", lock, {kCentre, {0, -110}, {420, 100}}, "Opens in a later update", 34);
      (n == 1 ? modes->m_Lock : modes->h_Lock) = lock;
    }
  }

  gp::Button* play = LabelledButton(b, "Play", canvas, {kCentre, {0, -400}, {420, 150}}, "PLAY",
                                    modes, "Play", {}, 60);
  gp::Image* playHighlight = b.Backdrop("Highlight", &play->gameObject(), "mode_highlight");
  playHighlight->gameObject().SetActive(false);
  // Pushed after the loop so that slots 0 to 2 stay with the tiles and Play's highlight takes slot
  // 3.
  modes->selector.push_back(&playHighlight->gameObject());
}

}  // namespace grapplore
