// The combo manager's combos and taunts: the start, the loadout slots, who may start a combo,
// the actor swap and the fighter restore, the contact and its effect delays, the opponent's
// combo turn, the taunts, the combo button, slow motion, the ring shake and the field of view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_ring.h"

namespace grapplore {
namespace {

// Drives the combo manager in a simulated ring: a test sets health, positions or flags, calls the
// manager as a button or clip would, steps time, and reads animators, active flags, sounds and
// vibrations. A combo runs from OnComboClick through a swap of fighters for actors 0.4 s later and
// the actors' contact to onAnimationComplete, which brings the fighters back. Table rows mostly
// get a ring of their own so that pending timers do not reach the next row.
// ComboManager::comboInPlay and Defends::isDefend are static and belong to no single ring.
bool Usable(gp::GameObject* button) {
  return button->GetComponent<gp::Button>()->interactable;
}

using test::ComboMatch;
using test::RingOptions;
using test::TestRing;

// Timers are seen to fire on a step, so the timing checks allow a frame or two on top of the
// nominal delay, plus a tiny margin for rounding.
constexpr double kFrame = TestRing::kStepFrame;

// An empty slot becomes "(none)" instead of being dropped, so the positions in the list still
// match the slot numbers.
std::vector<std::string> Names(const std::vector<ControllerPtr>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c ? c->name : "(none)");
  return out;
}

// ---------------------------------------------------------------- start

TEST(ComboStart, FirstFramePreparesTheMatch) {
  RingOptions o = ComboMatch();
  // No settling time, so the checks see the state the start leaves behind, before the half-second
  // snapshot has run.
  o.settleSeconds = 0;
  // Left over from the previous match.
  o.build = [](TestRing&) { ComboManager::comboInPlay = true; };
  TestRing ring(o);
  ComboManager* cm = ring.combos;

  EXPECT_FALSE(ComboManager::comboInPlay);
  EXPECT_EQ(ComboManager::cm_Instance.Get(), cm);
  EXPECT_TRUE(ring.comboButton->activeSelf());
  EXPECT_TRUE(Usable(ring.comboButton));
  EXPECT_TRUE(ring.cam.pivot->activeSelf());
  EXPECT_TRUE(TestRing::Anim(ring.cam.pivot)->enabled());
  EXPECT_EQ(TestRing::Anim(ring.cam.pivot)->GetInteger("Zoom"), 1);
  EXPECT_FALSE(TestRing::Anim(ring.arena.ring)->enabled());
  EXPECT_FALSE(TestRing::Anim(ring.arena.ropes)->enabled());
  EXPECT_FALSE(ring.hint->activeSelf());
  EXPECT_FALSE(ring.secondHint->activeSelf());
  EXPECT_EQ(keys::P2Player.Get(ring.store()), 0);
  EXPECT_EQ(keys::ComboCount.Get(ring.store()), 3);
  EXPECT_TRUE(cm->ComboDisabler);
  EXPECT_TRUE(cm->hammerAttackHappening);
  EXPECT_FLOAT_EQ(cm->cameraViewValue, 47.f);
  EXPECT_EQ(cm->comboPerson, "Player");

  // The team snapshot comes half a second later.
  ring.roster->s_playerRand = 1;
  // Set after the ring has started, yet the snapshot picks it up, because it reads the roster when
  // it runs and not at the start.
  ring.roster->s_enemyRand = 1;
  EXPECT_EQ(cm->TempValuse2nd, 0);
  // The two steps bracket the delay: nothing at 0.45 s, done at 0.55 s.
  ring.StepSeconds(0.45);
  EXPECT_EQ(cm->TempValuse2nd, 0);
  ring.StepSeconds(0.1);
  EXPECT_EQ(cm->TempValue1st, 0);
  EXPECT_EQ(cm->TempValuse2nd, 1);
  EXPECT_EQ(cm->TempValue1st_E, 0);
  EXPECT_EQ(cm->TempValuse2nd_E, 1);
}

TEST(ComboStart, FieldOfViewStartsAt45UntilTheFirstFrame) {
  // Built outside a ring, so no frame runs and the field keeps its initial value; the test above
  // shows the first frame turning it into 47.
  ComboManager fresh;
  EXPECT_FLOAT_EQ(fresh.cameraViewValue, 45.f);
}

struct SlotCase {
  std::string name;
  std::vector<std::string> controllers;  // comboPlayersAnimator, in order
  std::string combo1, combo2, combo3;
  std::vector<std::string> slots;  // attacker of slot 0, 1, 2
};

TEST(ComboStart, SlotsComeFromTheLoadout) {
  const std::vector<std::string> five = {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5"};
  // Slots begin as the first three controllers, and a key that names a controller replaces the
  // slot of its own number. So Combo5 in the first key gives Combo5, Combo2, Combo3, and Combo4 in
  // the last gives Combo1, Combo2, Combo4. The same controller may end up in two slots, and an
  // unknown name leaves the default. With two controllers, slot 2 has no default and stays empty.
  const std::vector<SlotCase> cases = {
      {"empty loadout keeps the first three",
       five,
       "Nothing",
       "Nothing",
       "Nothing",
       {"Combo1", "Combo2", "Combo3"}},
      {"missing keys keep the first three", five, "", "", "", {"Combo1", "Combo2", "Combo3"}},
      {"three chosen", five, "Combo4", "Combo5", "Combo2", {"Combo4", "Combo5", "Combo2"}},
      {"three chosen out of order",
       five,
       "Combo3",
       "Combo1",
       "Combo4",
       {"Combo3", "Combo1", "Combo4"}},
      {"a single combo", five, "Combo5", "Nothing", "Nothing", {"Combo5", "Combo2", "Combo3"}},
      {"a single combo that is a default too",
       five,
       "Combo2",
       "Nothing",
       "Nothing",
       {"Combo2", "Combo2", "Combo3"}},
      {"a single combo in the last key",
       five,
       "Nothing",
       "Nothing",
       "Combo4",
       {"Combo1", "Combo2", "Combo4"}},
      {"a name no controller has",
       five,
       "Combo7",
       "Combo4",
       "Nothing",
       {"Combo1", "Combo4", "Combo3"}},
      // One controller fills the first key that names it, not a later one.
      {"one name in two keys", five, "Combo4", "Combo4", "Nothing", {"Combo4", "Combo2", "Combo3"}},
      {"fewer controllers than slots",
       {"Combo1", "Combo2"},
       "Nothing",
       "Combo1",
       "Nothing",
       {"Combo1", "Combo1", "(none)"}},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    RingOptions o = ComboMatch();
    o.combos = c.controllers;
    o.combo1 = c.combo1;
    o.combo2 = c.combo2;
    o.combo3 = c.combo3;
    o.settleSeconds = 0;
    TestRing ring(o);
    EXPECT_EQ(Names(ring.combos->playerCombos_Animator), c.slots);
    std::vector<std::string> victims;
    // Victim controllers have to line up with the attackers by index, an empty slot included,
    // since the slot number picks the pair.
    for (const std::string& s : c.slots) victims.push_back(s == "(none)" ? s : s + "_Victim");
    EXPECT_EQ(Names(ring.combos->enemiesCombos_Animator), victims);
  }
}

// ---------------------------------------------------------------- who may start

struct GateCase {
  std::string name;
  std::string person;
  float playerHealth, enemyHealth;
  bool entry, playerInside, enemyInside;
  bool starts;
};

TEST(ComboGate, HealthRingAndReEntryDecide) {
  // Health has to be strictly above 8 on both sides, whoever attacks: 8 refuses and 8.1 allows.
  // The zone refuses a combo when both fighters are inside it; one alone does not matter.
  const std::vector<GateCase> cases = {
      {"both above 8", "Player", 8.1f, 8.1f, false, false, false, true},
      {"player at 8 cannot start", "Player", 8.f, 50.f, false, false, false, false},
      {"player at 8 cannot receive", "Enemy", 8.f, 50.f, false, false, false, false},
      {"player at 8.1 can receive", "Enemy", 8.1f, 50.f, false, false, false, true},
      {"opponent at 8", "Player", 50.f, 8.f, false, false, false, false},
      {"opponent at 8 cannot start", "Enemy", 50.f, 8.f, false, false, false, false},
      {"ring re-entry running", "Player", 100.f, 100.f, true, false, false, false},
      {"both inside the zone", "Player", 100.f, 100.f, false, true, true, false},
      {"only the player inside", "Player", 100.f, 100.f, false, true, false, true},
      {"only the opponent inside", "Enemy", 100.f, 100.f, false, false, true, true},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestRing ring(ComboMatch());
    ComboManager* cm = ring.combos;
    ring.players[0].stats->Health = c.playerHealth;
    ring.enemies[0].stats->Health = c.enemyHealth;
    cm->isEntryCombo = c.entry;
    cm->isPlayerInside = c.playerInside;
    cm->isEnemyInside = c.enemyInside;
    // Both taunts are set beforehand so that the two outcomes differ: a combo that starts resets
    // them to 0, a refused one leaves 2 and 3 alone.
    TestRing::Anim(ring.PlayerFighter())->SetInteger("PlayerTaunt", 2);
    TestRing::Anim(ring.EnemyFighter())->SetInteger("EnemyTaunt", 3);

    cm->OnComboClick(c.person);

    // Read before any step, as the flag rises within the click itself. The swap needs the 0.5 s
    // stepped below.
    EXPECT_EQ(ComboManager::comboInPlay, c.starts);
    EXPECT_EQ(TestRing::Anim(ring.PlayerFighter())->GetInteger("PlayerTaunt"), c.starts ? 0 : 2);
    EXPECT_EQ(TestRing::Anim(ring.EnemyFighter())->GetInteger("EnemyTaunt"), c.starts ? 0 : 3);
    ring.StepSeconds(0.5);
    EXPECT_EQ(cm->isComboActive, c.starts);
    EXPECT_EQ(ring.PlayerFighter()->activeSelf(), !c.starts);
    // The name is taken over when the combo starts. A refused click by the opponent therefore
    // still shows "Player", the value from the first frame.
    EXPECT_EQ(cm->comboPerson, c.starts ? c.person : "Player");
  }
}

// ---------------------------------------------------------------- swap, contact, restore

TEST(ComboFlow, ActorsTakeOverThenGiveTheFightersBack) {
  for (const std::string person : {"Player", "Enemy"}) {
    SCOPED_TRACE(person);
    TestRing ring(ComboMatch());
    ComboManager* cm = ring.combos;
    ring.UseCombo("Combo2");
    const bool mine = person == "Player";
    keys::ComboHint.Set(ring.store(), 0);
    gp::GameObject* pf = ring.PlayerFighter();
    gp::GameObject* ef = ring.EnemyFighter();
    // Moved off the starting place, so the actors are seen to appear where the fighters are now
    // and not at a fixed spot.
    pf->transform().SetPosition({0.4f, 0.f, -1.1f});

    cm->OnComboClick(person);
    // 0.38 s and then 0.04 s more bracket the 0.4 s start.
    ring.StepSeconds(0.38);
    EXPECT_FALSE(cm->isComboActive);  // the start takes 0.4 s
    EXPECT_TRUE(pf->activeSelf());
    ring.StepSeconds(0.04);
    ASSERT_TRUE(cm->isComboActive);
    gp::GameObject* pa = ring.PlayerActor();
    gp::GameObject* ea = ring.EnemyActor();
    EXPECT_EQ(cm->comboPerson, person);
    EXPECT_TRUE(pa->activeSelf());
    EXPECT_TRUE(ea->activeSelf());
    EXPECT_FALSE(pf->activeSelf());
    EXPECT_FALSE(ef->activeSelf());
    EXPECT_NEAR(gp::Distance(TestRing::Pos(pa), TestRing::Pos(pf)), 0.f, 1e-5f);
    EXPECT_NEAR(gp::Distance(TestRing::Pos(ea), TestRing::Pos(ef)), 0.f, 1e-5f);
    EXPECT_GT(TestRing::Facing(pa, ea), 0.999f);
    EXPECT_GT(TestRing::Facing(ea, pa), 0.999f);
    // The attacker's side plays the slot's attacker controller.
    EXPECT_EQ(TestRing::ControllerOf(mine ? pa : ea), "Combo2");
    EXPECT_EQ(TestRing::ControllerOf(mine ? ea : pa), "Combo2_Victim");
    EXPECT_EQ(TestRing::Anim(ring.cam.pivot)->GetInteger("Zoom"), 2);
    // The hint advances for the player's own combo; the opponent's leaves the stored 0.
    EXPECT_EQ(keys::ComboHint.Get(ring.store()), mine ? 2 : 0);
    EXPECT_FALSE(Usable(ring.comboButton));
    EXPECT_TRUE(ring.comboButton->activeSelf()) << "greyed in its place, not taken away";
    EXPECT_FALSE(cm->ComboDisabler);

    // Still apart: the actors walk in.
    ring.Step(3);
    EXPECT_TRUE(cm->isComboActive);
    ring.BringActorsTogether();
    // isComboActive covers the walk from the swap to the contact, so false here means the actors
    // have met. The end of the combo is told by isComboOver.
    EXPECT_FALSE(cm->isComboActive);
    EXPECT_EQ(cm->isPostioned, mine);
    // The two parameters stand for roles, not sides: the attacking actor gets playerCombo and the
    // victim enemyCombo. When the opponent attacks, the player's actor therefore has enemyCombo
    // set.
    EXPECT_TRUE(TestRing::Anim(pa)->GetBool(mine ? "playerCombo" : "enemyCombo"));
    EXPECT_FALSE(TestRing::Anim(pa)->GetBool(mine ? "enemyCombo" : "playerCombo"));
    EXPECT_TRUE(TestRing::Anim(ea)->GetBool(mine ? "enemyCombo" : "playerCombo"));
    EXPECT_FALSE(TestRing::Anim(ea)->GetBool(mine ? "playerCombo" : "enemyCombo"));

    // The combo ends: the victim lies on the mat and the fighters come back where the actors are.
    ring.StepSeconds(2.0);
    // Both actors are left in the air at different heights, which shows that the attacker's height
    // is kept and the victim's is not.
    pa->transform().SetPosition({0.3f, 0.9f, -0.2f});
    ea->transform().SetPosition({0.1f, 1.1f, 0.7f});
    const gp::Quat paTurn = pa->transform().rotation();
    // The defend flag and the field of view are disturbed here so that the reset at the end of the
    // combo can be seen.
    Defends::isDefend = true;
    cm->cameraViewValue = 52.f;
    cm->onAnimationComplete();
    // The victim's fighter keeps x and z of its actor but comes back at height 0.3. In the
    // player's combo the opponent's actor at (0.1, 1.1, 0.7) gives (0.1, 0.3, 0.7).
    const gp::Vec3 victimAt = mine ? gp::Vec3{0.1f, 0.3f, 0.7f} : gp::Vec3{0.3f, 0.3f, -0.2f};
    const gp::Vec3 attackerAt = mine ? gp::Vec3{0.3f, 0.9f, -0.2f} : gp::Vec3{0.1f, 1.1f, 0.7f};
    EXPECT_NEAR(gp::Distance(TestRing::Pos(mine ? ef : pf), victimAt), 0.f, 1e-5f);
    EXPECT_NEAR(gp::Distance(TestRing::Pos(mine ? pf : ef), attackerAt), 0.f, 1e-5f);
    EXPECT_LT(gp::Angle(pf->transform().rotation(), paTurn), 0.01f);
    EXPECT_TRUE(pf->activeSelf());
    EXPECT_TRUE(ef->activeSelf());
    EXPECT_FALSE(pa->activeSelf());
    EXPECT_FALSE(ea->activeSelf());
    EXPECT_FALSE(Defends::isDefend);
    EXPECT_TRUE(cm->comboPerson.empty());
    EXPECT_FLOAT_EQ(cm->cameraViewValue, 47.f);
    EXPECT_EQ(TestRing::Anim(ring.cam.pivot)->GetInteger("Zoom"), 1);
    EXPECT_TRUE(cm->isComboOver);
    EXPECT_FALSE(cm->isComboActive);

    // Weapons stay locked for 8 s after the end.
    ring.StepSeconds(7.9);
    EXPECT_TRUE(cm->hammerAttackHappening);
    ring.StepSeconds(0.15);
    EXPECT_FALSE(cm->hammerAttackHappening);
  }
}

TEST(ComboFlow, ComboInPlayLasts6Point4SecondsWhateverTheAnimation) {
  TestRing ring(ComboMatch());
  ring.combos->OnComboClick("Player");
  // The time counts from the click, not from the swap or the contact. The combo is ended after
  // about a second, so the flag can be seen to outlast it.
  const double start = ring.Now();
  EXPECT_TRUE(ComboManager::comboInPlay);
  ring.StepSeconds(1.0);
  ring.BringActorsTogether();
  ring.combos->onAnimationComplete();  // a short combo, over long before the timer
  ASSERT_TRUE(ring.StepUntil([] { return !ComboManager::comboInPlay; }, 7.0));
  EXPECT_NEAR(ring.Now() - start, 6.4, 2 * kFrame + 1e-6);
}

struct ButtonHideCase {
  std::string person;
  double hidden;  // seconds from the swap
};

TEST(ComboFlow, TheComboButtonStaysHiddenFromTheSwap) {
  // Hidden here means not interactable, which is what Usable reads.
  for (const ButtonHideCase& c : std::vector<ButtonHideCase>{{"Player", 12.0}, {"Enemy", 10.0}}) {
    SCOPED_TRACE(c.person);
    TestRing ring(ComboMatch());
    ASSERT_TRUE(ring.StartCombo(c.person));
    // Taken after StartCombo has returned with the swap done; counting from the click would add
    // the 0.4 s of the start. Ending the combo early does not shorten the wait.
    const double swap = ring.Now();
    ring.BringActorsTogether();
    ring.combos->onAnimationComplete();  // the fighter is back, the button still waits
    ASSERT_TRUE(ring.StepUntil([&] { return Usable(ring.comboButton); }, 13.0));
    EXPECT_NEAR(ring.Now() - swap, c.hidden, 2 * kFrame + 1e-6);
    EXPECT_TRUE(ring.combos->ComboDisabler);
  }
}

// ---------------------------------------------------------------- contact effects

struct ContactCase {
  std::string combo;
  std::string person;
  float playerHealth;
  double effectAfter;  // seconds after contact; negative: no effect
  bool throwSound;
  bool defend;
};

TEST(ComboContact, EffectDelaysByComboNameSideAndHealth) {
  // At health 30 the two stages add up to nearly the same delays as above 30: Combo1 gives 0.6 +
  // 0.65 = 1.25 and Combo4 0.6 + 1.44 = 2.04, while Combo3 gives 1.96 against 2.0. So it is the
  // missing throw sound that tells the two paths apart in most rows.
  const std::vector<ContactCase> cases = {
      {"Combo1", "Player", 100.f, 1.25, true, false},
      {"Combo2", "Player", 100.f, 1.26, true, false},
      {"Combo3", "Player", 100.f, 2.0, true, false},
      {"Combo4", "Player", 100.f, 2.04, true, false},
      {"Combo5", "Player", 100.f, 1.25, true, false},
      {"Combo9", "Player", 100.f, -1, true, false},   // a name the table does not know
      {"Combo1", "Player", 20.f, 1.25, true, false},  // the player's own health does not matter
      // The opponent's combo against a player above 30 health: the same delays.
      {"Combo3", "Enemy", 30.1f, 2.0, true, false},
      {"Combo4", "Enemy", 100.f, 2.04, true, false},
      // At exactly 30: no throw sound, 0.6 s and then the OnComboEffect delays, no defend window.
      {"Combo1", "Enemy", 30.f, 0.6 + 0.65, false, false},
      {"Combo2", "Enemy", 30.f, 0.6 + 0.66, false, false},
      {"Combo3", "Enemy", 30.f, 0.6 + 1.36, false, false},
      {"Combo4", "Enemy", 30.f, 0.6 + 1.44, false, false},
      {"Combo5", "Enemy", 30.f, 0.6 + 0.65, false, false},
      {"Combo9", "Enemy", 30.f, -1, false, false},
      // Below 30 the defend window opens and holds the effects back.
      {"Combo1", "Enemy", 29.9f, -1, false, true},
      {"Combo4", "Enemy", 9.f, -1, false, true},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.combo + " by " + c.person + " at player health " +
                 std::to_string(c.playerHealth));
    RingOptions o = ComboMatch();
    // Combo9 gets a controller so that it can be played at all; what it lacks is an entry among
    // the effect delays.
    o.combos = {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "Combo9"};
    TestRing ring(o);
    ring.UseCombo(c.combo);
    ring.players[0].stats->Health = c.playerHealth;
    ASSERT_TRUE(ring.StartCombo(c.person));
    // The effect is shown on whoever is being thrown, so the expected place is the actor opposite
    // the attacker.
    gp::GameObject* victim = c.person == "Player" ? ring.EnemyActor() : ring.PlayerActor();
    ring.BringActorsTogether();
    const double contact = ring.Now();
    EXPECT_EQ(ring.Plays("throw"), c.throwSound ? 1 : 0);

    const bool effect = c.effectAfter >= 0;
    // 3.5 s is well past the longest delay in the table, 2.04 s, so running out of time means that
    // no effect is coming.
    EXPECT_EQ(ring.StepUntil([&] { return ring.Vibrations() > 0; }, 3.5), effect);
    if (effect) {
      const double after = ring.LastVibration() - contact;
      // The effect may not come early beyond rounding, and may be late by at most about two
      // frames.
      EXPECT_GE(after, c.effectAfter - 1e-6);
      EXPECT_LT(after, c.effectAfter + 2 * kFrame + 1e-6);
      EXPECT_TRUE(ring.effects.combo->activeSelf());
      EXPECT_EQ(ring.effects.combo->GetComponent<gp::ParticleSystem>()->playCount(), 1);
      EXPECT_NEAR(gp::Distance(TestRing::Pos(ring.effects.combo), TestRing::Pos(victim)), 0.f,
                  1e-5f);
    } else {
      EXPECT_EQ(ring.effects.combo->GetComponent<gp::ParticleSystem>()->playCount(), 0);
    }
    EXPECT_EQ(Defends::isDefend, c.defend);
    // Asked again after the wait, to show that the effect does not bring a second throw sound or a
    // late first one.
    EXPECT_EQ(ring.Plays("throw"), c.throwSound ? 1 : 0);
  }
}

struct PauseCase {
  float playerHealth;
  std::string person;
  bool defend;
  bool effectScheduled;
};

TEST(ComboContact, WaitForPauseOpensTheDefendWindowBelow30) {
  // The two results depend on different things. The defend window follows the player's health,
  // open below 30 and shut at exactly 30, whoever attacks. The effect is scheduled when the
  // opponent is the attacker, with the window open or not.
  const std::vector<PauseCase> cases = {
      {29.9f, "Enemy", true, true},
      {30.f, "Enemy", false, true},
      {29.f, "Player", true, false},
      {60.f, "Player", false, false},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.person + " at " + std::to_string(c.playerHealth));
    TestRing ring(ComboMatch());
    ring.UseCombo("Combo3");
    ring.players[0].stats->Health = c.playerHealth;
    ring.combos->comboPerson = c.person;
    ring.combos->WaitForPause();
    EXPECT_EQ(Defends::isDefend, c.defend);
    // Looks for the pending timer by method name, so the test need not wait for the effect itself.
    EXPECT_EQ(ring.combos->IsInvoking("OnComboAttackVfx"), c.effectScheduled);
  }
}

TEST(ComboContact, TheImpactEffectWaitsOutTheDefendFlag) {
  TestRing ring(ComboMatch());
  // No combo is started here, so the actors and the attacker's name are set by hand to what the
  // effect needs.
  ring.players[0].actor->SetActive(true);
  ring.enemies[0].actor->SetActive(true);
  ring.combos->comboPerson = "Enemy";
  Defends::isDefend = true;
  // With the flag up the call does nothing at all: no shake and no particles, and it is not an
  // error.
  ring.combos->OnComboAttackVfx();
  EXPECT_EQ(ring.Vibrations(), 0);
  EXPECT_FALSE(ring.effects.combo->activeSelf());

  // A missed window schedules the effect again from the moment it closes.
  Defends::isDefend = false;
  ring.UseCombo("Combo2");
  ring.combos->OnComboEffect();
  const double from = ring.Now();
  ASSERT_TRUE(ring.StepUntil([&] { return ring.Vibrations() > 0; }, 1.0));
  // 0.66 s is the second stage for Combo2, the same figure added to 0.6 in the table of delays.
  EXPECT_NEAR(ring.LastVibration() - from, 0.66, kFrame + 1e-6);
  // The opponent is the attacker, so the effect belongs on the player's actor.
  EXPECT_NEAR(gp::Distance(TestRing::Pos(ring.effects.combo), TestRing::Pos(ring.PlayerActor())),
              0.f, 1e-5f);
}

TEST(ComboContact, EachImpactShakesTheRingForHalfASecond) {
  TestRing ring(ComboMatch());
  for (gp::GameObject* o : {ring.arena.ring, ring.arena.ropes})
    TestRing::Anim(o)->SetBool("Exit", true);
  // Exit was set on both animators just before, so this call is seen to clear it as well as to
  // switch them on.
  ring.combos->Vibrate();
  EXPECT_EQ(ring.Vibrations(), 1);
  for (gp::GameObject* o : {ring.arena.ring, ring.arena.ropes}) {
    EXPECT_TRUE(TestRing::Anim(o)->enabled());
    EXPECT_FALSE(TestRing::Anim(o)->GetBool("Exit"));
  }
  // 0.46 s and then 0.06 s more bracket the half second.
  ring.StepSeconds(0.46);
  EXPECT_TRUE(TestRing::Anim(ring.arena.ring)->enabled());
  ring.StepSeconds(0.06);
  EXPECT_FALSE(TestRing::Anim(ring.arena.ring)->enabled());
  EXPECT_FALSE(TestRing::Anim(ring.arena.ropes)->enabled());
}

struct ComboSoundCase {
  std::string sound;
  int throws;
};

TEST(ComboContact, WithSoundOffOnlyTheThrowSoundGoesSilent) {
  // The setting is compared exactly, capitals included: "On" plays the sound and "ON" does not.
  for (const ComboSoundCase& c :
       std::vector<ComboSoundCase>{{"On", 1}, {"Off", 0}, {"", 0}, {"ON", 0}}) {
    SCOPED_TRACE("Sound \"" + c.sound + "\"");
    RingOptions o = ComboMatch();
    o.sound = c.sound;
    TestRing ring(o);
    ring.UseCombo("Combo1");
    ASSERT_TRUE(ring.StartCombo("Player"));
    ring.BringActorsTogether();
    ASSERT_TRUE(ring.StepUntil([&] { return ring.Vibrations() > 0; }, 2.0));
    EXPECT_EQ(ring.Plays("throw"), c.throws);
    // Read as soon as the vibration is counted, while the half-second shake is still running.
    EXPECT_TRUE(TestRing::Anim(ring.arena.ring)->enabled());
    EXPECT_TRUE(ring.effects.combo->activeSelf());
    if (c.throws) {
      const auto plays = ring.engine().GetSystem<gp::AudioSystem>().recorder()->Plays("throw");
      EXPECT_NEAR(gp::Distance(plays.front().position, ring.combos->transform().position()), 0.f,
                  1e-5f);
    }
  }
}

// ---------------------------------------------------------------- the opponent's turn

struct CounterCase {
  std::string name;
  int counter;
  bool opponentActive;
  int after;
  bool toss;
};

TEST(OpponentComboTurn, EverySecondLandedHitTossesACoin) {
  // The turn comes at 2 or more and sets the counter to 0 rather than taking 2 off, so 3 and 4
  // leave nothing over. With the opponent inactive the counter is still cleared, but no coin is
  // tossed.
  const std::vector<CounterCase> cases = {
      {"one hit", 1, true, 1, false},
      {"two hits", 2, true, 0, true},
      {"two hits, opponent out of the ring", 2, false, 0, false},
      // Two hits landing in one frame take the counter past 2 unseen; the turn still comes.
      {"three hits by one frame", 3, true, 0, true},
      {"four hits by one frame", 4, true, 0, true},
  };
  for (const CounterCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestRing ring(ComboMatch());
    ring.EnemyFighter()->SetActive(c.opponentActive);
    // A value the toss does not produce, so any change from -1 shows that a coin was tossed. A
    // result of 0 is the one that starts the opponent's combo.
    ring.combos->comboRandForEnemy = -1;
    ring.combos->enemyComboCounter = c.counter;
    ring.Step(1);
    EXPECT_EQ(ring.combos->enemyComboCounter, c.after);
    EXPECT_EQ(ring.combos->comboRandForEnemy != -1, c.toss);
    if (c.toss) {
      EXPECT_EQ(ComboManager::comboInPlay, ring.combos->comboRandForEnemy == 0);
    }
  }
}

TEST(OpponentComboTurn, HeadsStartsTheOpponentsComboTailsDoesNot) {
  TestRing ring(ComboMatch());
  int heads = 0, tails = 0;
  // Sixteen turns make it very unlikely that a fair coin shows one side throughout: 2 chances in
  // 65,536. A toss stuck on one result fails the two counts at the end.
  for (int turn = 0; turn < 16; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    // The flag lasts 6.4 s after a combo starts and a turn here is far shorter, so it is cleared
    // by hand. Otherwise a tails turn could read the flag of an earlier heads.
    ComboManager::comboInPlay = false;
    ring.combos->enemyComboCounter = 2;
    ring.Step(1);
    ASSERT_EQ(ring.combos->enemyComboCounter, 0);
    const bool started = ring.combos->comboRandForEnemy == 0;
    EXPECT_EQ(ComboManager::comboInPlay, started);
    ring.StepSeconds(0.5);
    EXPECT_EQ(ring.combos->isComboActive, started);
    if (started) {
      ++heads;
      EXPECT_EQ(ring.combos->comboPerson, "Enemy");
      ring.BringActorsTogether();
      // Ending the combo brings the opponent's fighter back on stage; without an active fighter
      // the next turn would clear the counter and toss nothing.
      ring.combos->onAnimationComplete();
      // Back to the corners for the next turn.
      ring.PlayerFighter()->transform().SetPosition(ring.PlayerAt());
      ring.EnemyFighter()->transform().SetPosition(ring.EnemyAt());
    } else {
      ++tails;
      EXPECT_TRUE(ring.EnemyFighter()->activeSelf());
    }
    ring.Step(1);
  }
  EXPECT_GT(heads, 0);
  EXPECT_GT(tails, 0);
}

// ---------------------------------------------------------------- taunts

struct TauntCase {
  std::string name;
  float apart;
  // The names cross over: tauntOfEnemy is the flag that makes the player's fighter taunt, and
  // tauntOfPlayer the one for the opponent's.
  bool playerLanded, opponentLanded;  // tauntOfEnemy, tauntOfPlayer
  bool fires;
};

TEST(Taunts, TheHitterTauntsOnceTheFightersPart) {
  // The fighters have to be more than 1.4 apart, so exactly 1.4 does not fire. When both have
  // landed a hit, both taunt in the same frame.
  const std::vector<TauntCase> cases = {
      {"player landed, apart", 1.5f, true, false, true},
      {"opponent landed, apart", 1.5f, false, true, true},
      {"both landed, apart", 3.f, true, true, true},
      {"exactly 1.4 is not apart", 1.4f, true, true, false},
      {"close", 0.8f, true, false, false},
  };
  for (const TauntCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestRing ring(ComboMatch());
    ComboManager* cm = ring.combos;
    ring.PlayerFighter()->transform().SetPosition({0.f, 0.f, 0.f});
    ring.EnemyFighter()->transform().SetPosition({0.f, 0.f, c.apart});
    gp::Animator* pa = TestRing::Anim(ring.PlayerFighter());
    gp::Animator* ea = TestRing::Anim(ring.EnemyFighter());
    cm->tauntOfEnemy = c.playerLanded;
    cm->tauntOfPlayer = c.opponentLanded;
    ring.Step(1);

    const bool playerTaunts = c.fires && c.playerLanded;
    const bool opponentTaunts = c.fires && c.opponentLanded;
    // A flag is used up when its taunt fires and kept while the fighters are close, so the hit is
    // not forgotten.
    EXPECT_EQ(cm->tauntOfEnemy, c.playerLanded && !c.fires);
    EXPECT_EQ(cm->tauntOfPlayer, c.opponentLanded && !c.fires);
    // tauntDelay follows the player's taunt alone; the opponent's leaves it down.
    EXPECT_EQ(cm->tauntDelay, playerTaunts);
    EXPECT_EQ(pa->GetInteger("PlayerTaunt") != 0, playerTaunts);
    EXPECT_EQ(ea->GetInteger("EnemyTaunt") != 0, opponentTaunts);
    // 1 to 3 pick a taunt and 0 means none, so the range covers fighters who stay quiet too.
    for (int v : {pa->GetInteger("PlayerTaunt"), ea->GetInteger("EnemyTaunt")}) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 3);
    }

    // Each taunt plays for 2 s.
    ring.StepSeconds(1.9);
    EXPECT_EQ(pa->GetInteger("PlayerTaunt") != 0, playerTaunts);
    EXPECT_EQ(ea->GetInteger("EnemyTaunt") != 0, opponentTaunts);
    // 1.9 s and then 0.15 s more bracket the 2 s. Where nothing fired, both values were 0 all
    // along.
    ring.StepSeconds(0.15);
    EXPECT_EQ(pa->GetInteger("PlayerTaunt"), 0);
    EXPECT_EQ(ea->GetInteger("EnemyTaunt"), 0);
    EXPECT_FALSE(cm->tauntDelay);

    if (!c.fires) {
      // The taunt waits for the fighters to part.
      ring.EnemyFighter()->transform().SetPosition({0.f, 0.f, 2.f});
      ring.Step(1);
      EXPECT_FALSE(cm->tauntOfEnemy);
      // Holds for both rows that reach this branch, as the player has landed a hit in each.
      EXPECT_NE(pa->GetInteger("PlayerTaunt"), 0);
    }
  }
}

struct ActorTauntCase {
  std::string person;
  int actorWithTaunt;  // 0 player actor, 1 opponent actor, -1 none
};

TEST(Taunts, TheComboAttackerTauntsOnTheClipsCall) {
  for (const ActorTauntCase& c :
       std::vector<ActorTauntCase>{{"Player", 0}, {"Enemy", 1}, {"", -1}}) {
    SCOPED_TRACE("comboPerson \"" + c.person + "\"");
    TestRing ring(ComboMatch());
    // Without a combo the actors are off stage, so they are switched on by hand for the call.
    ring.PlayerActor()->SetActive(true);
    ring.EnemyActor()->SetActive(true);
    ring.combos->comboPerson = c.person;
    ring.combos->OnTauntCall();
    // Player first and opponent second, the order that actorWithTaunt counts in. With -1 no index
    // matches and both must read 0.
    const int values[2] = {TestRing::Anim(ring.PlayerActor())->GetInteger("Taunt"),
                           TestRing::Anim(ring.EnemyActor())->GetInteger("Taunt")};
    for (int i = 0; i < 2; ++i) {
      if (i == c.actorWithTaunt) {
        EXPECT_GE(values[i], 1);
        EXPECT_LE(values[i], 3);
      } else {
        EXPECT_EQ(values[i], 0);
      }
    }
  }
}

// ---------------------------------------------------------------- the combo button

struct ButtonCase {
  std::string name;
  // A true disabler means that a combo is allowed, against what the word suggests.
  bool disabler, fighterActive, playerInside, enemyInside;
  bool usable;
};

// The button keeps its place whatever happens: a combo that cannot start greys it.
TEST(ComboButton, UsableOnlyWhenAComboCouldStart) {
  const std::vector<ButtonCase> cases = {
      {"free to combo", true, true, false, false, true},
      {"held back", false, true, false, false, false},
      {"fighter off stage", true, false, false, false, false},
      {"both in the zone", true, true, true, true, false},
      {"only the player in the zone", true, true, true, false, true},
      {"only the opponent in the zone", true, true, false, true, true},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestRing ring(ComboMatch());
    ring.combos->ComboDisabler = c.disabler;
    ring.PlayerFighter()->SetActive(c.fighterActive);
    ring.combos->isPlayerInside = c.playerInside;
    ring.combos->isEnemyInside = c.enemyInside;
    // The button is worked out again in the frame, so the flags set above need one step to show.
    ring.Step(1);
    EXPECT_EQ(Usable(ring.comboButton), c.usable);
    EXPECT_TRUE(ring.comboButton->activeSelf());
  }
}

TEST(ComboButton, GreyedForTheGivenTime) {
  TestRing ring(ComboMatch());
  ring.combos->PlayerComboButtonNonIteractive(1.5f);
  EXPECT_FALSE(Usable(ring.comboButton));
  // The flag falls with the call and rises when the time is up. While it is down, the frame's own
  // check keeps the button grey, so the flag and the button come back together.
  EXPECT_FALSE(ring.combos->ComboDisabler);
  // 1.46 s and then 0.06 s more bracket the 1.5 s asked for.
  ring.StepSeconds(1.46);
  EXPECT_FALSE(Usable(ring.comboButton));
  EXPECT_TRUE(ring.comboButton->activeSelf());
  ring.StepSeconds(0.06);
  EXPECT_TRUE(ring.combos->ComboDisabler);
  EXPECT_TRUE(Usable(ring.comboButton));
}

// ---------------------------------------------------------------- slow motion and field of view

TEST(ComboSlowMotion, BothActorsSlowDownFor0Point6Seconds) {
  TestRing ring(ComboMatch());
  // The swap has to be done first, so that both actors are on stage when they are slowed.
  ASSERT_TRUE(ring.StartCombo("Player"));
  ring.combos->AnimationSpeedSlower();
  for (gp::GameObject* a : {ring.PlayerActor(), ring.EnemyActor()})
    EXPECT_FLOAT_EQ(TestRing::Anim(a)->speed(), 0.6f);
  // The 0.6 of the test's name is a time in seconds, while the 0.6 read from the animators is a
  // playing speed. 0.56 s and then 0.06 s more bracket the time.
  ring.StepSeconds(0.56);
  EXPECT_FLOAT_EQ(TestRing::Anim(ring.PlayerActor())->speed(), 0.6f);
  ring.StepSeconds(0.06);
  for (gp::GameObject* a : {ring.PlayerActor(), ring.EnemyActor()})
    EXPECT_FLOAT_EQ(TestRing::Anim(a)->speed(), 1.f);
}

struct ZoomCase {
  float from;
  bool out;
  int steps;
  float to;
};

TEST(ComboFieldOfView, StepsBetween44And56) {
  // A call moves the value by 1, and a step that would pass the bound is not taken. From 47, nine
  // calls reach 56 and the other eleven change nothing. 55.5 stays put because 56.5 would be too
  // far, and 44.5 stays because 43.5 would; neither is pulled to the bound.
  const std::vector<ZoomCase> cases = {
      {47.f, true, 20, 56.f},  {55.f, true, 1, 56.f},    {56.f, true, 1, 56.f},
      {55.5f, true, 1, 55.5f}, {47.f, false, 20, 44.f},  {45.f, false, 1, 44.f},
      {44.f, false, 1, 44.f},  {44.5f, false, 1, 44.5f},
  };
  // One ring serves all rows: each sets its own starting value and no frame runs in between.
  TestRing ring(ComboMatch());
  for (const ZoomCase& c : cases) {
    ring.combos->cameraViewValue = c.from;
    // The scene's zoom controls reach these by name.
    for (int i = 0; i < c.steps; ++i)
      ASSERT_TRUE(ring.combos->CallMethod(c.out ? "CameraZoomOut" : "CameraZoomIn"));
    EXPECT_FLOAT_EQ(ring.combos->cameraViewValue, c.to)
        << c.from << (c.out ? " out " : " in ") << c.steps;
  }
}

// ---------------------------------------------------------------- reached by name

TEST(ComboManagerByName, EveryMethodTheSceneClipsAndTimersCallIsExposed) {
  // Calls by name are resolved at run time, so renaming a method would still compile and then fail
  // when a clip or timer asks for it. The list has to follow such a rename.
  TestRing ring(ComboMatch());
  for (const char* name : {"OnComboClick",
                           "EnemyComboTurnOn",
                           "OnComboAttackVfx",
                           "OnComboEffect",
                           "Vibrate",
                           "DisableAnimator",
                           "WaitForPause",
                           "onAnimationComplete",
                           "OnTauntCall",
                           "WaitForHammer",
                           "PlayerTauntDelay",
                           "EnemyTaunt",
                           "PlayerComboButtonNonIteractive",
                           "AnimationSpeedSlower",
                           "AnimationSpeedFaster",
                           "CameraZoomOut",
                           "CameraZoomIn",
                           "LookAtTarget",
                           "TrueForUpdate",
                           "SecondPlayerCall",
                           "SecondEnemyCall",
                           "OnHandTouchPlayer",
                           "OnHandTouchEnemy",
                           "SP_Entry",
                           "SE_Entry",
                           "RoundEnd",
                           "WaitForLoser"})
    EXPECT_TRUE(ring.combos->HasMethod(name)) << name;
  // The combo button's call, with its argument.
  EXPECT_TRUE(ring.combos->CallMethod("OnComboClick", gp::Arg(std::string("Player"))));
  // Shows that the argument arrived and the click was carried out, not merely that the name was
  // found.
  EXPECT_TRUE(ComboManager::comboInPlay);
}

}  // namespace
}  // namespace grapplore
