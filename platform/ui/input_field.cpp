/*
 * Edits a line of text under a character limit. Type builds the edited string and passes it to
 * SetText, which limits it and notifies only when the result differs from the current text.
 * OnSelect gives focus, and DeactivateInputField takes it away and fires `onEndEdit`.
 */
#include "platform/ui/input_field.h"

#include "platform/input/input.h"

namespace gp {

std::string InputField::Limited(const std::string& t) const {
  if (characterLimit <= 0) return t;
  // Count characters by their UTF-8 lead bytes so a limit never splits one.
  int count = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Continuation bytes (10xxxxxx) are not counted. With a limit of 1, the bytes C3 A9 61 are cut
    // at index 2, keeping the whole two-byte character.
    if ((static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) continue;
    if (count == characterLimit) return t.substr(0, i);
    ++count;
  }
  return t;
}

void InputField::SetText(const std::string& t) {
  std::string next = Limited(t);
  if (next == text) return;
  text = std::move(next);
  const std::string snapshot = text;  // listeners may edit the field
  onValueChanged.Invoke(*this, "onValueChanged", snapshot);
}

void InputField::Type(std::string_view edits) {
  std::string next = text;
  for (char c : edits) {
    if (c != Input::kBackspace) {
      next.push_back(c);
      continue;
    }
    // On empty text a backspace does nothing.
    while (!next.empty()) {
      const auto last = static_cast<unsigned char>(next.back());
      next.pop_back();
      if ((last & 0xC0) != 0x80) break;  // the character's first byte
    }
  }
  // One call after all edits, so a letter typed and erased in the same batch leaves text within
  // the limit unchanged and notifies nobody.
  SetText(next);
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text = Limited(t);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that ends the edit again returns at once and
  // `onEndEdit` does not fire twice.
  focused_ = false;
  const std::string snapshot = text;
  onEndEdit.Invoke(*this, "onEndEdit", snapshot);
}

void InputField::OnSelect() {
  if (IsInteractable()) focused_ = true;
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::RemapReferences(const ObjectMap& map) {
  onValueChanged.RemapReferences(map);
  onEndEdit.RemapReferences(map);
}

void InputField::Reflect(ClassInfo& c) {
  Selectable::Reflect(c);
  c.Field("text", &InputField::text)
      .Method("SetText", &InputField::SetText)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

}  // namespace gp
