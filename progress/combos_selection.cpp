/*
 * Builds a loadout of up to three out of five combos and writes it to the store. Pick copies a
 * chip into the row under parentObj, plays the combo on the two showcase fighters and wires the
 * chip's button to the matching Remove method, which takes the chip out again. The row's children
 * and their tags are the real record of the picks: Picked and Loadout read them, Play saves them,
 * and counter has to change in step with them.
 */
#include "progress/combos_selection.h"

#include <nlohmann/json.hpp>

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace grapplore {

namespace {

// Indexed by combo number minus one. The names must match those registered in Reflect, since the
// remove buttons call by name.
constexpr const char* kRemoveMethods[CombosSelection::kCombos] = {
    "RemoveOne", "RemoveTwo", "RemoveThree", "RemoveFour", "RemoveFive"};
constexpr float kDemoSeconds = 1.5f;
constexpr float kRemoveDelay = 0.1f;
constexpr const char* kNothing = "Nothing";

// The tag identifies a chip in the scene and is also the value Play stores, such as "Combo3".
std::string ChipTag(int n) {
  return "Combo" + std::to_string(n);
}

void SetClick(gp::GameObject* fighter, bool on) {
  if (gp::Animator* a = AnimatorOf(fighter)) a->SetBool("Click", on);
}

}  // namespace

void CombosSelection::Reflect(gp::ClassInfo& c) {
  c.Method("ClickComboOne", &CombosSelection::ClickComboOne)
      .Method("ClickComboTwo", &CombosSelection::ClickComboTwo)
      .Method("ClickComboThree", &CombosSelection::ClickComboThree)
      .Method("ClickComboFour", &CombosSelection::ClickComboFour)
      .Method("ClickComboFive", &CombosSelection::ClickComboFive)
      .Method("RemoveOne", &CombosSelection::RemoveOne)
      .Method("RemoveTwo", &CombosSelection::RemoveTwo)
      .Method("RemoveThree", &CombosSelection::RemoveThree)
      .Method("RemoveFour", &CombosSelection::RemoveFour)
      .Method("RemoveFive", &CombosSelection::RemoveFive)
      .Method("EnableRemoveHand", &CombosSelection::EnableRemoveHand)
      .Method("OnDisableCombo", &CombosSelection::OnDisableCombo)
      .Method("Play", &CombosSelection::Play)
      .Method("Back", &CombosSelection::Back)
      .Field("counter", &CombosSelection::counter)
      .Field("counterHand", &CombosSelection::counterHand)
      .Computed<CombosSelection>(
          "loadout", [](const CombosSelection& s) { return nlohmann::json(s.Loadout()); });
}

void CombosSelection::Start() {
  SetActive(PlayBtn.Get(), false);
  counter = 0;
  SetActive(player.Get(), true);
  SetActive(enemy.Get(), true);
  // Remembers the fighters' starting poses; ResetShowcase copies them back the other way.
  CopyPose(player.Get(), playerPos.Get());
  CopyPose(enemy.Get(), enemyPos.Get());
  // Clears the picks of an earlier visit, so leaving without Play stores no combo.
  for (const StringKey* slot : {&keys::combo1, &keys::combo2, &keys::combo3})
    slot->Set(Prefs(), kNothing);
}

void CombosSelection::Update() {
  if (text) text->text = std::to_string(counter);
  for (int n = 1; n <= kCombos; ++n) {
    // Once three are picked, the unpicked buttons lock; the picked ones stay interactable.
    const bool picked = Picked(n);
    SetActive(At(pickedMarks, n - 1), picked);
    if (gp::GameObject* o = At(comboButtons, n - 1))
      if (auto* button = o->GetComponent<gp::Button>())
        button->interactable = picked || counter < kSlots;
  }
}

bool CombosSelection::Picked(int n) const {
  const gp::GameObject* row = parentObj.Get();
  if (!row) return false;
  for (int i = 0; i < row->transform().childCount(); ++i)
    if (row->transform().GetChild(i)->gameObject().tag() == ChipTag(n)) return true;
  return false;
}

gp::GameObject* CombosSelection::Template(int n) const {
  const ObjRef* chips[kCombos] = {&selectedCombo1, &selectedCombo2, &selectedCombo3,
                                  &selectedCombo4, &selectedCombo5};
  return n >= 1 && n <= kCombos ? chips[n - 1]->Get() : nullptr;
}

void CombosSelection::ResetShowcase() {
  CopyPose(playerPos.Get(), player.Get());
  CopyPose(enemyPos.Get(), enemy.Get());
}

void CombosSelection::Pick(int n) {
  ResetShowcase();
  // The poses are reset even when the pick is refused, either as a duplicate or because the slots
  // are full.
  if (engine().FindWithTag(ChipTag(n)) || counter >= kSlots) return;

  SetActive(PlayBtn.Get(), true);
  for (const ObjRef& hand : Add_HandAnim) SetActive(hand.Get(), false);
  // Counts the picks made, and Remove does not lower it, so the hints only move forward. Starting
  // from 0 with three add hands, the first and second picks light entries 1 and 2, and the third
  // shows the remove hand.
  ++counterHand;
  const int hands = static_cast<int>(Add_HandAnim.size());
  if (counterHand < hands) SetActive(At(Add_HandAnim, counterHand), true);
  if (counterHand == hands) SetActive(Remove_HandAnim.Get(), true);

  // Combo n uses entry n - 1, and a list that is too short leaves that fighter's controller
  // unchanged.
  const auto index = static_cast<std::size_t>(n - 1);
  if (gp::Animator* a = AnimatorOf(player.Get()); a && index < playerAnimator.size())
    a->SetController(playerAnimator[index]);
  if (gp::Animator* a = AnimatorOf(enemy.Get()); a && index < enemiesAnimator.size())
    a->SetController(enemiesAnimator[index]);
  SetClick(player.Get(), true);
  SetClick(enemy.Get(), true);

  gp::GameObject* chip = Template(n);
  if (!chip) {
    spdlog::warn("combo loadout: no chip for combo {}", n);
    return;
  }
  gp::GameObject* copy = engine().Instantiate(*chip, {}, {}, parentObj.Get());
  copy->SetTag(ChipTag(n));
  copy->SetActive(true);
  copy->transform().SetAsLastSibling();
  combo = copy;
  // Raised only once the copy is in the row, which keeps the two in step; a missing template
  // returns before this.
  ++counter;
  LayOutRow();
  Invoke("OnDisableCombo", kDemoSeconds);

  // The remove button is expected on the first child of the chip's first child.
  gp::Transform* holder =
      copy->transform().childCount() > 0 ? copy->transform().GetChild(0) : nullptr;
  gp::Transform* remove = holder && holder->childCount() > 0 ? holder->GetChild(0) : nullptr;
  if (auto* button = remove ? remove->gameObject().GetComponent<gp::Button>() : nullptr)
    button->onClick.AddMethodCall(this, kRemoveMethods[n - 1]);
  else
    spdlog::warn("combo loadout: the chip of combo {} has no remove button", n);
}

void CombosSelection::OnDisableCombo() {
  SetClick(player.Get(), false);
  SetClick(enemy.Get(), false);
}

void CombosSelection::Remove(int n) {
  gp::GameObject* chip = engine().FindWithTag(ChipTag(n));
  // Without this a repeated call would lower counter twice for one chip.
  if (!chip) return;
  SetActive(Remove_HandAnim.Get(), false);
  // Out of the row and untagged at once, so a Play or a second tap in the moment before the chip
  // goes counts it neither as picked nor as removable.
  chip->SetTag("Untagged");
  chip->transform().SetParent(nullptr);
  chip->SetActive(false);
  engine().Destroy(chip, kRemoveDelay);
  --counter;
  LayOutRow();
}

void CombosSelection::LayOutRow() {
  gp::GameObject* row = parentObj.Get();
  if (!row) return;
  const int n = row->transform().childCount();
  for (int i = 0; i < n; ++i) {
    auto* rect = row->transform().GetChild(i)->gameObject().GetComponent<gp::RectTransform>();
    if (!rect) continue;
    // Pinned to the row's centre, so each chip's place is the step times its distance from the
    // middle of the picks.
    rect->anchorMin = rect->anchorMax = gp::Vec2{0.5f};
    // Three chips sit at -1, 0 and 1 steps, two at -0.5 and 0.5, and a single one at 0, so the row
    // stays centred.
    rect->anchoredPosition = chipStep * (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f);
  }
}

void CombosSelection::EnableRemoveHand() {
  SetActive(Remove_HandAnim.Get(), true);
}

std::vector<std::string> CombosSelection::Loadout() const {
  std::vector<std::string> tags;
  gp::GameObject* row = parentObj.Get();
  if (!row) return tags;
  // Child order is pick order, because Pick appends each new chip as the last sibling.
  for (int i = 0; i < row->transform().childCount(); ++i)
    tags.push_back(row->transform().GetChild(i)->gameObject().tag());
  return tags;
}

void CombosSelection::Play() {
  SetActive(player.Get(), false);
  SetActive(enemy.Get(), false);
  const std::vector<std::string> picks = Loadout();
  spdlog::info("combo loadout: {} picked", picks.size());
  if (picks.empty() || picks.size() > kSlots) return;
  gp::Store& s = Prefs();
  keys::ComboCount.Set(s, static_cast<int>(picks.size()));
  const StringKey* slots[kSlots] = {&keys::combo1, &keys::combo2, &keys::combo3};
  // Every slot is written, so fewer picks leave no old value behind: picking 4 and then 1 gives a
  // count of 2 and the slots Combo4, Combo1 and Nothing.
  for (std::size_t i = 0; i < kSlots; ++i) slots[i]->Set(s, i < picks.size() ? picks[i] : kNothing);
}

void CombosSelection::Back() {
  engine().LoadScene(std::string(scene_names::LevelSelection));
}

}  // namespace grapplore
