/*
 * Types the objective of the level being played into a label one character at a time. OnEnable
 * picks the text, resets the count, locks OK and starts TypeText; that coroutine unlocks OK once
 * the whole text has been shown, and OnClickOkay then hands over to OnStart. The text, count and
 * pace are members that the coroutine rereads on each pass, so they are set before it starts.
 */
#include "progress/objective_panel.h"

#include <algorithm>

#include "common/keys.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/level_choice.h"
#include "progress/on_start.h"
#include "services/ad_manager_app_lovin.h"

namespace grapplore {

void ObjectivePanel::Reflect(gp::ClassInfo& c) {
  c.Method("OnClickOkay", &ObjectivePanel::OnClickOkay)
      .Field("textToWrite", &ObjectivePanel::textToWrite)
      .Field("charactersToShow", &ObjectivePanel::charactersToShow)
      .Field("timePerCharacter", &ObjectivePanel::timePerCharacter);
}

std::size_t ObjectivePanel::ObjectiveIndex(int level) {
  return static_cast<std::size_t>(std::max(level, 1));
}

void ObjectivePanel::Awake() {
  audioSource = GetComponent<gp::AudioSource>();
}

void ObjectivePanel::OnEnable() {
  // TypeText waits in game time, so a clock left stopped would hold the text back and keep OK
  // locked.
  Time().SetTimeScale(1.f);
  if (AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get()) ads->ShowBanner();
  const int level = PlayedLevelIndex(Prefs());
  const std::size_t index = ObjectiveIndex(level);
  if (index < objectives.size()) {
    textToWrite = objectives[index];
  } else {
    spdlog::warn("objective panel: no objective for level index {}", level);
    textToWrite.clear();
  }
  charactersToShow = 0;
  if (okBtnObjectivePanel) okBtnObjectivePanel->interactable = false;
  // An empty text has nothing to type: OK is usable at once.
  timePerCharacter =
      textToWrite.empty() ? 0.f : totalTimeToWrite / static_cast<float>(textToWrite.size());
  StartCoroutine(TypeText());
}

gp::Coroutine ObjectivePanel::TypeText() {
  for (;;) {
    // Strictly greater: a 4-letter text passes with 0, 1, 2, 3 and 4 letters shown, so the last
    // one gets its wait before OK unlocks.
    if (charactersToShow > static_cast<int>(textToWrite.size())) {
      if (okBtnObjectivePanel) okBtnObjectivePanel->interactable = true;
      co_return;
    }
    if (displayText)
      displayText->text = textToWrite.substr(0, static_cast<std::size_t>(charactersToShow));
    ++charactersToShow;
    if (typingSound && audioSource) audioSource->PlayOneShot(typingSound);
    if (timePerCharacter > 0.f) co_await gp::WaitForSeconds(timePerCharacter);
  }
}

void ObjectivePanel::OnClickOkay() {
  // The way into the match does not hang on the ad service: without it OK still goes on.
  if (OnStart* next = onStart.Get()) next->TurnOnObjectiveDone();
}

}  // namespace grapplore
