/*
 * Answers two separate questions about a key press: which engine key it is, found by character
 * arithmetic or a name table, and what text it types, found by checking UTF-8 length. Neither
 * function keeps state, and both return empty for what they do not recognise.
 */
#include "web/dom_keys.h"

#include <array>
#include <utility>

#include "platform/input/input.h"

namespace web {

std::string_view EngineKeyForDomKey(std::string_view key) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  static constexpr std::string_view kDigits = "0123456789";
  if (key.size() == 1) {
    char c = key[0];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The view points into the static alphabet, not into `key`, so it outlives the argument: "C"
    // becomes 'c', offset 2, giving "c".
    if (c >= 'a' && c <= 'z') return kLetters.substr(static_cast<std::size_t>(c - 'a'), 1);
    if (c >= '0' && c <= '9') return kDigits.substr(static_cast<std::size_t>(c - '0'), 1);
    if (c == ' ') return "space";
    return {};
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kNamed = {{
      {"Escape", "escape"},
      {"Esc", "escape"},
      {"GoBack", "escape"},  // a phone's or a TV remote's back key
      {"Enter", "return"},
      {"Tab", "tab"},
      {"Backspace", "backspace"},
      {"ArrowLeft", "left"},
      {"ArrowRight", "right"},
      {"ArrowUp", "up"},
      {"ArrowDown", "down"},
      {"Spacebar", "space"},
  }};
  for (const auto& [dom, engine] : kNamed)
    if (key == dom) return engine;
  return {};
}

std::string TypedText(std::string_view key, bool ctrl, bool alt, bool meta) {
  if (ctrl || alt || meta) return {};
  // Must precede the size check, which would reject this nine-byte name.
  if (key == "Backspace") return std::string(1, gp::Input::kBackspace);
  // A named key ("Shift", "F5", "ArrowLeft") is longer than one character; a printable one is
  // a single character of up to four UTF-8 bytes.
  if (key.empty() || key.size() > 4) return {};
  // The lead byte tells the length: 0xC3 >> 5 is 6, so two bytes; a stray continuation byte gives
  // 0.
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80         ? 1
                             : (lead >> 5) == 6  ? 2
                             : (lead >> 4) == 14 ? 3
                             : (lead >> 3) == 30 ? 4
                                                 : 0;
  // Rejects short names too: "F5" has two bytes, but 'F' announces one.
  if (length != key.size()) return {};
  if (length == 1 && (lead < 0x20 || lead == 0x7f)) return {};
  return std::string(key);
}

}  // namespace web
