/*
 * Makes the objects, widgets and panels that scene builders lay out, folding the engine's create,
 * attach and set-up steps into single calls. Obj is where the objects made here start: At, Effect,
 * Widget and Stretched go through it, and the pictures, labels, bars, buttons and panels are built
 * on Widget or Stretched. The pointer handed back is to the new part, so a caller finishes the
 * set-up by changing its fields. Clicks and pointer events are bound by method name, so renaming a
 * bound method means changing the builders' tables too.
 */
#include "scenes/kit.h"

#include <utility>

#include <spdlog/spdlog.h>

#include "platform/animation/animation_library.h"
#include "platform/render/particle_system.h"
#include "platform/ui/ui.h"

namespace grapplore::kit {

Kit::Kit(gp::Engine& e) : engine(e), audio(e.GetSystem<gp::AudioSystem>()) {}

gp::GameObject* Kit::Obj(std::string name, gp::GameObject* parent, bool active) {
  return engine.CreateObject(std::move(name), parent, active);
}

gp::GameObject* Kit::At(std::string name, gp::GameObject* parent, Vec3 local, Vec3 euler,
                        bool active) {
  gp::GameObject* o = Obj(std::move(name), parent, active);
  o->transform().SetLocalPosition(local);
  // A zero turn is skipped, so the object keeps the rotation it was created with.
  if (euler != Vec3{}) o->transform().SetLocalRotation(gp::Euler(euler.x, euler.y, euler.z));
  return o;
}

ControllerPtr Kit::Controller(std::string_view name) const {
  ControllerPtr c = engine.GetSystem<gp::AnimationLibrary>().Find(name);
  // The log names the active scene, and the null still goes back to the caller, so Animate adds an
  // Animator even when its controller was not found.
  if (!c) spdlog::error("{}: animation controller '{}' is missing", engine.activeSceneName(), name);
  return c;
}

gp::Animator* Kit::Animate(gp::GameObject* o, std::string_view controller) {
  return Animate(o, Controller(controller));
}

gp::Animator* Kit::Animate(gp::GameObject* o, ControllerPtr controller) {
  auto* a = o->AddComponent<gp::Animator>();
  a->SetController(std::move(controller));
  return a;
}

gp::Animator* Kit::Animate(gp::GameObject* o, ControllerPtr given, std::string_view otherwise) {
  // The lookup by name happens only when nothing was given, so a caller with its own controller
  // gets no error for a game controller that is absent.
  return given ? Animate(o, std::move(given)) : Animate(o, otherwise);
}

gp::AudioClipPtr Kit::Clip(const std::string& name, float seconds) {
  return audio.Clip(name, seconds);
}

gp::GameObject* Kit::Effect(std::string name, gp::GameObject* parent, float seconds) {
  // Made inactive as well as with playOnAwake off, so waking the object is not enough to start its
  // particles.
  gp::GameObject* o = Obj(std::move(name), parent, false);
  auto* p = o->AddComponent<gp::ParticleSystem>();
  p->duration = seconds;
  p->playOnAwake = false;
  return o;
}

gp::Drawing* Kit::Draw(gp::GameObject* o, gp::DrawRole role, gp::DrawShape shape,
                       gp::DrawMaterial material) {
  auto* d = o->AddComponent<gp::Drawing>();
  d->As(role, shape, material);
  return d;
}

gp::Drawing* Kit::Figure(gp::GameObject* o, std::string look) {
  gp::Drawing* d = Draw(o, gp::DrawRole::Figure);
  d->look = std::move(look);
  return d;
}

gp::GameObject* Kit::Widget(std::string name, gp::GameObject* parent, Place at, bool active) {
  // The top of a whole-screen layer is the banners' band: what is pinned there moves below it.
  if (at.anchor.y >= 1.f && parent) {
    const auto layer = gp::CanvasRectOf(*parent);
    // The shift applies only in a layer at least 1080 high: there a widget pinned at the top with
    // y -50 ends up at -200. A tick pinned to the corner of a 150 high button stays where it was
    // put. The place was passed by value, so a caller's shared constant is left unchanged.
    if (layer && layer->height >= kFullScreen.y) at.pos.y -= kBannerBand;
  }
  gp::GameObject* o = Obj(std::move(name), parent, active);
  o->AddComponent<gp::RectTransform>()->Place(at.anchor, at.pos, at.size);
  return o;
}

gp::GameObject* Kit::Stretched(std::string name, gp::GameObject* parent, float margin) {
  gp::GameObject* o = Obj(std::move(name), parent);
  o->AddComponent<gp::RectTransform>()->Stretch(margin, margin, margin, margin);
  return o;
}

gp::Image* Kit::Backdrop(std::string name, gp::GameObject* parent, std::string sprite,
                         float margin) {
  auto* img = Stretched(std::move(name), parent, margin)->AddComponent<gp::Image>();
  img->sprite = std::move(sprite);
  img->raycastTarget = false;
  return img;
}

gp::Image* Kit::Picture(std::string name, gp::GameObject* parent, Place at, std::string sprite,
                        bool raycast, bool active) {
  auto* img = Widget(std::move(name), parent, at, active)->AddComponent<gp::Image>();
  img->sprite = std::move(sprite);
  img->raycastTarget = raycast;
  return img;
}

gp::Text* Kit::Label(std::string name, gp::GameObject* parent, Place at, std::string text,
                     int fontSize) {
  auto* t = Widget(std::move(name), parent, at)->AddComponent<gp::Text>(std::move(text));
  if (fontSize > 0) t->fontSize = fontSize;
  return t;
}

gp::Text* Kit::CoinBalance(std::string name, gp::GameObject* parent, Place at, std::string text,
                           int fontSize) {
  // The coin is a little taller than the font: a size of 56 gives 61.6. With the text at x 820 and
  // 170 wide, the coin's centre falls at 820 - 85 - 30.8 - 6 = 698.2, which leaves 6 units between
  // the coin and the text's box. The size must be given here, since 0 would make a coin of no
  // size.
  const float coin = static_cast<float>(fontSize) * 1.1f;
  Picture(name + "Coin", parent,
          {at.anchor, {at.pos.x - at.size.x * 0.5f - coin * 0.5f - 6.f, at.pos.y}, {coin, coin}},
          "coin");
  // The name is moved only now, after the coin's own name was made from it.
  return Label(std::move(name), parent, at, std::move(text), fontSize);
}

gp::Slider* Kit::Bar(std::string name, gp::GameObject* parent, Place at) {
  auto* s = Widget(std::move(name), parent, at)->AddComponent<gp::Slider>();
  s->SetRange(0, 100);
  // Starts full and without telling listeners; a caller that wants another range sets it and the
  // value again afterwards.
  s->SetValueWithoutNotify(100);
  s->interactable = false;  // a display, not a control
  return s;
}

gp::Button* Kit::Button(std::string name, gp::GameObject* parent, Place at, std::string sprite,
                        gp::Component* target, std::string method, gp::Arg arg) {
  gp::GameObject* o = Widget(std::move(name), parent, at);
  o->AddComponent<gp::Image>()->sprite = std::move(sprite);
  auto* b = o->AddComponent<gp::Button>();
  b->onClick.AddMethodCall(target, std::move(method), std::move(arg));
  return b;
}

gp::EventTrigger* Kit::OnPointer(gp::GameObject* o, gp::EventTriggerType type,
                                 gp::Component* target, std::string method, gp::Arg arg) {
  auto* t = o->GetComponent<gp::EventTrigger>();
  // One trigger per object holds the bindings, so a press and a release on the same control are
  // added to it side by side.
  if (!t) t = o->AddComponent<gp::EventTrigger>();
  t->AddMethodCall(type, target, std::move(method), std::move(arg));
  return t;
}

gp::GameObject* Kit::Panel(std::string name, gp::GameObject* parent, std::string title,
                           gp::Component* target, std::vector<PanelOpenCalls::Call> onOpen) {
  // Created inactive, so the panel's children can be added before it is first shown.
  gp::GameObject* p = Widget(std::move(name), parent, kScreen, false);
  auto* backdrop = p->AddComponent<gp::Image>();
  backdrop->sprite = "panel_backdrop";
  backdrop->color = {0.f, 0.f, 0.f, 0.7f};
  auto* calls = p->AddComponent<PanelOpenCalls>();
  calls->Bind(target, std::move(onOpen));
  // Placed from the centre, so Widget does not shift it: on a 1080 high panel the title's upper
  // edge is 540 - 335 - 45 = 160 below the top, just clear of the 150 band.
  Label("Title", p, {kCentre, {0, 335}, {1000, 90}}, std::move(title), 72);
  return p;
}

std::vector<gp::Button*> Kit::Buttons(gp::GameObject* panel, gp::Component* target,
                                      std::span<const ButtonRow> rows) {
  std::vector<gp::Button*> out;
  out.reserve(rows.size());
  for (const ButtonRow& row : rows)
    out.push_back(Button(row.name, panel, {kCentre, row.pos, row.size},
                         std::string("button_") + row.name, target, row.method));
  // The buttons come back in the order of the rows, so a caller may pick them by index.
  return out;
}

}  // namespace grapplore::kit
