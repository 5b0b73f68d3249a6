#pragma once
#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace gp {

/// A line of text. Selecting the field focuses it; the edit ends (onEndEdit) when the selection
/// moves away or the submit key is pressed while it has focus. Write through SetText, which
/// notifies; a plain write of `text` is silent.
class InputField : public Selectable {
  GP_COMPONENT(InputField)

  InputField() = default;
  InputField(const InputField& other)
      : Selectable(other),
        text(other.text),
        characterLimit(other.characterLimit),
        placeholder(other.placeholder),
        onValueChanged(other.onValueChanged),
        onEndEdit(other.onEndEdit) {}

  std::string text;
  /// Characters (not bytes) kept from what is set; 0 for no limit.
  int characterLimit = 0;
  /// Shown greyed while the text is empty: what the field offers until the player types.
  std::string placeholder;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  /// Applies the character limit; notifies onValueChanged when the text changes.
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  /// Typing: `edits` is added to the text, each Input::kBackspace in it taking back the whole
  /// character before it; notifies once.
  void Type(std::string_view edits);
  /// Ends the edit now if the field has focus.
  void DeactivateInputField();
  bool isFocused() const { return focused_; }

  void OnSelect() override;
  void OnDeselect() override { DeactivateInputField(); }
  void OnSubmit() override { DeactivateInputField(); }
  void OnDisable() override;
  void RemapReferences(const ObjectMap& map) override;

  static void Reflect(ClassInfo& c);

 private:
  std::string Limited(const std::string& t) const;
  bool focused_ = false;
};

}  // namespace gp
