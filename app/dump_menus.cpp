/*
 * Reports the menus in two layers: what the store keeps, which is written in any scene, and what a
 * live screen shows, which is added when that screen's component is found. A missing "mainMenu",
 * "character" or "levels" key therefore means that the screen is not there. Prices, ownership and
 * locks are asked of the game's own functions and objects rather than worked out again here.
 */
#include "app/dump_menus.h"

#include "common/keys.h"
#include "platform/engine/engine.h"
#include "progress/avatar.h"
#include "progress/character_selection.h"
#include "progress/levels.h"
#include "progress/main_menus.h"
#include "progress/mode_selection.h"
#include "progress/reward_coin_buttons.h"

namespace grapplore {

namespace {
using Json = nlohmann::ordered_json;
}  // namespace

Json MenusDump(gp::Engine& engine) {
  gp::Store& s = engine.Prefs();
  Json out = Json::object();
  out["switches"] = {{"Music", keys::Music.Get(s)}, {"Sound", keys::Sound.Get(s)}};
  out["coins"] = keys::Coin.Get(s);

  // A panel reference that is unset reads as closed, since the null test comes before the call.
  if (auto* menu = engine.FindObjectOfType<MainMenus>())
    out["mainMenu"] = {
        {"settingsOpen", menu->settingPanel && menu->settingPanel->activeInHierarchy()},
        {"exitOpen", menu->exitPanel && menu->exitPanel->activeInHierarchy()}};

  if (CharacterSelection* cs = CharacterSelection::instance.Get(); cs && cs->isActiveAndEnabled())
    out["character"] = {{"selected", cs->Counter},
                        {"price", WrestlerShownPrice(s, cs->Counter)},
                        {"owned", IsWrestlerOwned(s, cs->Counter)},
                        {"PlayerID", keys::PlayerID.Get(s)}};

  if (auto* levels = engine.FindObjectOfType<Levels>()) {
    Json unlocked = Json::array();
    // Indices run from 0 and the output from 1, so index 0 is listed as level 1.
    for (int i = 0; i < static_cast<int>(levels->levels_E.size()); ++i)
      if (levels->Unlocked(i)) unlocked.push_back(i + 1);
    // "chosen" is stored from 0 and raised by one to match "unlocked": a stored 4 shows as 5.
    // E_UnlockLevel goes out exactly as stored.
    out["levels"] = {{"unlocked", std::move(unlocked)},
                     {"E_UnlockLevel", keys::E_UnlockLevel.Get(s)},
                     {"chosen", keys::E_LevelNumber.Get(s) + 1},
                     {"playShown", levels->NextBtn && levels->NextBtn->activeInHierarchy()}};
  }

  // The locks are read with activeSelf, so a hidden parent does not make a locked mode look open.
  if (auto* modes = engine.FindObjectOfType<ModeSelection>())
    out["modes"] = {{"Mode", keys::Mode.Get(s)},
                    {"mediumLocked", modes->m_Lock && modes->m_Lock->activeSelf()},
                    {"hardLocked", modes->h_Lock && modes->h_Lock->activeSelf()}};
  else
    out["modes"] = {{"Mode", keys::Mode.Get(s)}};

  out["profile"] = {
      {"name", keys::name.Get(s)},
      {"avatar", keys::avatar.Get(s)},
      {"flag", keys::flag.Get(s)},
      {"greetings", keys::greetings.Get(s)},
      {"rank", Avatar::RankLabel(keys::ModeSelected.Get(s), keys::LevelsUnlocked.Get(s))}};

  // The stored rung can lie outside the ladder; the range test keeps it from reaching CoinsOf, and
  // such a rung pays 0.
  const int rung = keys::RewardUnlocked.Get(s);
  out["coinLadder"] = {
      {"nextRung", rung},
      {"pays",
       rung >= 0 && rung < RewardCoinButtons::kRungs ? RewardCoinButtons::CoinsOf(rung) : 0}};
  return out;
}

}  // namespace grapplore
