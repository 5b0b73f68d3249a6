#include "match/countdown_script.h"

#include <string>

#include "platform/ui/text.h"

namespace grapplore {

void CountdownScript::Start() {
  StartCoroutine(Countdown());
}

gp::Coroutine CountdownScript::Countdown() {
  // Real seconds: the count runs on while the game is held at time scale 0.
  for (int count = 5;; --count) {
    if (countdownText) countdownText->text = std::to_string(count);
    co_await gp::WaitForSecondsRealtime(1.0);
    if (count == 0) co_return;
  }
}

}  // namespace grapplore
