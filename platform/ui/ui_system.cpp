/*
 * Turns a frame's pointer, text and Return input into calls on UI components. BeginFrame posts
 * Route to the main-thread queue, and Route sends the pointer events through Dispatch. On a press,
 * Raycast searches the canvases from the top, HandlerAbove climbs to the object that takes it, and
 * the pointer's Press slot remembers that object for the drags and the release that follow.
 * Presses also move the selection, which Submit later reads. Canvases and event systems have to
 * register before this code can find them.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/engine/guard.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace gp {

namespace {

bool LiveHandler(const Component& c) {
  return !c.isDestroyed() && c.enabled() && dynamic_cast<const IPointerHandler*>(&c) != nullptr;
}

bool HasHandler(const GameObject& o) {
  for (const auto& c : o.components())
    if (LiveHandler(*c)) return true;
  return false;
}

// A disabled Graphic still counts as having one, so an object with an enabled handler and only a
// disabled Graphic is no target; the handler rule is for objects without a Graphic of their own.
bool IsRaycastTarget(const GameObject& o) {
  bool anyGraphic = false;
  for (const auto& c : o.components()) {
    if (c->isDestroyed()) continue;
    if (const auto* g = dynamic_cast<const Graphic*>(c.get())) {
      anyGraphic = true;
      if (g->enabled() && g->raycastTarget) return true;
    }
  }
  return !anyGraphic && HasHandler(o);
}

/// Topmost first: children in reverse order before the object itself.
GameObject* RaycastTree(GameObject& o, const detail::UiFrame& frame, Vec2 p) {
  const Transform& t = o.transform();
  // Children are tried even when the point lies outside this object's own rect, so a child that
  // sticks out of its parent can still be hit.
  for (int i = t.childCount() - 1; i >= 0; --i) {
    GameObject& child = t.GetChild(i)->gameObject();
    if (!child.activeInHierarchy() || child.isDestroyed()) continue;
    // A disabled nested canvas takes its whole subtree out of the search.
    if (const Canvas* nested = detail::FindExact<Canvas>(child); nested && !nested->enabled())
      continue;
    if (GameObject* hit = RaycastTree(child, detail::ChildFrame(frame, child), p)) return hit;
  }
  if (frame.rect().Contains(p) && IsRaycastTarget(o)) return &o;
  return nullptr;
}

GameObject* HandlerAbove(GameObject* hit) {
  for (GameObject* o = hit; o;) {
    if (HasHandler(*o)) return o;
    Transform* parent = o->transform().parent();
    o = parent ? &parent->gameObject() : nullptr;
  }
  return nullptr;
}

void Send(GameObject& target, const PointerEventData& data,
          void (IPointerHandler::*fn)(const PointerEventData&), const char* name) {
  // Handlers may add components or deactivate things; each one is checked when its turn comes.
  std::vector<Ref<Component>> handlers;
  // The refs are gathered before the first call because a handler that adds a component would
  // disturb a loop over the object's own list. A component destroyed by an earlier handler comes
  // back null and is skipped.
  for (const auto& c : target.components())
    if (dynamic_cast<IPointerHandler*>(c.get())) handlers.emplace_back(c.get());
  for (const auto& ref : handlers) {
    Component* c = ref.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    Guarded(c, name, [&] { (dynamic_cast<IPointerHandler*>(c)->*fn)(data); });
  }
}

int ModeRank(const Canvas& c) {
  return c.renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
}

}  // namespace

UISystem::UISystem(Engine& engine) : EngineSystem(engine), input_(engine.GetSystem<Input>()) {}

std::vector<Canvas*> UISystem::CanvasesTopFirst() const {
  std::vector<const CanvasEntry*> live;
  for (const CanvasEntry& e : canvases_)
    if (Canvas* c = e.canvas.Get(); c && c->isActiveAndEnabled() && c->isRootCanvas())
      live.push_back(&e);
  // Overlay canvases come first, then the higher sortingOrder, then the later serial: an overlay
  // canvas of order 0 beats a camera canvas of order 10, and of two otherwise equal canvases with
  // serials 4 and 7 the one with 7 is on top. The entries were resolved just above and no game
  // code runs in between, so Get is used unchecked.
  std::sort(live.begin(), live.end(), [](const CanvasEntry* a, const CanvasEntry* b) {
    const Canvas& ca = *a->canvas.Get();
    const Canvas& cb = *b->canvas.Get();
    if (ModeRank(ca) != ModeRank(cb)) return ModeRank(ca) > ModeRank(cb);
    if (ca.sortingOrder != cb.sortingOrder) return ca.sortingOrder > cb.sortingOrder;
    return a->serial > b->serial;
  });
  std::vector<Canvas*> out;
  out.reserve(live.size());
  for (const CanvasEntry* e : live) out.push_back(e->canvas.Get());
  return out;
}

void UISystem::Register(Canvas& canvas) {
  for (const CanvasEntry& e : canvases_)
    if (e.canvas.Get() == &canvas) return;
  std::erase_if(canvases_, [](const CanvasEntry& e) { return !e.canvas; });
  canvases_.push_back({Ref<Canvas>(&canvas), canvas.wakeSerial()});
}

void UISystem::Unregister(Canvas& canvas) {
  std::erase_if(canvases_,
                [&](const CanvasEntry& e) { return !e.canvas || e.canvas.Get() == &canvas; });
}

void UISystem::Register(EventSystem& es) {
  for (const auto& r : eventSystems_)
    if (r.Get() == &es) return;
  std::erase_if(eventSystems_, [](const Ref<EventSystem>& r) { return !r; });
  eventSystems_.emplace_back(&es);
}

void UISystem::Unregister(EventSystem& es) {
  std::erase_if(eventSystems_, [&](const Ref<EventSystem>& r) { return !r || r.Get() == &es; });
}

EventSystem* UISystem::currentEventSystem() const {
  for (const auto& r : eventSystems_)
    if (EventSystem* es = r.Get(); es && es->isActiveAndEnabled()) return es;
  return nullptr;
}

GameObject* UISystem::Raycast(Vec2 p) const {
  for (Canvas* c : CanvasesTopFirst())
    if (GameObject* hit = RaycastTree(c->gameObject(), detail::RootCanvasFrame(), p)) return hit;
  return nullptr;
}

GameObject* UISystem::HandlerAt(Vec2 p) const {
  return HandlerAbove(Raycast(p));
}

GameObject* UISystem::pressedObject(int id) const {
  return Input::IsPointerId(id) ? presses_[static_cast<std::size_t>(id)].object.Get() : nullptr;
}

PointerEventData UISystem::MakeData(const Press& press, int id, PointerPhase phase, Vec2 position,
                                    GameObject* hit) {
  PointerEventData d;
  d.phase = phase;
  d.pointerId = id;
  d.position = position;
  d.pressPosition = press.pressPosition;
  // Measured from the last position, so callers build the data before they move lastPosition:
  // going from (100, 50) to (110, 50) gives (10, 0), while the reverse order would give zero.
  d.delta = position - press.lastPosition;
  d.hitObject = hit;
  d.pressObject = press.object;
  return d;
}

void UISystem::Dispatch(const PointerEvent& e) {
  // Input refuses other ids; an event built by hand gets the same answer.
  if (!Input::IsPointerId(e.id)) return;
  Press& press = presses_[static_cast<std::size_t>(e.id)];
  switch (e.phase) {
    case PointerPhase::Down: {
      if (press.object) Release(press, e.id, press.lastPosition, false);
      GameObject* hit = Raycast(e.position);
      GameObject* handler = HandlerAbove(hit);
      // Stored even when null: a press that nobody takes leaves the slot empty, and the drags and
      // the up that follow do nothing.
      press.object = handler;
      press.pressPosition = press.lastPosition = e.position;
      // Selection changes before the down handlers run, so they already see the new one.
      UpdateSelection(handler);
      if (!handler) return;
      Send(*handler, MakeData(press, e.id, PointerPhase::Down, e.position, hit),
           &IPointerHandler::OnPointerDown, "OnPointerDown");
      return;
    }
    case PointerPhase::Drag: {
      GameObject* target = press.object.Get();
      if (!target) return;
      const PointerEventData d =
          MakeData(press, e.id, PointerPhase::Drag, e.position, Raycast(e.position));
      press.lastPosition = e.position;
      Send(*target, d, &IPointerHandler::OnDrag, "OnDrag");
      return;
    }
    case PointerPhase::Up:
      Release(press, e.id, e.position, true);
      return;
  }
}

void UISystem::Release(Press& press, int id, Vec2 position, bool allowClick) {
  GameObject* target = press.object.Get();
  if (!target) {
    press.object = nullptr;
    return;
  }
  GameObject* hit = Raycast(position);
  // Built while press.object is still set, since MakeData copies it into pressObject for the up
  // and the click alike.
  const PointerEventData d = MakeData(press, id, PointerPhase::Up, position, hit);
  // Cleared first: a handler that starts a new press from here must not be released below.
  press.object = nullptr;
  press.lastPosition = position;
  Send(*target, d, &IPointerHandler::OnPointerUp, "OnPointerUp");
  // Judged by what was under the pointer at the release; a widget that the up handlers hid
  // refuses the click itself, since hidden handlers are not called.
  if (allowClick && HandlerAbove(hit) == target)
    Send(*target, d, &IPointerHandler::OnPointerClick, "OnPointerClick");
}

// A press on nothing, or on a handler with no interactable Selectable, clears the selection.
// Setting the same object again is skipped.
void UISystem::UpdateSelection(GameObject* handler) {
  EventSystem* es = currentEventSystem();
  if (!es) return;
  GameObject* select = nullptr;
  if (handler)
    for (Selectable* s : handler->GetComponents<Selectable>())
      if (s->IsInteractable()) {
        select = handler;
        break;
      }
  if (es->currentSelectedGameObject() != select) es->SetSelectedGameObject(select);
}

void UISystem::Submit() {
  EventSystem* es = currentEventSystem();
  GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  if (!selected || !selected->activeInHierarchy()) return;
  // Held as refs because one OnSubmit may destroy a later Selectable or make it non-interactable;
  // both are checked again at its turn.
  std::vector<Ref<Component>> targets;
  for (Selectable* s : selected->GetComponents<Selectable>()) targets.emplace_back(s);
  for (const auto& ref : targets) {
    auto* s = static_cast<Selectable*>(ref.Get());
    if (!s || !s->IsInteractable()) continue;
    Guarded(s, "OnSubmit", [s] { s->OnSubmit(); });
  }
}

void UISystem::BeginFrame() {
  if (input_.PointerEventsThisFrame().empty() && !input_.GetKeyDown("return") &&
      input_.TextThisFrame().empty())
    return;
  // Listeners run game code that may create an engine system on first use, which must not
  // happen while the engine walks its systems. The main-thread queue is drained right after
  // this pass, still before time advances.
  engine().MainThread().Post([this] { Route(); });
}

void UISystem::Route() {
  const auto& events = input_.PointerEventsThisFrame();
  // The order matters: presses can change focus and selection, so text goes to the field focused
  // after them, and Return submits what is selected last.
  for (std::size_t i = 0; i < events.size(); ++i) Dispatch(events[i]);
  if (const std::string& typed = input_.TextThisFrame(); !typed.empty())
    for (InputField* field : engine().FindObjectsOfType<InputField>())
      if (field->isFocused() && field->IsInteractable()) {
        field->Type(typed);
        break;
      }
  if (input_.GetKeyDown("return")) Submit();
}

void UISystem::SceneLoaded(std::string_view) {
  // The presses are dropped without OnPointerUp or a click, so a finger held across the load sends
  // nothing more until it goes down again.
  for (Press& p : presses_) p.object = nullptr;
}

}  // namespace gp
