#pragma once
// Draws every active canvas over the world: images (sprite, colour, fill amount), texts, buttons
// with their pressed and disabled looks, sliders, text inputs and panels, in the order the UI
// stacks them.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/font.h"
#include "render/gl_util.h"
#include "render/sprites.h"

namespace gp {
class Engine;
class GameObject;
struct Rect;
}  // namespace gp

namespace render {

class Looks;

class UiPainter {
 public:
  /// Needs a current GL 3.3 context. A missing font leaves texts undrawn (logged once).
  UiPainter(const FontAtlas* font, const Looks* looks);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  bool ok() const { return shapes_ && shapes_->id() != 0 && pictures_ && pictures_->id() != 0; }
  const std::string& error() const { return error_; }

  /// Camera-space canvases stand behind the scene's 3D bodies, overlays in front of them.
  enum class Layer { BehindWorld, Overlay };

  /// Into the current viewport, which shows the whole 1920x1080 canvas; `pixelsPerUnit` is the
  /// viewport's width over 1920, for crisp edges. Draws the canvases of `layer` only;
  /// `worldShown` says a 3D view is under them (a panel then only dims it).
  void Draw(const gp::Engine& engine, float pixelsPerUnit, Layer layer = Layer::Overlay,
            bool worldShown = false);

  /// Objects left undrawn with everything under them (the touch controls while a gamepad plays).
  void SetHidden(std::function<bool(const gp::GameObject&)> hidden) { hidden_ = std::move(hidden); }
  /// While this holds, the event system's selected widget is drawn with a focus ring.
  void SetShowSelection(std::function<bool()> show) { showSelection_ = std::move(show); }

  /// Widgets drawn last frame, for tests.
  int widgetsDrawn() const { return widgets_; }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float mode, w, h, radius;
    float border, px, extra0, extra1;
  };
  enum Mode {
    kSolid = 0,
    kText = 1,
    kRounded = 2,
    kEllipse = 3,
    kTexture = 4,
    kGradient = 5,
    kFrame = 6,  // the rim of a rounded rectangle, `border` wide
  };

  std::function<bool(const gp::GameObject&)> hidden_;
  bool cameraSpace_ = false;    // the canvas being walked stands in camera space
  bool backdropsOnly_ = false;  // the pass behind the world
  bool worldShown_ = false;
  std::function<bool()> showSelection_;
  void Walk(const gp::GameObject& object);
  void DrawObject(const gp::GameObject& object);
  void Quad(float x, float y, float w, float h, const gp::Vec4& colour, Mode mode, float radius = 0,
            float border = 0, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
  void Sprite(const std::string& sprite, const std::string& object, const gp::Rect& rect,
              gp::Vec4 colour, float fill, bool withLabel = true);
  void Portrait(const std::string& sprite, const gp::Rect& rect, const gp::Vec4& colour);
  void PanelCard(const gp::GameObject& panel, float alpha);
  /// A padlock filling the square `rect`.
  void Padlock(const gp::Rect& rect, const gp::Vec4& colour);
  /// Centred in `rect`, shrunk to fit its width.
  void Label(std::string_view text, const gp::Rect& rect, float size, const gp::Vec4& colour,
             bool shadow = true);
  void Flush();
  GLuint TextureOf(const std::string& sprite);

  const FontAtlas* font_;
  const Looks* looks_;
  std::unique_ptr<GlProgram> shapes_, pictures_;
  bool picturesInUse_ = false;  // which of the two the batch being gathered is for
  std::string error_;
  GLuint vao_ = 0, vbo_ = 0, fontTexture_ = 0, white_ = 0;
  GLuint boundSprite_ = 0;
  std::vector<Vertex> vertices_;
  std::map<std::string, GLuint> textures_;  // 0: no file for that sprite
  std::filesystem::path spriteDir_;
  float px_ = 1.f;
  double time_ = 0;
  int widgets_ = 0;
};

}  // namespace render
