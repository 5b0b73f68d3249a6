// The combo loadout on a small scene: picks in order up to three, a repeated pick, removals
// closing the gap, what Play stores, and the tutorial hands.
#include <gtest/gtest.h>

#include <vector>

#include "common/keys.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "progress/combos_selection.h"
#include "scenes/kit.h"
#include "scenes/scenes.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

using Tags = std::vector<std::string>;

// Builds the scene by hand and fills the component's public fields, then lets one frame pass. The
// tests call the component directly and read the outcome from its fields, the engine's objects and
// the prefs.
struct Loadout {
  Loadout() : h(2) {
    h.LoadScene("Loadout", [&](gp::Engine& e) {
      EnsureAnimationAssets(e);
      kit::Kit b(e);
      b.Obj("EventSystem")->AddComponent<gp::EventSystem>();
      gp::GameObject* canvas = b.Obj("Canvas");
      canvas->AddComponent<gp::Canvas>();
      gp::GameObject* panel = b.Widget("Panel", canvas, kit::kScreen);
      s = panel->AddComponent<CombosSelection>();
      s->player = b.At("ShowcasePlayer", nullptr, {-1, 0, 0});
      s->enemy = b.At("ShowcaseEnemy", nullptr, {1, 0, 0});
      b.Animate(s->player.Get(), "actor_idle");
      b.Animate(s->enemy.Get(), "actor_idle");
      s->playerPos = b.Obj("PlayerPose");
      s->enemyPos = b.Obj("EnemyPose");
      s->text = b.Label("Count", panel, {kit::kCentre, {0, 300}, {100, 100}});
      s->parentObj = b.Widget("Row", panel, {kit::kCentre, {0, 0}, {900, 100}});
      // Lets the loop below reach the five separate fields by number: n = 3 fills selectedCombo3
      // through chips[2].
      ObjRef* chips[5] = {&s->selectedCombo1, &s->selectedCombo2, &s->selectedCombo3,
                          &s->selectedCombo4, &s->selectedCombo5};
      for (int n = 1; n <= 5; ++n) {
        gp::GameObject* chip = b.Widget("Chip" + std::to_string(n), panel,
                                        {kit::kCentre, {0, -300}, {200, 100}}, false);
        // The nesting chip, Holder, Remove is relied on by Remove(), which takes the first child
        // twice to reach the button. Another child placed before either of them would break it.
        gp::GameObject* holder = b.Widget("Holder", chip, {kit::kCentre, {0, 0}, {200, 100}});
        b.Widget("Remove", holder, {kit::kCentre, {0, 0}, {50, 50}})->AddComponent<gp::Button>();
        *chips[n - 1] = chip;
      }
      s->PlayBtn = b.Widget("Play", panel, {kit::kCentre, {0, -400}, {200, 100}});
      for (int i = 0; i < 2; ++i) s->Add_HandAnim.emplace_back(b.Obj("Hand" + std::to_string(i)));
      s->Remove_HandAnim = b.Obj("RemoveHand", nullptr, false);
      for (int n = 1; n <= 5; ++n) {
        // Entry n - 1 holds the pair for combo n, attacker and victim. The names matter, because
        // the demonstration test compares them with the controllers on the two figures.
        s->playerAnimator.push_back(b.Controller("Combo" + std::to_string(n)));
        s->enemiesAnimator.push_back(b.Controller("Combo" + std::to_string(n) + "_Victim"));
      }
    });
    h.StepFrames(1);
  }
  // Takes n from 1 to 5 with no range check. A frame runs after the click, so a test that needs
  // the state straight after it calls the ClickCombo method itself.
  void Pick(int n) {
    (s->*kPicks[n - 1])();
    h.StepFrames(1);
  }
  /// The remove button of the chip in the row, tapped.
  void Remove(int n) {
    // Looks the chip up by the tag it carries while in the row, so n is the combo's number and not
    // its position. The assertion leaves only this helper when the combo isn't there; the test
    // goes on.
    gp::GameObject* chip = h.engine().FindWithTag("Combo" + std::to_string(n));
    ASSERT_NE(chip, nullptr);
    // No frame is stepped after the press, so the caller sees the state while the chip is still
    // there.
    chip->transform().GetChild(0)->GetChild(0)->gameObject().GetComponent<gp::Button>()->Press();
  }
  // Reads all three slots in order, however many were picked, so unused ones show up as "Nothing".
  Tags Stored() {
    gp::Store& p = h.engine().Prefs();
    return {keys::combo1.Get(p), keys::combo2.Get(p), keys::combo3.Get(p)};
  }
  // The order must follow the combo numbers, since Pick() indexes it with n - 1.
  static constexpr void (CombosSelection::*kPicks[5])() = {
      &CombosSelection::ClickComboOne, &CombosSelection::ClickComboTwo,
      &CombosSelection::ClickComboThree, &CombosSelection::ClickComboFour,
      &CombosSelection::ClickComboFive};
  gp::test::Headless h;
  // Set by the scene builder and owned by the scene, so it is usable only after LoadScene has run
  // and while that scene lives.
  CombosSelection* s = nullptr;
};

TEST(ComboLoadout, OpensEmptyWithTheSlotsCleared) {
  Loadout l;
  EXPECT_EQ(l.Stored(), (Tags{"Nothing", "Nothing", "Nothing"}));
  EXPECT_FALSE(l.s->PlayBtn->activeSelf());
  EXPECT_EQ(l.s->counter, 0);
  // Play with no pick writes nothing.
  keys::ComboCount.Set(l.h.engine().Prefs(), 3);
  l.s->Play();
  // The 3 seeded above survives; storing the count of an empty loadout would have left 0.
  EXPECT_EQ(keys::ComboCount.Get(l.h.engine().Prefs()), 3);
  EXPECT_EQ(l.Stored(), (Tags{"Nothing", "Nothing", "Nothing"}));
}

TEST(ComboLoadout, ALoadoutOfOneComboFillsTheFirstSlot) {
  Loadout l;
  l.Pick(4);
  EXPECT_TRUE(l.s->PlayBtn->activeSelf());
  EXPECT_EQ(l.s->text->text, "1");
  l.s->Play();
  EXPECT_EQ(keys::ComboCount.Get(l.h.engine().Prefs()), 1);
  // Slots follow the order of picking, not the combo's number, so combo 4 lands in the first one.
  EXPECT_EQ(l.Stored(), (Tags{"Combo4", "Nothing", "Nothing"}));
  EXPECT_FALSE(l.s->player->activeSelf());
  EXPECT_FALSE(l.s->enemy->activeSelf());
}

TEST(ComboLoadout, AFourthPickIsRefusedAndARepeatedOneOnlyResetsTheShowcase) {
  Loadout l;
  l.Pick(2);
  l.Pick(5);
  l.s->player->transform().SetPosition({3, 0, 3});  // moved by the demonstration
  // Clicked without a frame, so the position read below is the one the click itself restored,
  // before anything can move the figure again.
  l.s->ClickComboTwo();
  EXPECT_EQ(l.s->counter, 2);
  EXPECT_EQ(l.s->player->transform().position(), (gp::Vec3{-1, 0, 0}));
  // Combo 1 is the third pick and fills the row. Combo 3 comes fourth, so the counter stays at 3
  // and no object gets its tag.
  l.Pick(1);
  l.Pick(3);
  EXPECT_EQ(l.s->counter, 3);
  EXPECT_EQ(l.s->Loadout(), (Tags{"Combo2", "Combo5", "Combo1"}));
  EXPECT_EQ(l.h.engine().FindWithTag("Combo3"), nullptr);
  l.s->Play();
  EXPECT_EQ(keys::ComboCount.Get(l.h.engine().Prefs()), 3);
  EXPECT_EQ(l.Stored(), (Tags{"Combo2", "Combo5", "Combo1"}));
}

TEST(ComboLoadout, ARemovedPickClosesTheGapAndIsNotStoredEvenAtOnce) {
  Loadout l;
  l.Pick(1);
  l.Pick(2);
  l.Pick(3);
  // Taking out the middle pick shows the gap closing: 1, 2, 3 becomes 1, 3 and the last slot is
  // empty.
  l.Remove(2);
  // Play in the moment before the chip is gone: it is no longer part of the loadout.
  l.s->Play();
  EXPECT_EQ(l.s->counter, 2);
  EXPECT_EQ(keys::ComboCount.Get(l.h.engine().Prefs()), 2);
  EXPECT_EQ(l.Stored(), (Tags{"Combo1", "Combo3", "Nothing"}));
  // Gives the removed chip time to go before the same combo is picked again.
  l.h.StepSeconds(0.2);
  // A freed slot takes a new pick at the end of the row.
  l.Pick(2);
  EXPECT_EQ(l.s->Loadout(), (Tags{"Combo1", "Combo3", "Combo2"}));
}

TEST(ComboLoadout, TheDemonstrationPlaysForASecondAndAHalf) {
  Loadout l;
  l.Pick(1);
  EXPECT_EQ(l.s->player->GetComponent<gp::Animator>()->controller()->name, "Combo1");
  EXPECT_EQ(l.s->enemy->GetComponent<gp::Animator>()->controller()->name, "Combo1_Victim");
  EXPECT_TRUE(l.s->IsInvoking("OnDisableCombo"));
  // A tenth of a second beyond the 1.5 s delay, so the pending call has run.
  l.h.StepSeconds(1.6);
  EXPECT_FALSE(l.s->IsInvoking("OnDisableCombo"));
}

TEST(ComboLoadout, TheTutorialHandPointsAtTheNextPickThenAtRemove) {
  Loadout l;
  l.Pick(1);
  EXPECT_FALSE(l.s->Add_HandAnim[0]->activeSelf());
  // The hand shown has the index of the number of picks so far: one pick shows hand 1. After two
  // picks the add hands are used up and the remove hand takes over.
  EXPECT_TRUE(l.s->Add_HandAnim[1]->activeSelf());
  l.Pick(2);
  EXPECT_FALSE(l.s->Add_HandAnim[1]->activeSelf());
  EXPECT_TRUE(l.s->Remove_HandAnim->activeSelf());
  l.Remove(1);
  EXPECT_FALSE(l.s->Remove_HandAnim->activeSelf());
}

}  // namespace
}  // namespace grapplore
