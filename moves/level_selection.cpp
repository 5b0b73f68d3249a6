/*
 * Sets up a ladder level when the component is enabled, then keeps the tag-team HUD current and
 * calls in the opponent's partner during the fight. OnEnable turns the level index into a
 * scenario; the scenario stores the opponents and the team size, and the portraits are read back
 * from the store, so that order must hold. Start resets the level object and the bars and
 * schedules TrueForUpdate, which opens the gate that holds back most of Update for the first
 * second. After that Update reads the roster and the combo manager afresh and skips whichever is
 * missing.
 */
#include "moves/level_selection.h"

#include <array>
#include <optional>

#include "common/keys.h"
#include "match/user_stats.h"
#include "moves/combo_manager.h"
#include "moves/level_manager.h"
#include "platform/engine/log.h"
#include "platform/services/analytics.h"
#include "platform/ui/image.h"
#include "progress/level_choice.h"

namespace grapplore {

namespace {

constexpr std::string_view kLevelStartEvent = "E_LevelStart";
constexpr std::string_view kLevelParameter = "GamePlay";
constexpr int kOpponentCount = 5;
constexpr float kPartnerCallHealth = 50.f;

std::string OpponentKey(int number) {
  return "E" + std::to_string(number);
}

// The result points into the vector, so use it before the vector changes. The sign is tested
// before the cast, because -1 would become a huge unsigned index.
const std::string* SpriteAt(const std::vector<std::string>& sprites, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) {
    spdlog::warn("LevelSelection: no portrait for index {} (of {})", index, sprites.size());
    return nullptr;
  }
  return &sprites[static_cast<std::size_t>(index)];
}

bool IsActive(gp::GameObject* o) {
  return o && o->activeInHierarchy();
}

/// The fighter's health as a bar fill, or nothing when the fighter or its stats are missing.
std::optional<float> HealthFill(const ObjList& fighters, int index) {
  gp::GameObject* f = At(fighters, index);
  if (!f) return std::nullopt;
  const User_Stats* stats = f->GetComponent<User_Stats>();
  if (!stats) return std::nullopt;
  // Health counts as 0 to 100 here, so 75 fills the bar to 0.75.
  return stats->Health / 100.f;
}

// A missing value leaves the bar as it was rather than emptying it.
void SetFill(gp::Image* bar, std::optional<float> fill) {
  if (bar && fill) bar->SetFillAmount(*fill);
}

void Enable(gp::Image* image, bool on) {
  if (image) image->SetEnabled(on);
}

// One side of the tag-team HUD: the two portraits show who fights (first) and who waits, and the
// one bar shown belongs to the wrestler waiting outside.
struct TeamHud {
  // The portraits swap wrestlers on a tag, but a holder and its fill stay with one wrestler: the
  // first pair with the starter, the second with the partner.
  gp::Image* first;
  gp::Image* second;
  gp::GameObject* firstHolder;
  gp::GameObject* secondHolder;
  gp::Image* firstFill;
  gp::Image* secondFill;
};

}  // namespace

void LevelSelection::Reflect(gp::ClassInfo& c) {
  c.Method("Scenario01", &LevelSelection::Scenario01)
      .Method("Scenario02", &LevelSelection::Scenario02)
      .Method("Scenario03", &LevelSelection::Scenario03)
      .Method("TrueForUpdate", &LevelSelection::TrueForUpdate)
      .Field("enableUpdate", &LevelSelection::enableUpdate)
      .Field("enemyIsCalled", &LevelSelection::enemyIsCalled);
}

// Three blocks of five levels, then a cycle up to the end of the ladder: 15 gives 1, 16 gives 2,
// 17 gives 3 and 18 gives 1 again. A negative index falls into scenario 1.
int LevelSelection::ScenarioOf(int levelIndex) {
  if (levelIndex < 5) return 1;
  if (levelIndex < 10) return 2;
  if (levelIndex < 15) return 3;
  if (levelIndex < values::LadderLevels) return 1 + (levelIndex - 15) % 3;
  return 0;
}

int LevelSelection::ForcedWrestler(int levelIndex) {
  struct Forced {
    int level;
    int wrestler;
  };
  // Pairs of level index and wrestler index; level 7 forces wrestler 2, and a level not listed
  // forces nobody.
  static constexpr std::array<Forced, 6> kForced{
      {{3, 4}, {7, 2}, {11, 6}, {15, 7}, {19, 9}, {24, 8}}};
  for (const auto& f : kForced)
    if (f.level == levelIndex) return f.wrestler;
  return -1;
}

void LevelSelection::Scenario01() {
  gp::Store& prefs = Prefs();
  // A stored 1 keeps the opponent already in the store, and only the team size and the second
  // opponent are rewritten.
  if (keys::tovik.Get(prefs) != 1) {
    // A fresh choice of the level never replays the opponent just fought.
    const std::string previous = keys::Enemy1.Get(prefs);
    std::string drawn;
    do {
      // The loop ends only because there are at least two opponents. With "E2" stored it draws
      // until another key comes up; an unset key accepts the first draw.
      drawn = OpponentKey(Random().RangeInclusive(1, kOpponentCount));
    } while (drawn == previous);
    keys::Enemy1.Set(prefs, drawn);
  }
  keys::Enemy2.Set(prefs, values::NoEnemy);
  keys::Players.Set(prefs, 1);
}

void LevelSelection::Scenario02() {
  gp::Store& prefs = Prefs();
  // As in Scenario01, a stored 1 keeps both opponents. Otherwise the pair is drawn without regard
  // to the previous fight.
  if (keys::tovik.Get(prefs) != 1) {
    const std::string first = OpponentKey(Random().RangeInclusive(1, kOpponentCount));
    keys::Enemy1.Set(prefs, first);
    std::string second;
    do {
      // Redrawn until it differs from the first, so that one opponent never partners himself.
      second = OpponentKey(Random().RangeInclusive(1, kOpponentCount));
    } while (second == first);
    keys::Enemy2.Set(prefs, second);
  }
  keys::Players.Set(prefs, 2);
}

void LevelSelection::Scenario03() {
  // Draws the same pair as a tag match, then overwrites the team size; the 3 must be written last,
  // since Scenario02 stores 2.
  Scenario02();
  keys::Players.Set(Prefs(), 3);
}

void LevelSelection::TrueForUpdate() {
  enableUpdate = true;
}

void LevelSelection::OnEnable() {
  gp::Store& prefs = Prefs();
  // The easy ladder's index decides in every mode: the other modes have no scenario table.
  const int level = PlayedLevelIndex(prefs);
  switch (ScenarioOf(level)) {
    case 1:
      Scenario01();
      break;
    case 2:
      Scenario02();
      break;
    case 3:
      Scenario03();
      break;
    default:
      break;  // past the ladder: play what the level screen stored
  }

  // The first instance keeps the slot; a later one does not replace it while the reference is set.
  if (!levelSelection_Instance) levelSelection_Instance = this;
  SetActive(mobileController.Get(), true);
  SetActive(mobileControllerDummy.Get(), false);
  // Ends any pause or slow motion still in force when the level begins.
  Time().SetTimeScale(1.f);

  // Runs before PlayerID and S_Player are read below, so a change it makes to them shows in the
  // portraits.
  WrestlerChoice::Of(engine()).PrepareLevel(ForcedWrestler(level));

  switch (keys::Players.Get(prefs)) {
    case 1:
    // Team size 3 shows a single portrait on either side, just as 1 does.
    case 3:
      if (const auto* s = SpriteAt(playerImages, keys::PlayerID.Get(prefs))) SetPortrait(p1, *s);
      SetPortrait(E1, EnemySprite(keys::Enemy1.Get(prefs)));
      Enable(p2, false);
      Enable(E2, false);
      break;
    case 2:
      if (const auto* s = SpriteAt(playerImages, keys::PlayerID.Get(prefs))) SetPortrait(p1, *s);
      if (const auto* s = SpriteAt(playerImages, keys::S_Player.Get(prefs))) SetPortrait(p2, *s);
      SetPortrait(E1, EnemySprite(keys::Enemy1.Get(prefs)));
      SetPortrait(E2, EnemySprite(keys::Enemy2.Get(prefs)));
      break;
    default:
      break;
  }
  // Keeps the HUD and the partner call idle until TrueForUpdate runs.
  enableUpdate = false;
}

void LevelSelection::Start() {
  gp::Store& prefs = Prefs();
  // All level objects go off first, so that only the one at index 0 is left on.
  for (const auto& l : levels) SetActive(l.Get(), false);
  keys::levelNumber.Set(prefs, 0);
  SetActive(At(levels, keys::levelNumber.Get(prefs)), true);
  enemyIsCalled = false;

  if (keys::Mode.Get(prefs) == values::ModeEasy)
    engine().GetSystem<gp::Analytics>().CustomEvent(
        kLevelStartEvent, {{std::string(kLevelParameter), keys::E_LevelNumber.Get(prefs)}});

  // Full bars stand in until the HUD reads real health.
  for (gp::Image* bar : {P1Fill.Get(), P2Fill.Get(), E1Fill.Get(), E2Fill.Get()})
    if (bar) bar->SetFillAmount(1.f);
  Invoke("TrueForUpdate", 1.f);
}

void LevelSelection::Update() {
  // Done ahead of the gate, so the fade object is hidden during the first second too.
  if (gp::GameObject* f = fade.Get(); f && f->activeSelf()) f->SetActive(false);
  if (!enableUpdate) return;

  gp::Store& prefs = Prefs();
  LevelManager* roster = LevelManager::level_Manager.Get();
  const bool tagTeam =
      keys::Players.Get(prefs) == 2 && keys::GamePlay.Get(prefs) == values::SinglePlayer;

  if (tagTeam) {
    if (roster) TagTeamHud(*roster);
  } else {
    Enable(p2, false);
    Enable(E2, false);
    for (gp::GameObject* holder : {_P1.Get(), _P2.Get(), _E1.Get(), _E2.Get()})
      SetActive(holder, false);
    SetTouchable(false);
  }

  // The opponent's partner comes in once, as soon as the first opponent is worn down. Without a
  // combo manager the call waits for one instead of being spent.
  if (tagTeam && !enemyIsCalled && roster) {
    gp::GameObject* opponent = roster->EnemyFighter();
    const User_Stats* stats = opponent ? opponent->GetComponent<User_Stats>() : nullptr;
    ComboManager* cm = ComboManager::cm_Instance.Get();
    // Health of exactly 50 does not call the partner yet; 49.9 does.
    if (stats && stats->Health < kPartnerCallHealth && IsActive(opponent) && cm) {
      // Set before the call, so that the call is made once even if it leads back here.
      enemyIsCalled = true;
      cm->SecondEnemyCall();
    }
  }
}

void LevelSelection::TagTeamHud(const LevelManager& roster) {
  // Portraits take touches only while both fighters stand in the ring and neither combo actor is
  // on show.
  const bool touchable = IsActive(roster.EnemyFighter()) && IsActive(roster.PlayerFighter()) &&
                         !IsActive(roster.EnemyActor()) && !IsActive(roster.PlayerActor());
  SetTouchable(touchable);
  Enable(p2, true);
  Enable(E2, true);

  // The teams are the combo manager's record of who started and who waits.
  const ComboManager* cm = ComboManager::cm_Instance.Get();
  if (!cm) return;
  const auto side = [this](const TeamHud& hud, const std::vector<std::string>& sprites,
                           const ObjList& fighters, bool changed, int first, int second) {
    // With first 2, second 5 and a change made, 5 is fighting and 2 waits: the first portrait
    // shows 5 and the second shows 2.
    const int fighting = changed ? second : first;
    const int waiting = changed ? first : second;
    if (const auto* s = SpriteAt(sprites, fighting)) SetPortrait(hud.first, *s);
    if (const auto* s = SpriteAt(sprites, waiting)) SetPortrait(hud.second, *s);
    SetActive(changed ? hud.secondHolder : hud.firstHolder, false);
    SetActive(changed ? hud.firstHolder : hud.secondHolder, true);
    // The waiting wrestler's bar is the one filled; after a change that is the starter's own bar,
    // matching the holder just shown.
    SetFill(changed ? hud.firstFill : hud.secondFill, HealthFill(fighters, waiting));
  };
  side({p1, p2, _P1, _P2, P1Fill, P2Fill}, playerImages, roster.players, cm->isPlayerChange,
       cm->TempValue1st, cm->TempValuse2nd);
  side({E1, E2, _E1, _E2, E1Fill, E2Fill}, enemyImages, roster.enemy, cm->isEnemyChange,
       cm->TempValue1st_E, cm->TempValuse2nd_E);
}

void LevelSelection::SetPortrait(gp::Image* image, const std::string& sprite) {
  // An empty name keeps the current sprite, which is how an unknown opponent key passes through
  // without blanking the portrait.
  if (image && !sprite.empty()) image->sprite = sprite;
}

std::string LevelSelection::EnemySprite(const std::string& key) const {
  // Looks up by name, whereas TagTeamHud picks from the same list by index, so the list's order
  // matters there and its names matter here.
  for (const auto& s : enemyImages)
    if (s == key) return s;
  return {};
}

void LevelSelection::SetTouchable(bool on) {
  for (gp::Image* portrait : {p1.Get(), p2.Get(), E1.Get(), E2.Get()})
    if (portrait) portrait->raycastTarget = on;
}

}  // namespace grapplore
