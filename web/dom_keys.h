#pragma once
// The browser's keyboard in the engine's words: a KeyboardEvent's `key` value ("a", "ArrowLeft",
// "Escape", " ") as the engine's key name, and the text a key press types. Plain functions, so
// the mapping is tested natively.
#include <string>
#include <string_view>

namespace web {

/// The engine's name for a DOM key value ("a", "escape", "left", ...), or empty when the engine
/// has no such key. Letters map whatever their case (Shift held, Caps Lock on).
std::string_view EngineKeyForDomKey(std::string_view domKey);

/// What a key press types into the focused text field: the character itself for a printable key
/// (the DOM gives it as one UTF-8 character), gp::Input::kBackspace for Backspace, else empty.
/// Presses with Ctrl, Alt or Meta held are shortcuts and type nothing.
std::string TypedText(std::string_view domKey, bool ctrl, bool alt, bool meta);

}  // namespace web
