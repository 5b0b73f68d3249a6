/*
 * Rebuilds both sides' name lists from the models active in the hierarchy and writes them to the
 * texts on each LateUpdate.
 */
#include "match/line_up_billing.h"

#include "common/wrestler_names.h"
#include "platform/ui/ui.h"

namespace grapplore {

void LineUpBilling::Reflect(gp::ClassInfo& c) {
  c.Computed<LineUpBilling>("players", [](const LineUpBilling& b) {
     return NamesOf(b.Player);
   }).Computed<LineUpBilling>("opponents", [](const LineUpBilling& b) { return NamesOf(b.Enemy); });
}

std::string LineUpBilling::NamesOf(const ObjList& models) {
  std::string names;
  for (const ObjRef& m : models) {
    // Empty references and hidden models drop out before the separator is added; if none remain,
    // the empty result blanks the text.
    if (!m || !m->activeInHierarchy()) continue;
    if (!names.empty()) names += " & ";
    names += RingName(m->name());
  }
  return names;
}

void LineUpBilling::LateUpdate() {
  if (gp::Text* t = players.Get()) t->text = NamesOf(Player);
  if (gp::Text* t = opponents.Get()) t->text = NamesOf(Enemy);
}

}  // namespace grapplore
