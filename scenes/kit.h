#pragma once
// The shapes every scene builder and the test rings are made of: plain objects, widgets on the
// 1920x1080 canvas, panels with their buttons bound by name, and the effects that play when
// asked. It knows no fight class, so the splash and the menus build against it alone; the
// match's own assemblies are in scenes/match_kit.h. The kit holds shapes only; where things
// stand and what they are called stays in each builder's tables.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/types.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/render/drawing.h"
#include "progress/panel_open_calls.h"

namespace gp {
class Button;
class EventTrigger;
class Image;
class Slider;
class Text;
enum class EventTriggerType;
}  // namespace gp

namespace grapplore::kit {

using gp::Vec2;
using gp::Vec3;

// Anchors on the parent's rectangle.
inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTopLeft{0.f, 1.f};
inline constexpr Vec2 kTopRight{1.f, 1.f};
inline constexpr Vec2 kTop{0.5f, 1.f};
inline constexpr Vec2 kBottom{0.5f, 0.f};
inline constexpr Vec2 kBottomLeft{0.f, 0.f};
inline constexpr Vec2 kBottomRight{1.f, 0.f};
inline constexpr Vec2 kFullScreen{1920.f, 1080.f};
/// The top of the screen where a banner shows (50 dp at three canvas units to the dp). A widget
/// pinned to the top of the canvas or of a whole-screen panel is placed below it, so a banner
/// never covers a bar, a name or a control; a widget placed from the centre keeps clear itself.
inline constexpr float kBannerBand = 150.f;

/// Where a widget sits: `pos` is its centre's offset from `anchor`, `size` its plain size.
struct Place {
  Vec2 anchor = kCentre;
  Vec2 pos{0.f};
  Vec2 size{100.f};
};
/// The whole canvas, centred.
inline constexpr Place kScreen{kCentre, {0.f, 0.f}, kFullScreen};

/// One button of a table: its name (and sprite "button_<name>"), where it sits, the method of
/// the panel's component it calls.
struct ButtonRow {
  const char* name;
  Vec2 pos;
  const char* method;
  Vec2 size{300.f, 110.f};
};

/// The builder's tools: the engine it builds into and the systems it looks things up in.
class Kit {
 public:
  explicit Kit(gp::Engine& engine);

  gp::Engine& engine;
  gp::AudioSystem& audio;

  // ---- plain objects
  gp::GameObject* Obj(std::string name, gp::GameObject* parent = nullptr, bool active = true);
  /// An object at a local position, turned by Euler angles in degrees.
  gp::GameObject* At(std::string name, gp::GameObject* parent, Vec3 local, Vec3 euler = {},
                     bool active = true);
  /// The game's animation controller by name; a missing one is logged and gives null.
  ControllerPtr Controller(std::string_view name) const;
  gp::Animator* Animate(gp::GameObject* o, std::string_view controller);
  gp::Animator* Animate(gp::GameObject* o, ControllerPtr controller);
  /// `given` when there is one (a test's own), else the game's controller `otherwise`.
  gp::Animator* Animate(gp::GameObject* o, ControllerPtr given, std::string_view otherwise);
  gp::AudioClipPtr Clip(const std::string& name, float seconds);
  /// An effect that plays only when asked: inactive, a particle system off at wake.
  gp::GameObject* Effect(std::string name, gp::GameObject* parent, float seconds = 1.f);
  /// Says how the window draws `o` (nothing draws an object without it).
  gp::Drawing* Draw(gp::GameObject* o, gp::DrawRole role, gp::DrawShape shape = gp::DrawShape::Box,
                    gp::DrawMaterial material = gp::DrawMaterial::Plain);
  /// A wrestler's body as the window draws it: a figure in the looks of `look` (a roster key).
  gp::Drawing* Figure(gp::GameObject* o, std::string look);

  // ---- widgets on the canvas
  gp::GameObject* Widget(std::string name, gp::GameObject* parent, Place at, bool active = true);
  /// A widget filling its parent less `margin` on every side.
  gp::GameObject* Stretched(std::string name, gp::GameObject* parent, float margin = 0.f);
  /// A picture that shows only (it takes no touch), filling its parent less `margin`.
  gp::Image* Backdrop(std::string name, gp::GameObject* parent, std::string sprite,
                      float margin = 0.f);
  gp::Image* Picture(std::string name, gp::GameObject* parent, Place at, std::string sprite,
                     bool raycast = false, bool active = true);
  /// A text; a `fontSize` of 0 keeps the widget's own.
  gp::Text* Label(std::string name, gp::GameObject* parent, Place at, std::string text = "",
                  int fontSize = 0);
  /// A coin balance: a text in `at` with a coin just before it, so that the number reads as
  /// coins; the coin is the sibling "<name>Coin".
  gp::Text* CoinBalance(std::string name, gp::GameObject* parent, Place at, std::string text,
                        int fontSize);
  /// A 0..100 slider that only shows a value.
  gp::Slider* Bar(std::string name, gp::GameObject* parent, Place at);
  /// A button with sprite `sprite` whose click calls `method` of `target` by name.
  gp::Button* Button(std::string name, gp::GameObject* parent, Place at, std::string sprite,
                     gp::Component* target, std::string method, gp::Arg arg = {});
  /// Adds (or reuses) the object's event trigger and binds one of its events to `method` of
  /// `target` by name.
  gp::EventTrigger* OnPointer(gp::GameObject* o, gp::EventTriggerType type, gp::Component* target,
                              std::string method, gp::Arg arg = {});

  // ---- panels
  /// A hidden full-screen panel: a dimmed backdrop that takes every touch behind it, a title,
  /// and `onOpen` called on `target` each time it opens.
  gp::GameObject* Panel(std::string name, gp::GameObject* parent, std::string title,
                        gp::Component* target, std::vector<PanelOpenCalls::Call> onOpen);
  /// One button per row, on `panel`, each calling its method on `target`.
  std::vector<gp::Button*> Buttons(gp::GameObject* panel, gp::Component* target,
                                   std::span<const ButtonRow> rows);
};

}  // namespace grapplore::kit
