/*
 * Turns a sprite name into the shape, colour, label and corner radius it is drawn with. StyleOf
 * lowers the name, then runs a chain of name tests in which the first match returns, so the order
 * of the tests is part of the result. Where no fixed colour applies, some kinds take one from
 * kPalette by a hash of the name, and Humanize makes the words printed on buttons and icons.
 * Nothing here keeps state between calls, so the same name gives the same style each time.
 */
#include "render/sprites.h"

#include <cctype>
#include <cstdint>

namespace render {
namespace {

bool Has(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// Changes bytes one for one, so the result is as long as the input and an offset found in it also
// fits the original; StyleOf relies on that when it cuts the label. The cast to unsigned char is
// needed because tolower is undefined for negative values.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A row applies when its word, written in lower case, occurs anywhere after the name's prefix. The
// table is read from the top and the first hit wins.
struct Keyword {
  const char* word;
  gp::Vec4 colour;
};

// Buttons a player looks for first get colours of their own; the rest share a calm palette.
const Keyword kButtonColours[] = {
    {"punch", {0.86f, 0.2f, 0.18f, 1}},  {"kick", {0.95f, 0.55f, 0.12f, 1}},
    {"block", {0.2f, 0.45f, 0.9f, 1}},   {"dodge", {0.2f, 0.7f, 0.4f, 1}},
    {"combo", {0.6f, 0.3f, 0.85f, 1}},   {"play", {0.15f, 0.7f, 0.3f, 1}},
    {"start", {0.15f, 0.7f, 0.3f, 1}},   {"claim", {0.95f, 0.75f, 0.1f, 1}},
    {"next", {0.15f, 0.7f, 0.3f, 1}},    {"ok", {0.15f, 0.7f, 0.3f, 1}},
    {"yes", {0.15f, 0.7f, 0.3f, 1}},     {"revive", {0.95f, 0.75f, 0.1f, 1}},
    {"double", {0.95f, 0.75f, 0.1f, 1}}, {"reward", {0.95f, 0.75f, 0.1f, 1}},
    {"restart", {0.9f, 0.6f, 0.1f, 1}},  {"retry", {0.9f, 0.6f, 0.1f, 1}},
    {"home", {0.35f, 0.38f, 0.45f, 1}},  {"back", {0.35f, 0.38f, 0.45f, 1}},
    {"close", {0.55f, 0.2f, 0.2f, 1}},   {"no", {0.55f, 0.2f, 0.2f, 1}},
    {"exit", {0.55f, 0.2f, 0.2f, 1}},    {"pause", {0.3f, 0.32f, 0.4f, 1}},
    {"resume", {0.15f, 0.7f, 0.3f, 1}},  {"settings", {0.3f, 0.32f, 0.4f, 1}},
    {"tag", {0.1f, 0.65f, 0.75f, 1}},    {"weapon", {0.6f, 0.4f, 0.25f, 1}},
    {"hammer", {0.6f, 0.4f, 0.25f, 1}},  {"chair", {0.5f, 0.52f, 0.6f, 1}},
    {"buy", {0.95f, 0.75f, 0.1f, 1}},    {"unlock", {0.95f, 0.75f, 0.1f, 1}},
    {"defend", {0.2f, 0.45f, 0.9f, 1}},  {"select", {0.15f, 0.7f, 0.3f, 1}},
};
const gp::Vec4 kPalette[] = {{0.22f, 0.42f, 0.75f, 1}, {0.62f, 0.25f, 0.5f, 1},
                             {0.2f, 0.55f, 0.55f, 1},  {0.5f, 0.45f, 0.2f, 1},
                             {0.35f, 0.3f, 0.65f, 1},  {0.6f, 0.32f, 0.2f, 1}};

// 32-bit FNV-1a; the unsigned multiplication wraps, which is part of the hash. Unlike std::hash,
// its values do not depend on the standard library, so a name keeps its palette colour on each
// platform.
std::uint32_t PaletteHash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

// A space goes in at a separator or where a capital follows a lower-case letter, never first and
// never twice in a row. Runs of capitals and digits are not split: "HUDPanel" gives "HUDPANEL" and
// "Level2" gives "LEVEL2".
std::string Humanize(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '_' || c == '-' || c == ' ') {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
      continue;
    }
    const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
    const bool afterLower = i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
    if (upper && afterLower && !out.empty() && out.back() != ' ') out.push_back(' ');
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

SpriteStyle StyleOf(std::string_view sprite) {
  SpriteStyle s;
  const std::string name = Lower(sprite);
  if (name.empty()) return s;
  if (name.starts_with("button_") || name.starts_with("style_")) {
    s.kind = SpriteKind::Rounded;
    // Cut from the name as given, not the lowered copy, since Humanize needs the capitals:
    // "button_NextLevel" gives "NEXT LEVEL".
    const std::string_view rest = std::string_view(sprite).substr(name.find('_') + 1);
    s.label = Humanize(rest);
    s.tint = kPalette[PaletteHash(name) % std::size(kPalette)];
    for (const Keyword& k : kButtonColours)
      if (Has(std::string_view(name).substr(name.find('_') + 1), k.word)) {
        s.tint = k.colour;
        break;
      }
    return s;
  }
  if (name == "lock" || name == "padlock") {
    s.kind = SpriteKind::Padlock;
    s.tint = {0.98f, 0.8f, 0.2f, 1};
    return s;
  }
  // Tested ahead of the portrait names, or "wrestler_3_lock" would be drawn as a portrait. A
  // radius of 0.5 is what UiPainter::Sprite reads as a round cover.
  if (name.ends_with("_lock")) {
    s.kind = SpriteKind::Shade;
    s.tint = {0.02f, 0.02f, 0.05f, 0.6f};
    s.radius = Has(name, "portrait") ? 0.5f : 0.18f;
    return s;
  }
  if (Has(name, "glow") || Has(name, "highlight")) {
    s.kind = SpriteKind::Outline;
    s.tint = {1.f, 0.84f, 0.2f, 1};
    s.radius = Has(name, "portrait") ? 0.5f : SpriteStyle{}.radius;  // as the card it rings
    return s;
  }
  if (name == "hand") {  // where to tap next
    s.kind = SpriteKind::Ring;
    s.tint = {1, 1, 1, 0.9f};
    return s;
  }
  if (name == "tick") {
    s.kind = SpriteKind::Tick;
    s.tint = {0.15f, 0.7f, 0.3f, 1};
    return s;
  }
  // Ahead of the "fill" test below, so "star_fill" becomes a solid star and not a bar.
  if (name.starts_with("star")) {  // a rating's stars: empty, or lit when chosen
    s.kind = SpriteKind::Star;
    s.solid = Has(name, "fill");
    s.tint = s.solid ? gp::Vec4{0.98f, 0.78f, 0.15f, 1} : gp::Vec4{0.85f, 0.85f, 0.9f, 0.9f};
    return s;
  }
  if (name.starts_with("flag_")) {
    s.kind = SpriteKind::Flag;
    s.radius = 0.12f;
    return s;
  }
  if (name.starts_with("wrestler_") ||
      (name.size() >= 2 && name[0] == 'e' && std::isdigit(static_cast<unsigned char>(name[1]))) ||
      Has(name, "portrait") || Has(name, "avatar") || Has(name, "teaser")) {
    s.kind = SpriteKind::Portrait;
    return s;
  }
  // Ahead of the backdrop tests, so "joystick_background" becomes a ring and not a gradient.
  if (Has(name, "joystick") || Has(name, "stick") || Has(name, "knob") || Has(name, "handle")) {
    s.kind = Has(name, "background") || Has(name, "base") ? SpriteKind::Ring : SpriteKind::Ellipse;
    s.tint = {1, 1, 1, 0.85f};
    return s;
  }
  // Returns the default plain white style, leaving the colour to the widget. It has to precede the
  // next test, which would make "panel_backdrop" a gradient.
  if (Has(name, "panel_backdrop") || Has(name, "fade") || Has(name, "dim")) return s;
  if (Has(name, "backdrop") || Has(name, "background") || Has(name, "splash")) {
    s.kind = SpriteKind::Gradient;
    s.tint = {0.16f, 0.2f, 0.34f, 1};
    if (Has(name, "loading")) s.tint = {0.3f, 0.12f, 0.12f, 1};
    return s;
  }
  // Ahead of the "health" test, so "health_trail" gets its own yellow and not the green of the
  // bar.
  if (Has(name, "trail")) {
    s.kind = SpriteKind::Bar;
    s.tint = {0.95f, 0.85f, 0.3f, 1};
    return s;
  }
  if (Has(name, "fill") || Has(name, "health") || Has(name, "stamina")) {
    s.kind = SpriteKind::Bar;
    s.tint =
        Has(name, "stamina") ? gp::Vec4{0.25f, 0.6f, 0.95f, 1} : gp::Vec4{0.3f, 0.85f, 0.35f, 1};
    return s;
  }
  if (Has(name, "frame") || Has(name, "bar")) {
    s.kind = SpriteKind::Rounded;
    s.tint = {0.1f, 0.1f, 0.12f, 0.85f};
    s.radius = 0.5f;
    return s;
  }
  if (Has(name, "coin")) {
    s.kind = SpriteKind::Ellipse;
    s.tint = {0.98f, 0.78f, 0.15f, 1};
    return s;
  }
  if (Has(name, "icon") || Has(name, "logo") || Has(name, "badge")) {
    s.kind = SpriteKind::Rounded;
    s.tint = kPalette[PaletteHash(name) % std::size(kPalette)];
    // "sound_icon" is labelled "SOUND"; without an underscore find gives npos and the whole name
    // is used.
    s.label = Humanize(sprite.substr(0, sprite.find('_')));
    s.radius = 0.5f;
    return s;
  }
  s.kind = SpriteKind::Rounded;
  s.tint = kPalette[PaletteHash(name) % std::size(kPalette)] * gp::Vec4{0.8f, 0.8f, 0.8f, 1.f};
  return s;
}

}  // namespace render
