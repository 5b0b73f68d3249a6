#pragma once
// The one door into the match's panels for the other folders. The program's driver and result
// line, the autopilot and the defend count-down need to know which panel is up, the counter's
// sounds and what the win has paid, not how the panels count, pay, load or show ads. Those live
// here, in the base the panels component is built on. Code that calls the panels (`onFail`,
// `LastCounter`, ...) or builds them includes progress/ui.h; tools/include_edges.txt lists the
// places outside progress/ that may.
#include <cstdint>

#include "common/types.h"

namespace grapplore {

struct UIState {
  /// The match scene's panels as their shared state (`UI::ui_Intance`); null outside a match
  /// and before the panels' first frame.
  static UIState* Current();

  ObjRef CongratulationsPanel;
  ObjRef pausePanel, winPanel, failPanel, ratePanel;
  ObjRef RevivePanel;
  /// The win panel's claim button; hidden once the count-down has started.
  ObjRef claim_button;
  /// The objects of the match's music and of its sounds, switched by the stored settings.
  ObjRef music, sound;
  /// The closing count's clips, one a second.
  ClipList counterSound;

  /// Coins this match's win has paid into the balance so far (the count-down and the double
  /// reward).
  std::int64_t coinsPaid() const { return coinsPaid_; }

 protected:
  std::int64_t coinsPaid_ = 0;
};

}  // namespace grapplore
