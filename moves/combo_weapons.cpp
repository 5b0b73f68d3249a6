// The hammer and the furniture attacks: who may start one, the opponent's 30 s lock, the end of
// a furniture attack, and which ringside item lies within reach.
#include <array>

#include "common/keys.h"
#include "moves/combo_manager.h"
#include "moves/defends.h"
#include "moves/hammer_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"

#include "moves/combo_parts.h"

namespace grapplore {

using namespace combo_parts;

namespace {
constexpr float kEnemyLockSeconds = 30.f;
constexpr float kMinHealth = 8.f;  // a weapon attack needs both fighters above this

bool Live(gp::GameObject* o) {
  return o && o->activeInHierarchy();
}
bool BothAbove(float health) {
  return HealthOf(PlayerFighter()) > health && HealthOf(EnemyFighter()) > health;
}
}  // namespace

// ---------------------------------------------------------------- hammer

void ComboManager::HammerAttack(const std::string& person) {
  if (!BothAbove(kMinHealth)) {
    spdlog::debug("{}'s hammer attack is refused: a fighter is too worn", person);
    return;
  }
  if (person == "Player") {
    // The player's hammer comes once a match; the button may be pressed twice in one frame.
    if (ishammerPicked || !Live(PlayerFighter()) || !Live(EnemyFighter()) || Live(PlayerActor()) ||
        Live(EnemyActor()) || isEntryCombo)
      return;
    ishammerPicked = true;
    hammerPerson = "Player";
    SetOffered(hammerAttackButton.Get(), false);
    hammerButtonClickByPlayer = hammerAttackHappening = isHammerAttackHappend = true;
    // Nothing else chooses the reaction chain: a light chain (down after a stagger) or a heavy
    // one (a single big blow), one or the other each match.
    hammerAttackCount = Random().RangeInclusive(1, 2);
    ActorSwap();
    GiveController(EnemyActor(), hammerAttackRev);
    GiveController(PlayerActor(), hammerAttack);
    SetAnimatorBool(PlayerActor(), "hammerPick", true);
    if (auto* a = AnimatorOf(cameraPivot.Get())) {
      a->SetEnabled(true);
      a->SetInteger("Zoom", 2);
    }
    PlaySound(pickSound);
    spdlog::info("Player picks up the hammer");
    return;
  }
  hammerPerson = "Enemy";
  IsAttackByEnemy = true;
  Invoke("AttackByEnemy", kEnemyLockSeconds);
  spdlog::info("Enemy reaches for the hammer: its weapon attacks wait {} s", kEnemyLockSeconds);
}

void ComboManager::EnemyDelayForAttack() {
  if (hammerButtonClickByPlayer || !Live(PlayerFighter()) || !Live(EnemyFighter()) ||
      Live(PlayerActor()) || Live(EnemyActor()) || IsAttackByEnemy)
    return;
  HammerAttack("Enemy");
}

void ComboManager::AttackByEnemy() {
  IsAttackByEnemy = false;
  // The opponent's hammer never plays: its name would otherwise stay as if one were running.
  if (hammerPerson == "Enemy") hammerPerson.clear();
}

void ComboManager::WaitForHammerAttack() {
  gp::GameObject* attacker = hammerPerson == "Enemy" ? EnemyActor() : PlayerActor();
  SetAnimatorBool(attacker, "hammerPick", false);
}

void ComboManager::PainByHammer() {
  PlaySound(hammerPain);
}

// ---------------------------------------------------------------- furniture

void ComboManager::ChairTableAttack(const std::string& person) {
  if (!Live(EnemyFighter()) || !Live(PlayerFighter()) || Live(PlayerActor()) ||
      Live(EnemyActor()) || !BothAbove(kMinHealth)) {
    spdlog::debug("{}'s furniture attack is refused", person);
    return;
  }
  // A re-entry or a combo about to swap owns the fighters.
  if (isEntryCombo || comboStarting_) return;
  chairTablePerson = person;
  isChairButtonPressed = chairAttackPressed = true;
  ActorSwap();
  if (person == "Player") {
    GiveController(EnemyActor(), chairTableAttackRev);
    GiveController(PlayerActor(), chairTableAttack);
    SetAnimatorBool(PlayerActor(), "PickUp", true);
  } else {
    IsAttackByEnemy = true;
    Invoke("AttackByEnemy", kEnemyLockSeconds);
    GiveController(EnemyActor(), chairTableAttack);
    GiveController(PlayerActor(), chairTableAttackRev);
    SetAnimatorBool(EnemyActor(), "PickUp", true);
    Invoke("WaitForPause", 3.f);
  }
  if (auto* a = AnimatorOf(cameraPivot.Get())) {
    a->SetEnabled(true);
    a->SetInteger("Zoom", 2);
  }
  PlaySound(pickSound);
  spdlog::info("{} picks up the furniture", person);
}

void ComboManager::AttackCallFunc_Enemy() {
  const int n = Random().RangeInclusive(0, 2);
  if (n == 1 && !IsAttackByEnemy) ChairTableAttack("Enemy");
}

void ComboManager::OnAttackComplete() {
  // The clip's end event can come twice (both actors' clips end); only a running attack ends.
  if (!chairAttackPressed) return;
  FighterRestore();
  EndFurnitureAttack();
  spdlog::info("The furniture attack is over");
}

void ComboManager::EndFurnitureAttack() {
  comboInPlay = false;
  chairTablePerson.clear();
  chairAttackPressed = isChairButtonPressed = false;
  isChairNear = isTableNear = isStairNear = false;
  if (auto* a = AnimatorOf(cameraPivot.Get())) a->SetInteger("Zoom", 1);
  Defends::isDefend = false;
  Invoke("EnableRandomGroundWeapon", groundWeaponDelay);
}

void ComboManager::EnableRandomGroundWeapon() {
  std::array<bool*, 3> player = {&isChairNear, &isTableNear, &isStairNear};
  std::array<bool*, 3> enemy = {&isChairNear_Enemy, &isTableNear_Enemy, &isStairNear_Enemy};
  std::vector<std::size_t> standing;
  for (std::size_t i = 0; i < player.size(); ++i) {
    *player[i] = *enemy[i] = false;
    if (Live(At(groundWeapons, static_cast<int>(i)))) standing.push_back(i);
  }
  if (standing.empty()) return;
  const std::size_t pick = standing[static_cast<std::size_t>(
      Random().RangeExclusive(0, static_cast<int>(standing.size())))];
  *player[pick] = *enemy[pick] = true;
  static constexpr const char* kNames[] = {"chair", "table", "stairs"};
  spdlog::info("The {} is within reach", kNames[pick]);
}

// ---------------------------------------------------------------- defend

void ComboManager::OnComboBroken() {
  // The furniture clip that would have ended the attack stopped with its actor.
  if (chairAttackPressed) EndFurnitureAttack();
  isComboActive = false;
  cameraViewValue = 47.f;
  if (auto* a = AnimatorOf(cameraPivot.Get())) a->SetInteger("Zoom", 1);
  comboPerson.clear();
  CancelInvoke("OnComboAttackVfx");
  // The fighters come back at once; the combo's own timer would hold the AI and the exit points
  // off for seconds more, while the fight has already resumed.
  if (!roundEnded_) {
    ++comboTicket_;
    comboInPlay = false;
  }
  Invoke("WaitForHammer", 8.f);
}

}  // namespace grapplore
