#include "platform/ui/ui_system.h"

#include <algorithm>
#include <exception>

#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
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
  for (int i = t.childCount() - 1; i >= 0; --i) {
    GameObject& child = t.GetChild(i)->gameObject();
    if (!child.activeInHierarchy() || child.isDestroyed()) continue;
    if (const Canvas* nested = child.GetComponent<Canvas>(); nested && !nested->enabled()) continue;
    if (GameObject* hit = RaycastTree(child, detail::ChildFrame(frame, child), p)) return hit;
  }
  if (IsRaycastTarget(o) && frame.rect().Contains(p)) return &o;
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
          void (IPointerHandler::*fn)(const PointerEventData&)) {
  // Handlers may add components or deactivate things; each one is checked when its turn comes.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target.components())
    if (dynamic_cast<IPointerHandler*>(c.get())) handlers.emplace_back(c.get());
  for (const auto& ref : handlers) {
    Component* c = ref.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    try {
      (dynamic_cast<IPointerHandler*>(c)->*fn)(data);
    } catch (const std::exception& ex) {
      spdlog::error("UI: {} on '{}' failed on a pointer event: {}", c->TypeName(), c->name(),
                    ex.what());
    } catch (...) {
      spdlog::error("UI: {} on '{}' failed on a pointer event", c->TypeName(), c->name());
    }
  }
}

int ModeRank(const Canvas& c) {
  return c.renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
}

}  // namespace

UISystem::UISystem(Engine& engine) : EngineSystem(engine), input_(engine.GetSystem<Input>()) {}

std::vector<Canvas*> UISystem::CanvasesTopFirst() const {
  std::vector<Canvas*> canvases;
  for (Canvas* c : engine().FindObjectsOfType<Canvas>())
    if (c->enabled() && c->isRootCanvas()) canvases.push_back(c);
  // Creation order reversed, so that a stable sort leaves the later canvas on top of a tie.
  std::reverse(canvases.begin(), canvases.end());
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    if (ModeRank(*a) != ModeRank(*b)) return ModeRank(*a) > ModeRank(*b);
    return a->sortingOrder > b->sortingOrder;
  });
  return canvases;
}

GameObject* UISystem::Raycast(Vec2 p) const {
  for (Canvas* c : CanvasesTopFirst())
    if (GameObject* hit = RaycastTree(c->gameObject(), detail::RootCanvasFrame(), p)) return hit;
  return nullptr;
}

GameObject* UISystem::HandlerAt(Vec2 p) const {
  return HandlerAbove(Raycast(p));
}

PointerEventData UISystem::MakeData(PointerPhase phase, Vec2 position) const {
  PointerEventData d;
  d.phase = phase;
  d.position = position;
  d.pressPosition = pressPosition_;
  d.delta = position - lastPosition_;
  d.hitObject = Raycast(position);
  d.pressObject = pressed_;
  return d;
}

void UISystem::Dispatch(const PointerEvent& e) {
  switch (e.phase) {
    case PointerPhase::Down: {
      if (pressed_) Release(lastPosition_, false);
      GameObject* hit = Raycast(e.position);
      GameObject* handler = HandlerAbove(hit);
      pressed_ = handler;
      pressPosition_ = lastPosition_ = e.position;
      UpdateSelection(handler);
      if (!handler) return;
      PointerEventData d = MakeData(PointerPhase::Down, e.position);
      d.hitObject = hit;
      Send(*handler, d, &IPointerHandler::OnPointerDown);
      return;
    }
    case PointerPhase::Drag: {
      GameObject* target = pressed_.Get();
      if (!target) return;
      const PointerEventData d = MakeData(PointerPhase::Drag, e.position);
      lastPosition_ = e.position;
      Send(*target, d, &IPointerHandler::OnDrag);
      return;
    }
    case PointerPhase::Up:
      Release(e.position, true);
      return;
  }
}

void UISystem::Release(Vec2 position, bool allowClick) {
  GameObject* target = pressed_.Get();
  if (!target) {
    pressed_ = nullptr;
    return;
  }
  const PointerEventData d = MakeData(PointerPhase::Up, position);
  // Cleared first: a handler that starts a new press from here must not be released below.
  pressed_ = nullptr;
  lastPosition_ = position;
  Send(*target, d, &IPointerHandler::OnPointerUp);
  if (allowClick && !target->isDestroyed() && HandlerAt(position) == target)
    Send(*target, d, &IPointerHandler::OnPointerClick);
}

void UISystem::UpdateSelection(GameObject* handler) {
  EventSystem* es = EventSystem::current(engine());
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
  EventSystem* es = EventSystem::current(engine());
  GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  if (!selected || !selected->activeInHierarchy()) return;
  std::vector<Ref<Component>> targets;
  for (Selectable* s : selected->GetComponents<Selectable>()) targets.emplace_back(s);
  for (const auto& ref : targets) {
    auto* s = static_cast<Selectable*>(ref.Get());
    if (!s || !s->IsInteractable()) continue;
    try {
      s->OnSubmit();
    } catch (const std::exception& ex) {
      spdlog::error("UI: {} on '{}' failed on submit: {}", s->TypeName(), s->name(), ex.what());
    } catch (...) {
      spdlog::error("UI: {} on '{}' failed on submit", s->TypeName(), s->name());
    }
  }
}

void UISystem::BeginFrame() {
  if (input_.PointerEventsThisFrame().empty() && !input_.GetKeyDown("return")) return;
  // Listeners run game code that may create an engine system on first use, which must not
  // happen while the engine walks its systems. The main-thread queue is drained right after
  // this pass, still before time advances.
  engine().MainThread().Post([this] { Route(); });
}

void UISystem::Route() {
  const auto& events = input_.PointerEventsThisFrame();
  for (std::size_t i = 0; i < events.size(); ++i) Dispatch(events[i]);
  if (input_.GetKeyDown("return")) Submit();
}

void UISystem::SceneLoaded(std::string_view) {
  pressed_ = nullptr;
}

}  // namespace gp
