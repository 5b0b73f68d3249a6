/*
 * Draws the UI canvases as one stream of coloured quads. Draw sets the GL state and walks each
 * canvas from the bottom one up; DrawObject turns a widget into calls to Sprite, Label and the
 * other shape helpers, which all end in Quad. Quad only queues vertices, and Flush sends them when
 * the program or the picture texture changes and at the end of Draw, so painting order is kept
 * across batches. The members picturesInUse_ and boundSprite_ mirror what GL has bound and must
 * change together with it. Nearly all sizes are in canvas units with y up.
 */
#include "render/ui_painter.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <spdlog/spdlog.h>

#include "platform/engine/asset_root.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "render/world_reader.h"

namespace render {
namespace {

// Shared by both programs, so they can use one vertex array. Canvas coordinates from 0 to uCanvas
// are mapped to clip space from -1 to 1: half the canvas width lands on 0 and the full width on 1.
// The four inputs match the sixteen floats Quad writes per vertex, in that order.
const char* kVertex = R"(
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aShape;
layout(location = 3) in vec4 aEdge;
uniform vec2 uCanvas;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vEdge;
void main() {
  vUv = aPosUv.zw;
  vColor = aColor;
  vShape = aShape;
  vEdge = aEdge;
  gl_Position = vec4(aPosUv.xy / uCanvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Flat colours, gradients and the shapes cut from their rectangle by distance.
const char* kShapeFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;  // mode, width, height, corner radius (canvas units)
in vec4 vEdge;   // border, pixels per unit
out vec4 frag;
float roundBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  int mode = int(vShape.x + 0.5);
  if (mode == 0) {
    frag = vColor;
  } else if (mode == 5) {
    frag = vec4(vColor.rgb * mix(0.35, 1.15, vUv.y), vColor.a);
  } else {
    vec2 size = vShape.yz;
    float px = max(vEdge.y, 0.05);
    vec2 p = (vUv - 0.5) * size;
    float d;
    if (mode == 3) {
      vec2 r = size * 0.5;
      float k = length(p / r);
      d = (k - 1.0) * min(r.x, r.y);
      if (vEdge.x > 0.0) d = max(d, -(d + vEdge.x));
    } else {
      d = roundBox(p, size * 0.5, min(vShape.w, 0.5 * min(size.x, size.y)));
      if (mode == 6) d = max(d, -(d + vEdge.x));
    }
    float alpha = clamp(0.5 - d * px, 0.0, 1.0);
    vec3 c = vColor.rgb;
    if (mode == 2) {
      // A lit top edge and a darker rim, so a button reads as something to press.
      c *= mix(0.78, 1.12, vUv.y);
      if (vEdge.x > 0.0 && d > -vEdge.x) c *= 0.6;
    }
    frag = vec4(c, vColor.a * alpha);
  }
}
)";

// Glyphs and pictures. Kept apart from the shapes: Mesa's software rasterizer turns a texture
// lookup inside the shapes' branches into frames that took from a third of a second to several
// seconds now and then, where this small program never does.
const char* kPictureFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
uniform sampler2D uFont;
uniform sampler2D uSprite;
out vec4 frag;
void main() {
  vec4 glyph = vec4(1.0, 1.0, 1.0, texture(uFont, vUv).r);
  vec4 picture = texture(uSprite, vUv);
  frag = vColor * (vShape.x > 2.5 ? picture : glyph);  // mode 4 a picture, 1 a glyph
}
)";

gp::Vec4 Mul(const gp::Vec4& a, const gp::Vec4& b) {
  return a * b;
}

// Scales a rectangle about its centre: 100 by 50 at the origin with k = 0.9 becomes 90 by 45 at
// (5, 2.5).
gp::Rect Shrink(const gp::Rect& r, float k) {
  return {r.x + r.width * (1 - k) * 0.5f, r.y + r.height * (1 - k) * 0.5f, r.width * k,
          r.height * k};
}

// The largest square centred in `r`: round pictures keep their shape in a long rectangle.
gp::Rect Square(const gp::Rect& r) {
  const float s = std::min(r.width, r.height);
  return {r.x + (r.width - s) * 0.5f, r.y + (r.height - s) * 0.5f, s, s};
}

// Null both when the component is missing and when it is disabled, so callers need one test for
// the two.
template <class T>
const T* Live(const gp::GameObject& o) {
  const T* c = o.GetComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

}  // namespace

// Needs a current GL context. If either program fails to link, error_ has the reason and the
// constructor stops before it creates buffers or textures; Draw tests ok() and then paints
// nothing.
UiPainter::UiPainter(const FontAtlas* font, const Looks* looks) : font_(font), looks_(looks) {
  shapes_ = std::make_unique<GlProgram>(LinkProgram(kVertex, kShapeFragment, error_));
  if (shapes_->id() == 0) return;
  pictures_ = std::make_unique<GlProgram>(LinkProgram(kVertex, kPictureFragment, error_));
  if (!ok()) return;
  // glUniform writes to the program in use, so each one is made current first. The canvas size is
  // set once here and not again in Draw.
  for (const GlProgram* program : {shapes_.get(), pictures_.get()}) {
    glUseProgram(program->id());
    glUniform2f(program->Uniform("uCanvas"), gp::Canvas::kReferenceWidth,
                gp::Canvas::kReferenceHeight);
  }
  // pictures_ is still current because the loop above ends with it, and these two calls depend on
  // that. Unit 0 is the font and unit 1 the sprite, as Draw binds them.
  glUniform1i(pictures_->Uniform("uFont"), 0);
  glUniform1i(pictures_->Uniform("uSprite"), 1);
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Attribute i is four floats starting at byte 16 * i, so the last starts at 48. A change to
  // Vertex has to be matched here, in the shader inputs and in Quad. The vertex array remembers
  // vbo_ for each attribute, which is why it is bound while these calls run.
  for (int i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(static_cast<GLuint>(i));
    glVertexAttribPointer(static_cast<GLuint>(i), 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(sizeof(float) * 4 * static_cast<std::size_t>(i)));
  }
  glBindVertexArray(0);

  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // The atlas has one byte per pixel, and GL by default expects rows padded to four bytes; without
  // this, a width that is not a multiple of four would come out skewed. The setting stays in
  // force, which does not matter to RGBA uploads, whose rows are multiples of four anyway.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (font_ && font_->ok())
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_->width(), font_->height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font_->pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // A single white pixel that Draw puts on the sprite unit until a picture is needed, because the
  // picture program samples both textures even for a glyph. At 1 by 1 its one level is the full
  // mipmap chain, so it needs no filter settings.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

// Has to run while the GL context is still current. Entries of 0 in textures_ are names without a
// picture and own nothing.
UiPainter::~UiPainter() {
  for (auto& [name, tex] : textures_)
    if (tex) glDeleteTextures(1, &tex);
  glDeleteTextures(1, &fontTexture_);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

// Returns 0 when the sprite has no usable picture, which tells Sprite to draw the generated look.
// That answer is cached too, so the disk is asked once per name, and a file added later is not
// noticed by this painter. Empty names and names with a slash are not looked up at all. The
// error_code form of is_regular_file reports a failure as false where the other form would throw.
GLuint UiPainter::TextureOf(const std::string& sprite) {
  auto it = textures_.find(sprite);
  if (it != textures_.end()) return it->second;
  GLuint tex = 0;
  std::error_code ec;
  const std::filesystem::path file = spriteDir_ / (sprite + ".png");
  if (!sprite.empty() && sprite.find('/') == std::string::npos &&
      std::filesystem::is_regular_file(file, ec)) {
    int w = 0, h = 0, n = 0;
    if (unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4)) {
      // Rows come top first; the canvas has y up.
      std::vector<unsigned char> flipped(static_cast<std::size_t>(w * h * 4));
      // With h = 3, output row 0 is source row 2. After this v = 0 is the bottom of the picture,
      // which is the end Quad puts at the lower y.
      for (int y = 0; y < h; ++y)
        std::copy_n(data + static_cast<std::ptrdiff_t>((h - 1 - y) * w * 4), w * 4,
                    flipped.data() + static_cast<std::ptrdiff_t>(y * w * 4));
      stbi_image_free(data);
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // Without clamping, linear filtering at the border would blend in pixels from the opposite
      // edge.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
      spdlog::warn("sprite {} could not be read ({}); drawing its generated look", file.string(),
                   stbi_failure_reason());
    }
  }
  textures_.emplace(sprite, tex);
  return tex;
}

// Draws the queue with whatever program, textures and vertex array are bound at that moment, so it
// has to be called before any of them is changed. An empty queue costs no GL call. The buffer is
// given new storage each time, so the driver need not wait for an earlier draw that still reads
// the old one.
void UiPainter::Flush() {
  if (vertices_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  vertices_.clear();
}

// Queues one rectangle as two triangles, with (u0, v0) at its lower left corner and (u1, v1) at
// its upper right. Empty or practically transparent rectangles are dropped first, so callers may
// pass a zero width, as an empty slider does. The size travels with each vertex so that the shader
// can measure distances in canvas units.
void UiPainter::Quad(float x, float y, float w, float h, const gp::Vec4& c, Mode mode, float radius,
                     float border, float u0, float v0, float u1, float v1) {
  if (w <= 0 || h <= 0 || c.a <= 0.001f) return;
  // Going from shapes to text or pictures, or back, ends the batch, because the queued quads
  // belong to the other program. A label between two shapes therefore costs extra draw calls but
  // stays in its place in the painting order.
  if (const bool picture = mode == kText || mode == kTexture; picture != picturesInUse_) {
    Flush();
    glUseProgram(picture ? pictures_->id() : shapes_->id());
    picturesInUse_ = picture;
  }
  const float m = static_cast<float>(mode);
  auto vertex = [&](float vx, float vy, float u, float v) {
    // px_ lets the shader fade an edge over one screen pixel whatever the scale. At 2 pixels per
    // unit, coverage is 1 at 0.25 units inside the edge, one half on it and 0 at 0.25 units
    // outside.
    vertices_.push_back({vx, vy, u, v, c.r, c.g, c.b, c.a, m, w, h, radius, border, px_, 0, 0});
  };
  vertex(x, y, u0, v0);
  vertex(x + w, y, u1, v0);
  vertex(x + w, y + h, u1, v1);
  vertex(x, y, u0, v0);
  vertex(x + w, y + h, u1, v1);
  vertex(x, y + h, u0, v1);
}

// Centres the text in the rectangle both ways, wrapping first and shrinking second. The entries in
// `lines` are views into `text`, so splitting copies no characters and inserting a line leaves the
// other views valid.
void UiPainter::Label(std::string_view text, const gp::Rect& rect, float size,
                      const gp::Vec4& colour, bool shadow) {
  if (!font_ || !font_->ok() || text.empty()) return;
  std::vector<std::string_view> lines;
  // An empty line between two breaks, or after a final one, is kept and takes up its height.
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  float scale = size / FontAtlas::kBakedHeight;
  // A sentence wider than its box breaks at spaces while the box has room for more lines; only
  // what still does not fit is shrunk.
  const float lineRoom = (font_->ascent() - font_->descent()) * scale;
  // How many lines fit at full size, rounded down but at least one: a box 100 high with lines of
  // 40 has room for 2.
  const auto fitsLines = static_cast<std::size_t>(std::max(1.f, rect.height / lineRoom));
  // The usable width in baked font units, so that Measure can be compared with it unscaled. A box
  // 500 wide at scale 0.5 gives 960.
  const float room = rect.width * 0.96f / scale;
  // The remainder of a cut line is inserted right after it, so the next turn of the loop examines
  // it and may cut it again. The loop stops once the box has no room for another line.
  for (std::size_t i = 0; i < lines.size() && lines.size() < fitsLines; ++i) {
    const std::string_view line = lines[i];
    if (font_->Measure(line) <= room) continue;
    std::size_t cut = std::string_view::npos;
    // Keeps the last space whose left part still fits, so each line takes as many words as it can.
    // If even the first word is too wide, cut stays npos and the line is left to the shrinking
    // below.
    for (std::size_t sp = line.find(' '); sp != std::string_view::npos; sp = line.find(' ', sp + 1))
      if (font_->Measure(line.substr(0, sp)) <= room) cut = sp;
    if (cut == std::string_view::npos) continue;
    lines[i] = line.substr(0, cut);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, line.substr(cut + 1));
  }
  float widest = 0;
  for (auto l : lines) widest = std::max(widest, font_->Measure(l));
  // The widest line sets one scale for all of them. In a box 200 wide, 192 is usable; a line of
  // 480 baked units at scale 0.5 would need 240, so the scale drops to 0.4. It never falls below
  // 35 percent of the requested size, and a line too long even for that runs over the sides.
  if (widest * scale > rect.width * 0.96f && widest > 0)
    scale = std::max(scale * 0.35f, rect.width * 0.96f / widest);
  // Worked out again because the scale may just have changed. The block of lines is then centred
  // and laid out from its top downwards.
  const float lineHeight = (font_->ascent() - font_->descent()) * scale;
  const float block = lineHeight * static_cast<float>(lines.size());
  float top = rect.y + rect.height * 0.5f + block * 0.5f;
  for (auto line : lines) {
    const float baseline = top - font_->ascent() * scale;
    float pen = rect.x + (rect.width - font_->Measure(line) * scale) * 0.5f;
    for (char32_t cp : DecodeUtf8(line)) {
      const Glyph& g = font_->Of(cp);
      // yoff is taken downwards from the baseline while the canvas has y up, hence the
      // subtraction; y1 is the glyph's top edge. The atlas rows also run from the top, so the
      // quads below are given v1 at the bottom and v0 at the top.
      const float x = pen + g.xoff * scale, y1 = baseline - g.yoff * scale;
      const float w = g.width * scale, h = g.height * scale;
      // Queued before the glyph so that it lies underneath. Its offset follows the requested size,
      // not the shrunk scale.
      if (shadow)
        Quad(x + size * 0.05f, y1 - h - size * 0.05f, w, h, {0, 0, 0, colour.a * 0.55f}, kText, 0,
             0, g.u0, g.v1, g.u1, g.v0);
      Quad(x, y1 - h, w, h, colour, kText, 0, 0, g.u0, g.v1, g.u1, g.v0);
      pen += g.advance * scale;
    }
    top -= lineHeight;
  }
}

// Paints a figure from ellipses, back to front, in a centred square of the shorter side, with
// colours from looks_ or from FallbackLook when there is no entry. In a square of 100 the head
// spans heights 36 to 80 and the hair 62 to 84, so the hair has to come after the head to cover
// its top. The accent rim goes last, over everything.
void UiPainter::Portrait(const std::string& sprite, const gp::Rect& r, const gp::Vec4& colour) {
  const FigureLook* given = looks_ ? looks_->Portrait(sprite) : nullptr;
  const FigureLook look = given ? *given : FallbackLook(sprite);
  const auto rgb = [&](const gp::Vec3& c, float k = 1.f) { return Mul({c * k, 1.f}, colour); };
  const float s = std::min(r.width, r.height);
  const float cx = r.x + r.width * 0.5f, by = r.y + (r.height - s) * 0.5f;
  Quad(cx - s * 0.5f, by, s, s, rgb(look.trunks, 0.45f), kEllipse);
  Quad(cx - s * 0.36f, by + s * 0.06f, s * 0.72f, s * 0.42f, rgb(look.trunks), kEllipse);
  Quad(cx - s * 0.2f, by + s * 0.36f, s * 0.4f, s * 0.44f, rgb(look.skin), kEllipse);
  Quad(cx - s * 0.21f, by + s * 0.62f, s * 0.42f, s * 0.22f, rgb(look.hair), kEllipse);
  Quad(cx - s * 0.5f, by, s, s, Mul({look.accent, 1.f}, colour), kEllipse, 0, s * 0.05f);
}

// Expects a square, since it measures by the width alone. The shackle is a full ring, and the body
// drawn after it hides its lower part; the keyhole goes on top.
void UiPainter::Padlock(const gp::Rect& r, const gp::Vec4& colour) {
  const float s = r.width;
  Quad(r.x + s * 0.24f, r.y + s * 0.36f, s * 0.52f, s * 0.6f, colour, kEllipse, 0, s * 0.1f);
  Quad(r.x + s * 0.12f, r.y, s * 0.76f, s * 0.6f, colour, kRounded, s * 0.12f, s * 0.05f);
  Quad(r.x + s * 0.43f, r.y + s * 0.2f, s * 0.14f, s * 0.2f, {0.1f, 0.08f, 0.05f, colour.a},
       kEllipse);
}

// Takes in only the active direct children of the panel. The bounds start inside out, so a panel
// without any such child leaves x1 below x0 and draws nothing. DrawObject calls this after the
// panel's own image and before Walk reaches the children, which puts the card between the two.
void UiPainter::PanelCard(const gp::GameObject& panel, float alpha) {
  // Over a menu, a dim alone leaves the screen's own buttons readable between the panel's:
  // the panel's widgets get a card of their own.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  const gp::Transform& t = panel.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const gp::GameObject& child = t.GetChild(i)->gameObject();
    if (!child.activeSelf()) continue;
    const auto r = gp::CanvasRectOf(child);
    if (!r) continue;
    x0 = std::min(x0, r->x);
    y0 = std::min(y0, r->y);
    x1 = std::max(x1, r->x + r->width);
    y1 = std::max(y1, r->y + r->height);
  }
  if (x1 <= x0 || y1 <= y0) return;
  constexpr float kPad = 50.f;
  // The padding may not push the card off the canvas: a child starting at x = 30 gives 0, not -20.
  x0 = std::max(0.f, x0 - kPad);
  y0 = std::max(0.f, y0 - kPad);
  x1 = std::min(gp::Canvas::kReferenceWidth, x1 + kPad);
  y1 = std::min(gp::Canvas::kReferenceHeight, y1 + kPad);
  // The card is a little denser than the dimming behind it, up to a limit: 0.6 becomes 0.86, and
  // 0.7 or more stops at 0.96.
  Quad(x0, y0, x1 - x0, y1 - y0, {0.1f, 0.12f, 0.2f, std::min(0.96f, alpha + 0.26f)}, kRounded,
       40.f, 4.f);
}

// A picture from the sprite folder wins over the generated look. `r` is the part left after fill,
// `rect` the whole widget; portraits and labels use the whole, so a partial fill does not squeeze
// them.
void UiPainter::Sprite(const std::string& sprite, const std::string& object, const gp::Rect& rect,
                       gp::Vec4 colour, float fill, bool withLabel) {
  gp::Rect r = rect;
  float u1 = 1.f;
  if (fill < 1.f) {
    r.width *= std::max(0.f, fill);
    // Cuts the picture off rather than squeezing it: a fill of 0.4 on a width of 200 draws 80
    // units with the left 40 percent of the image.
    u1 = fill;
  }
  if (r.width <= 0) return;
  if (GLuint tex = TextureOf(sprite)) {
    // One draw call samples one texture on unit 1, so a change of picture ends the batch. Repeats
    // of the same picture stay in one.
    if (tex != boundSprite_) {
      Flush();
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, tex);
      boundSprite_ = tex;
    }
    Quad(r.x, r.y, r.width, r.height, colour, kTexture, 0, 0, 0, 0, u1, 1);
    return;
  }
  SpriteStyle style = StyleOf(sprite);
  // A picture with no sprite is a plain colour, except the stick's base and knob, which are
  // round whatever they are given.
  if (sprite.empty() && !object.empty()) {
    const SpriteStyle byName = StyleOf(object);
    if (byName.kind == SpriteKind::Ellipse || byName.kind == SpriteKind::Ring) style = byName;
  }
  const gp::Vec4 c = Mul(style.tint, colour);
  const float shortSide = std::min(r.width, r.height);
  switch (style.kind) {
    case SpriteKind::Plain:
      Quad(r.x, r.y, r.width, r.height, c, kSolid);
      break;
    case SpriteKind::Gradient:
      Quad(r.x, r.y, r.width, r.height, c, kGradient);
      break;
    case SpriteKind::Ellipse:
      Quad(r.x, r.y, r.width, r.height, c, kEllipse);
      break;
    case SpriteKind::Ring:
      // A faint disc at a quarter of the opacity, then the rim over it, so the inside of the ring
      // still shows as an area.
      Quad(r.x, r.y, r.width, r.height, {c.r, c.g, c.b, c.a * 0.25f}, kEllipse);
      Quad(r.x, r.y, r.width, r.height, c, kEllipse, 0, shortSide * 0.04f);
      break;
    case SpriteKind::Bar:
      Quad(r.x, r.y, r.width, r.height, c, kRounded, shortSide * 0.5f);
      break;
    case SpriteKind::Portrait:
      Portrait(sprite, rect, colour);
      break;
    case SpriteKind::Shade:
      if (style.radius >= 0.5f) {
        const gp::Rect sq = Square(r);
        Quad(sq.x, sq.y, sq.width, sq.height, c, kEllipse);
        // In a square of 100 the padlock is 34 wide and stands on the middle line, from height 50
        // to 84.
        const float k = sq.width * 0.34f;
        Padlock({sq.x + (sq.width - k) * 0.5f, sq.y + sq.height * 0.5f, k, k},
                {0.98f, 0.8f, 0.2f, colour.a});
      } else {
        Quad(r.x, r.y, r.width, r.height, c, kRounded, shortSide * style.radius);
      }
      break;
    case SpriteKind::Padlock:
      Padlock(Square(r), c);
      break;
    case SpriteKind::Outline:
      if (style.radius >= 0.5f) {
        const gp::Rect sq = Square(r);
        Quad(sq.x, sq.y, sq.width, sq.height, c, kEllipse, 0, sq.width * 0.06f);
      } else {
        // Round the corners as the cards and buttons it rings are rounded.
        Quad(r.x, r.y, r.width, r.height, c, kFrame, shortSide * style.radius,
             std::max(4.f, shortSide * 0.025f));
      }
      break;
    case SpriteKind::Tick: {
      const gp::Rect sq = Square(r);
      Quad(sq.x, sq.y, sq.width, sq.height, c, kEllipse);
      // The mark as a stroke of overlapping dots along its two strokes.
      const gp::Vec2 path[] = {{0.26f, 0.52f}, {0.43f, 0.32f}, {0.76f, 0.7f}};
      // The dots have to be wider than their spacing to read as a line. In a square of 100 the
      // long stroke is about 50 units, so its nine dots sit some 6 apart and are 13 wide.
      const float dot = sq.width * 0.13f;
      for (int seg = 0; seg < 2; ++seg)
        for (int i = 0; i <= 8; ++i) {
          const gp::Vec2 p = path[seg] + (path[seg + 1] - path[seg]) * (static_cast<float>(i) / 8);
          Quad(sq.x + p.x * sq.width - dot * 0.5f, sq.y + p.y * sq.height - dot * 0.5f, dot, dot,
               {1, 1, 1, colour.a}, kEllipse);
        }
      break;
    }
    case SpriteKind::Star: {
      const gp::Rect sq = Square(r);
      // Strokes of overlapping dots round the star's ten corners; a solid star is filled with
      // smaller ones inside it.
      const int rings = style.solid ? 5 : 1;
      const float dot = sq.width * (style.solid ? 0.11f : 0.07f);
      constexpr float kPi = 3.14159265f;
      for (int k = 0; k < rings; ++k) {
        // A solid star repeats the outline at scales 1, 0.8, 0.6, 0.4 and 0.2; an empty one has
        // the full-size outline alone.
        const float scale = 1.f - static_cast<float>(k) / static_cast<float>(rings);
        gp::Vec2 corners[10];
        for (int i = 0; i < 10; ++i) {
          // Starts straight up and goes round in steps of 36 degrees. Even corners are the tips,
          // odd ones the notches between them.
          const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5.f;
          const float reach = (i % 2 == 0 ? 0.44f : 0.19f) * scale;
          corners[i] = {0.5f + reach * std::cos(a), 0.48f + reach * std::sin(a)};
        }
        for (int i = 0; i < 10; ++i)
          for (int j = 0; j < 6; ++j) {
            // The modulo joins the last corner to the first. Six dots are enough per side, since
            // the seventh would be the first dot of the next side.
            const gp::Vec2 p =
                corners[i] + (corners[(i + 1) % 10] - corners[i]) * (static_cast<float>(j) / 6);
            Quad(sq.x + p.x * sq.width - dot * 0.5f, sq.y + p.y * sq.height - dot * 0.5f, dot, dot,
                 c, kEllipse);
          }
      }
      if (style.solid) {
        const float core = sq.width * 0.3f;
        Quad(sq.x + (sq.width - core) * 0.5f, sq.y + sq.height * 0.48f - core * 0.5f, core, core, c,
             kEllipse);
      }
      break;
    }
    case SpriteKind::Flag: {
      static const gp::Vec3 kStripes[][3] = {
          {{0.1f, 0.55f, 0.25f}, {0.95f, 0.95f, 0.95f}, {0.8f, 0.15f, 0.15f}},
          {{0.15f, 0.3f, 0.7f}, {0.95f, 0.95f, 0.95f}, {0.8f, 0.15f, 0.15f}},
          {{0.1f, 0.1f, 0.1f}, {0.85f, 0.15f, 0.15f}, {0.95f, 0.75f, 0.1f}},
          {{0.95f, 0.55f, 0.15f}, {0.95f, 0.95f, 0.95f}, {0.1f, 0.55f, 0.25f}},
          {{0.8f, 0.15f, 0.15f}, {0.95f, 0.8f, 0.15f}, {0.1f, 0.45f, 0.2f}},
          {{0.2f, 0.5f, 0.85f}, {0.95f, 0.95f, 0.95f}, {0.2f, 0.5f, 0.85f}},
      };
      // The first number in the name picks the stripes, wrapping round the table of six: "flag_8"
      // takes entry 2. A name without digits takes entry 0.
      const auto digits = sprite.find_first_of("0123456789");
      const std::size_t n =
          digits == std::string::npos ? 0 : static_cast<std::size_t>(std::atoi(&sprite[digits]));
      const auto& flag = kStripes[n % std::size(kStripes)];
      Quad(r.x, r.y, r.width, r.height, {0.05f, 0.05f, 0.08f, colour.a}, kRounded,
           shortSide * style.radius);
      // Leaves the dark plate visible as a border of at least 2 units. A flag of 90 by 60 gets an
      // inset of 3.6 and three stripes 27.6 wide.
      const float inset = std::max(2.f, shortSide * 0.06f);
      const float w = (r.width - 2 * inset) / 3;
      for (int i = 0; i < 3; ++i)
        Quad(r.x + inset + w * static_cast<float>(i), r.y + inset, w, r.height - 2 * inset,
             Mul({flag[i], 1.f}, colour), kSolid);
      break;
    }
    case SpriteKind::Rounded:
    case SpriteKind::Texture:
      Quad(r.x, r.y, r.width, r.height, c, kRounded, shortSide * style.radius,
           std::max(2.f, shortSide * 0.04f));
      // The text is 36 percent of the height up to 64: a button 120 high gets 43.2, one 200 high
      // gets 64.
      if (withLabel && !style.label.empty())
        Label(style.label, Shrink(rect, 0.86f), std::min(rect.height * 0.36f, 64.f),
              {1, 1, 1, colour.a});
      break;
  }
}

// Paints one object without its children. Its parts are layered in a fixed order, image, slider,
// input field and then text, so a label lies over the picture it shares an object with.
void UiPainter::DrawObject(const gp::GameObject& o) {
  const auto rect = gp::CanvasRectOf(o);
  if (!rect) return;
  const auto* image = Live<gp::Image>(o);
  const auto* text = Live<gp::Text>(o);
  const auto* slider = Live<gp::Slider>(o);
  const auto* field = Live<gp::InputField>(o);
  const auto* selectable = o.GetComponent<gp::Selectable>();
  if (selectable && !selectable->enabled()) selectable = nullptr;

  // On a camera-space canvas, a non-selectable image at least as large as the reference canvas
  // counts as backdrop. Of the two layers, the test after this lets such an object through only in
  // the one behind the world and all others only in the overlay, so nothing is painted twice.
  const bool backdrop = cameraSpace_ && rect->width >= gp::Canvas::kReferenceWidth &&
                        rect->height >= gp::Canvas::kReferenceHeight &&
                        o.GetComponent<gp::Image>() && !o.GetComponent<gp::Selectable>();
  if (backdrop != backdropsOnly_) return;
  gp::Rect r = *rect;
  gp::Vec4 look{1.f};
  if (selectable && !slider) {
    if (!selectable->interactable) {
      look = {0.55f, 0.55f, 0.58f, 0.7f};
    } else if (selectable->isPressed()) {
      look = {0.72f, 0.72f, 0.72f, 1.f};
      r = Shrink(r, 0.94f);
    }
  }
  if (image || text || slider || field) ++widgets_;
  if (image) {
    gp::Vec4 c = image->color * look;
    if (!selectable && !slider && image->sprite.empty() && c.a <= 0.001f) {
      // Invisible touch areas stay invisible.
    } else {
      // A widget that carries its own label needs none made from its sprite's name.
      bool labelled = text != nullptr;
      // Looks at direct children only, and a hidden or disabled text does not count, so the button
      // then falls back on the label from its sprite name.
      for (int i = 0; i < o.transform().childCount() && !labelled; ++i) {
        const gp::GameObject& child = o.transform().GetChild(i)->gameObject();
        labelled = child.activeSelf() && Live<gp::Text>(child) != nullptr;
      }
      Sprite(image->sprite, o.name(), r, c, image->fillAmount(), !labelled);
      // Needed only over a menu; c.a already includes the disabled look, so the card fades with
      // the panel.
      if (!worldShown_ && image->sprite == "panel_backdrop") PanelCard(o, c.a);
    }
  }
  if (slider) {
    const float t = std::clamp(slider->normalizedValue(), 0.f, 1.f);
    const bool stamina = o.name().find("Stamina") != std::string::npos;
    const float h = r.height;
    // A slider with an image of its own has its track painted already.
    if (!image) Quad(r.x, r.y, r.width, h, {0.08f, 0.08f, 0.1f, 0.85f}, kRounded, h * 0.5f);
    // Goes from red to green with the value: empty is (0.9, 0.25, 0.2), half (0.55, 0.55, 0.2) and
    // full (0.2, 0.85, 0.2). Stamina keeps one blue throughout.
    const gp::Vec4 fill = stamina ? gp::Vec4{0.25f, 0.6f, 0.95f, 1}
                                  : gp::Vec4{0.9f * (1 - t) + 0.2f * t, 0.25f + 0.6f * t, 0.2f, 1};
    const bool vertical = slider->direction == gp::SliderDirection::BottomToTop ||
                          slider->direction == gp::SliderDirection::TopToBottom;
    if (vertical)
      Quad(r.x + 2, r.y + 2, r.width - 4, (h - 4) * t, fill, kRounded, (r.width - 4) * 0.5f);
    else
      Quad(r.x + 2, r.y + 2, (r.width - 4) * t, h - 4, fill, kRounded, (h - 4) * 0.5f);
    // A slider the player cannot move is a gauge and gets no knob.
    if (slider->interactable) {
      const float k = h * 1.6f;
      Quad(r.x + r.width * t - k * 0.5f, r.y + h * 0.5f - k * 0.5f, k, k, {0.95f, 0.95f, 0.95f, 1},
           kEllipse);
    }
  }
  if (field) {
    if (!image)
      Quad(r.x, r.y, r.width, r.height, {0.94f, 0.94f, 0.96f, 0.95f * look.a}, kRounded,
           r.height * 0.2f, 3.f);
    // Half a second on, half a second off: shown at 12.3 and hidden at 12.7.
    const bool caret = field->isFocused() && std::fmod(time_, 1.0) < 0.5;
    if (field->text.empty() && !field->placeholder.empty()) {
      // The offer greyed, with the caret before it where the first letter will go.
      const gp::Rect box = Shrink(r, 0.9f);
      Label(field->placeholder, box, r.height * 0.5f, {0.08f, 0.08f, 0.1f, 0.45f}, false);
      if (caret && font_ && font_->ok()) {
        // Label centres its text, so the left end lies half the drawn width from the middle of the
        // box. With a box at 100, 400 wide, a text of 200 and a field 50 high, the text starts at
        // 200 and the caret is centred on 194.
        const float w = font_->Measure(field->placeholder) * r.height * 0.5f /
                        static_cast<float>(FontAtlas::kBakedHeight);
        const float cx = box.x + (box.width - w) * 0.5f - r.height * 0.12f;
        Label("|", {cx - r.height * 0.2f, box.y, r.height * 0.4f, box.height}, r.height * 0.5f,
              {0.08f, 0.08f, 0.1f, 1.f}, false);
      }
    } else {
      // A copy, so the caret never gets into the field's own text.
      std::string shown = field->text;
      if (caret) shown += "|";
      Label(shown, Shrink(r, 0.9f), r.height * 0.5f, {0.08f, 0.08f, 0.1f, 1.f}, false);
    }
  }
  if (text) Label(text->text, r, static_cast<float>(text->fontSize), text->color * look);
}

// Depth first, parent before children and children in index order, so whatever comes later covers
// what came before. An object that is inactive or that hidden_ rejects takes its whole subtree
// with it; one without a canvas rectangle paints nothing, but its children are still visited.
void UiPainter::Walk(const gp::GameObject& o) {
  if (!o.activeInHierarchy()) return;
  if (hidden_ && hidden_(o)) return;
  DrawObject(o);
  const gp::Transform& t = o.transform();
  for (int i = 0; i < t.childCount(); ++i) Walk(t.GetChild(i)->gameObject());
}

void UiPainter::Draw(const gp::Engine& engine, float pixelsPerUnit, Layer layer, bool worldShown) {
  worldShown_ = worldShown;
  // Reset ahead of the early returns, so an overlay that cannot be painted reports no widgets
  // instead of the last count.
  if (layer == Layer::Overlay) widgets_ = 0;
  if (!ok()) return;
  const gp::UISystem* ui = engine.FindSystem<gp::UISystem>();
  if (!ui) return;
  // Set before the walk because TextureOf builds its paths from it. Names already cached are not
  // looked up again if the folder changes.
  if (const auto* root = engine.FindSystem<gp::AssetRoot>()) spriteDir_ = root->dir() / "sprites";
  px_ = pixelsPerUnit;
  time_ = engine.Time().unscaledTime();
  glUseProgram(shapes_->id());
  // Has to agree with the program just bound, because Quad calls glUseProgram only when this flag
  // changes.
  picturesInUse_ = false;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha is blended with its own factors so that an opaque target stays opaque: a
  // half-transparent quad over alpha 1 gives 0.5 + 0.5 = 1, where the colour factors would give
  // 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // Unit 1 is left active, and boundSprite_ records what is on it so that Sprite can skip needless
  // binds.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, white_);
  boundSprite_ = white_;
  glBindVertexArray(vao_);
  std::vector<gp::Canvas*> canvases = ui->CanvasesTopFirst();
  // The list comes with the top canvas first, but painting has to begin at the bottom.
  std::reverse(canvases.begin(), canvases.end());
  // A camera-space canvas's backdrop stands behind the scene's bodies, its widgets in front.
  backdropsOnly_ = layer == Layer::BehindWorld;
  for (const gp::Canvas* canvas : canvases) {
    cameraSpace_ = canvas->renderMode == gp::RenderMode::ScreenSpaceCamera;
    // The pass behind the world concerns camera-space canvases alone; the overlay pass walks all
    // of them, and DrawObject leaves out the backdrops already painted.
    if (cameraSpace_ || !backdropsOnly_) Walk(canvas->gameObject());
  }
  if (layer == Layer::Overlay && showSelection_ && showSelection_())
    if (const auto* events = engine.FindObjectOfType<gp::EventSystem>())
      if (const gp::GameObject* selected = events->currentSelectedGameObject();
          selected && selected->activeInHierarchy())
        if (auto r = gp::CanvasRectOf(*selected))
          Quad(r->x - 10.f, r->y - 10.f, r->width + 20.f, r->height + 20.f, {1.f, 0.85f, 0.2f, 1.f},
               kRounded, 18.f, 6.f);
  // Sends what is still queued, and has to come before the vertex array is unbound. Blending is
  // switched off again afterwards, but depth testing stays off, so code that needs it must enable
  // it itself.
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace render
