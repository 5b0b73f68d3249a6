// The roster's looks as every front end reads them (the desktop window and the browser's).
#include <map>
#include <string>

#include "app/window_front.h"
#include "moves/wrestler_looks.h"
#include "render/world_reader.h"

namespace grapplore {

// The roster's rows as the front-end draws them: a figure wears the row its drawing's look
// names.
namespace {

struct GameLooks : render::Looks {
  std::map<std::string, render::FigureLook, std::less<>> rows;

  GameLooks() {
    for (const WrestlerLook& w : WrestlerLooks())
      rows[w.key] = {w.skin, w.hair, w.trunks, w.boots, w.accent, w.height, w.bulk};
  }
  const render::FigureLook* Find(std::string_view key) const {
    const WrestlerLook* row = FindWrestlerLook(key);
    if (!row) return nullptr;
    auto it = rows.find(row->key);
    return it == rows.end() ? nullptr : &it->second;
  }
  const render::FigureLook* Wrestler(std::string_view look) const override { return Find(look); }
  const render::FigureLook* Portrait(std::string_view sprite) const override {
    return Find(sprite);
  }
};

}  // namespace

std::unique_ptr<render::Looks> MakeGameLooks() {
  return std::make_unique<GameLooks>();
}

}  // namespace grapplore
