/*
 * Sets up the ring from the stored match choices. Start first turns stored ids and names into list
 * indices, then hides the candidates, and last shows the chosen ones and places a pair of
 * opponents. One index serves several parallel lists, so a fighter and its marker must sit at the
 * same position in each. CurrentPlayer and CurrentEnemy go through the instance registered in
 * OnEnable and give null before that.
 */
#include "moves/level_manager.h"

#include "common/keys.h"
#include "moves/level_selection.h"
#include "platform/engine/log.h"

namespace grapplore {

namespace {

// A stored roster index that points past the prebuilt wrestlers would leave the ring without a
// fighter; the first wrestler is always there.
int StoredIndex(const ObjList& list, int stored, std::string_view key) {
  if (stored >= 0 && static_cast<std::size_t>(stored) < list.size()) return stored;
  spdlog::warn("LevelManager: stored \"{}\" = {} is not one of the {} wrestlers; using 0", key,
               stored, list.size());
  return 0;
}

void GiveController(const ObjList& fighters, const ControllerPtr& controller) {
  // Without a controller the fighters would stand frozen; keep whatever they play.
  if (!controller) return;
  for (const auto& f : fighters)
    if (gp::Animator* a = AnimatorOf(f.Get())) a->SetController(controller);
}

void MoveTo(gp::GameObject* o, const ObjList& spots, int index) {
  gp::GameObject* spot = At(spots, index);
  // No warning here: Activate runs first on the same index and is the one that reports a missing
  // fighter.
  if (!o) return;
  if (!spot) {
    spdlog::warn("LevelManager: no ExtraPositions[{}] for the second opponent", index);
    return;
  }
  o->transform().SetPosition(spot->transform().position());
}

// An empty list counts as unused and stays silent; only a bad index into a filled list gives a
// warning.
void Activate(const ObjList& list, int index, std::string_view what) {
  if (gp::GameObject* o = At(list, index))
    o->SetActive(true);
  else if (!list.empty())
    spdlog::warn("LevelManager: no {} at index {}", what, index);
}

}  // namespace

void LevelManager::Reflect(gp::ClassInfo& c) {
  c.Field("playerRand", &LevelManager::playerRand)
      .Field("enemyRand_1", &LevelManager::enemyRand_1)
      .Field("enemyRand_2", &LevelManager::enemyRand_2)
      .Field("s_playerRand", &LevelManager::s_playerRand)
      .Field("s_enemyRand", &LevelManager::s_enemyRand)
      .Field("isTwoEnemy", &LevelManager::isTwoEnemy);
}

void LevelManager::OnEnable() {
  if (!level_Manager) level_Manager = this;
}

void LevelManager::Start() {
  gp::Store& prefs = Prefs();
  const int scenario = keys::Players.Get(prefs);
  // Partners are shown only in single-player games. Otherwise scenario 2 still works out their
  // indices but leaves them hidden.
  const bool tagTeam = scenario == 2 && keys::GamePlay.Get(prefs) == values::SinglePlayer;
  LevelSelection* selection = LevelSelection::levelSelection_Instance.Get();

  switch (scenario) {
    case 1:
      playerRand = StoredIndex(players, keys::PlayerID.Get(prefs), keys::PlayerID.name);
      // The name is looked up among the markers, yet the index also picks from the enemy list. An
      // unknown name keeps the index already in the field.
      enemyRand_1 = IndexByName(enemySelector, keys::Enemy1.Get(prefs), enemyRand_1);
      if (selection) GiveController(players, selection->singlePlayerAnimator);
      break;
    case 2:
      playerRand = StoredIndex(players, keys::PlayerID.Get(prefs), keys::PlayerID.name);
      s_playerRand = StoredIndex(players, keys::S_Player.Get(prefs), keys::S_Player.name);
      if (selection) GiveController(players, selection->twoPlayerAnimator);
      enemyRand_1 = IndexByName(s_Enemy, keys::Enemy1.Get(prefs), enemyRand_1);
      s_enemyRand = IndexByName(s_Enemy, keys::Enemy2.Get(prefs), s_enemyRand);
      break;
    case 3:
      playerRand = StoredIndex(players, keys::PlayerID.Get(prefs), keys::PlayerID.name);
      isTwoEnemy = true;
      enemyRand_1 = IndexByName(s_Enemy, keys::Enemy1.Get(prefs), enemyRand_1);
      enemyRand_2 = IndexByName(s_Enemy, keys::Enemy2.Get(prefs), enemyRand_2);
      break;
    default:
      break;
  }

  // The length of playerSelector drives all three lists, so they need equal lengths for every
  // entry to be hidden. Hiding has to come before the activation below, or the chosen fighter
  // would vanish again.
  for (int i = 0; i < static_cast<int>(playerSelector.size()); ++i) {
    SetActive(At(playerSelector, i), false);
    SetActive(At(comboPlayers, i), false);
    SetActive(At(players, i), false);
  }
  for (int i = 0; i < static_cast<int>(enemySelector.size()); ++i) {
    SetActive(At(enemy, i), false);
    SetActive(At(comboEnemy, i), false);
    SetActive(At(enemySelector, i), false);
  }

  Activate(players, playerRand, "player fighter");
  Activate(playerSelector, playerRand, "player marker");

  for (const auto& s : s_Enemy) SetActive(s.Get(), false);
  for (const auto& s : s_Player) SetActive(s.Get(), false);
  if (tagTeam) {
    Activate(s_Enemy, s_enemyRand, "waiting opponent partner");
    Activate(s_Player, s_playerRand, "waiting player partner");
  }

  Activate(enemy, enemyRand_1, "opponent fighter");
  // Two opponents are spread over ExtraPositions, the first at spot 0 and the second at spot 1. A
  // lone opponent stays where the scene put him.
  if (isTwoEnemy) {
    MoveTo(At(enemy, enemyRand_1), ExtraPositions, 0);
    Activate(enemySelector, enemyRand_1, "opponent marker");
    Activate(enemy, enemyRand_2, "second opponent fighter");
    MoveTo(At(enemy, enemyRand_2), ExtraPositions, 1);
    Activate(enemySelector, enemyRand_2, "second opponent marker");
  } else {
    Activate(enemySelector, enemyRand_1, "opponent marker");
  }
}

gp::GameObject* LevelManager::CurrentPlayer() {
  return level_Manager ? level_Manager->PlayerFighter() : nullptr;
}

gp::GameObject* LevelManager::CurrentEnemy() {
  return level_Manager ? level_Manager->EnemyFighter() : nullptr;
}

// The scan goes on after a hit, so the last match wins: looking for A in A, B, A gives 2. With no
// match or an empty list the fallback comes back unchanged.
int LevelManager::IndexByName(const ObjList& list, std::string_view name, int fallback) {
  int found = fallback;
  for (int i = 0; i < static_cast<int>(list.size()); ++i)
    if (gp::GameObject* o = At(list, i); o && o->name() == name) found = i;
  return found;
}

}  // namespace grapplore
