/*
 * Keeps the fixed table of wrestler looks and finds a row by name. FindWrestlerLook first turns a
 * picture or showroom name into a row key and then searches the table from the top. The table
 * lives for the whole run, so the pointers and spans handed out stay valid.
 */
#include "moves/wrestler_looks.h"

#include <array>
#include <cctype>
#include <string>

namespace grapplore {
namespace {

using gp::Vec3;

// Rows are filled by position: key, skin, hair, trunks, boots, accent, height, bulk. The five
// colours share one type, so two swapped ones still compile.
constexpr Vec3 kLight{0.95f, 0.78f, 0.65f}, kTan{0.85f, 0.64f, 0.5f}, kBrown{0.6f, 0.42f, 0.3f},
    kDark{0.4f, 0.27f, 0.19f};
constexpr Vec3 kBlack{0.08f, 0.07f, 0.07f}, kBlond{0.85f, 0.7f, 0.35f}, kGrey{0.6f, 0.6f, 0.62f},
    kAuburn{0.5f, 0.2f, 0.1f};

// Trunks in clearly different hues, boots and accents that set each off.
const std::array<WrestlerLook, 15> kLooks = {{
    {"W0", kTan, kBlack, {0.85f, 0.1f, 0.1f}, {0.9f, 0.9f, 0.9f}, {1.f, 0.85f, 0.1f}, 1.88f, 1.05f},
    {"W1",
     kLight,
     kBlond,
     {0.1f, 0.3f, 0.9f},
     {0.1f, 0.1f, 0.3f},
     {0.9f, 0.9f, 0.9f},
     1.92f,
     1.15f},
    {"W2", kDark, kBlack, {0.95f, 0.8f, 0.1f}, {0.1f, 0.1f, 0.1f}, {0.9f, 0.2f, 0.1f}, 1.85f, 1.f},
    {"W3", kBrown, kBlack, {0.1f, 0.7f, 0.3f}, {0.9f, 0.9f, 0.9f}, {0.1f, 0.1f, 0.1f}, 1.8f, 0.92f},
    {"W4",
     kLight,
     kAuburn,
     {0.6f, 0.2f, 0.8f},
     {0.2f, 0.1f, 0.3f},
     {1.f, 0.85f, 0.1f},
     1.95f,
     1.25f},
    {"W5", kTan, kGrey, {0.1f, 0.1f, 0.12f}, {0.8f, 0.1f, 0.1f}, {0.8f, 0.1f, 0.1f}, 1.9f, 1.3f},
    {"W6",
     kDark,
     kBlack,
     {0.95f, 0.5f, 0.1f},
     {0.9f, 0.9f, 0.9f},
     {0.1f, 0.3f, 0.9f},
     1.83f,
     0.95f},
    {"W7",
     kLight,
     kBlack,
     {0.1f, 0.75f, 0.8f},
     {0.1f, 0.1f, 0.1f},
     {0.95f, 0.95f, 0.95f},
     1.87f,
     1.f},
    {"W8",
     kBrown,
     kAuburn,
     {0.95f, 0.95f, 0.95f},
     {0.1f, 0.3f, 0.9f},
     {0.85f, 0.1f, 0.1f},
     1.9f,
     1.1f},
    {"W9", kTan, kBlond, {0.9f, 0.3f, 0.6f}, {0.9f, 0.9f, 0.9f}, {0.1f, 0.1f, 0.1f}, 1.78f, 0.9f},
    {"E1",
     kLight,
     kBlack,
     {0.55f, 0.58f, 0.66f},
     {0.1f, 0.1f, 0.1f},
     {0.9f, 0.1f, 0.1f},
     1.93f,
     1.2f},
    {"E2",
     kDark,
     kGrey,
     {0.55f, 0.05f, 0.1f},
     {0.1f, 0.1f, 0.1f},
     {0.95f, 0.8f, 0.2f},
     1.97f,
     1.35f},
    {"E3",
     kTan,
     kAuburn,
     {0.2f, 0.45f, 0.2f},
     {0.3f, 0.2f, 0.1f},
     {0.95f, 0.5f, 0.1f},
     1.86f,
     1.05f},
    {"E4",
     kBrown,
     kBlack,
     {0.35f, 0.1f, 0.5f},
     {0.1f, 0.1f, 0.1f},
     {0.1f, 0.8f, 0.4f},
     1.84f,
     0.98f},
    {"E5", kLight, kBlond, {0.7f, 0.4f, 0.1f}, {0.2f, 0.1f, 0.05f}, {0.1f, 0.1f, 0.1f}, 2.f, 1.4f},
}};

}  // namespace

// The view covers the player rows W0 to W9 first and then E1 to E5.
std::span<const WrestlerLook> WrestlerLooks() {
  return kLooks;
}

const WrestlerLook* FindWrestlerLook(std::string_view name) {
  // A name such as "E2" matches no prefix and is searched as it stands. "portrait_3" and
  // "Wrestler3" both become "W3", while "wrestler_x" fails the digit test and finds nothing. The
  // length is checked before the next character is read, and the cast is needed because isdigit is
  // undefined for negative values.
  std::string key(name);
  // The character screen names its pictures and showroom models by roster index.
  for (std::string_view prefix : {"wrestler_", "portrait_", "Wrestler"})
    if (name.starts_with(prefix) && name.size() > prefix.size() &&
        std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
      key = "W" + std::string(name.substr(prefix.size()));
  // Whole keys are compared, so "W1" never finds "W10". Each row needs a key, because comparing
  // with a null one is undefined.
  for (const WrestlerLook& look : kLooks)
    if (key == look.key) return &look;
  return nullptr;
}

}  // namespace grapplore
