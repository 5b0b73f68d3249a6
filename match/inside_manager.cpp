#include "match/inside_manager.h"

#include <algorithm>

#include "moves/combo_state.h"
#include "platform/physics/collider.h"

namespace grapplore {

// A side counts as inside while any of its tagged bodies is: a fighter and its combo actor swap
// places inside the ring, and one leaving must not clear the flag while the other stands there.
void InsideManager::Count(const gp::Collider& other, int delta) {
  int* count = nullptr;
  bool ComboState::*flag = nullptr;
  if (other.gameObject().CompareTag("Player")) {
    count = &playersInside_;
    flag = &ComboState::isPlayerInside;
  } else if (other.gameObject().CompareTag("Enemy")) {
    count = &enemiesInside_;
    flag = &ComboState::isEnemyInside;
  } else {
    return;
  }
  *count = std::max(0, *count + delta);
  if (ComboState* cm = ComboState::Current()) cm->*flag = *count > 0;
}

void InsideManager::OnTriggerEnter(gp::Collider& other) {
  Count(other, +1);
}

void InsideManager::OnTriggerExit(gp::Collider& other) {
  Count(other, -1);
}

}  // namespace grapplore
