/*
 * Turns SDL controller input into the calls that the game's widgets, input axes and menus answer.
 * Buttons and triggers arrive as events through HandleEvent and act as they come, while Update
 * polls the left stick once a frame and applies the recorded d-pad state. Navigating decides
 * whether input moves the menu selection or drives the fighter. The members remember what is held,
 * so that presses already sent on can be released later, also when the last controller is
 * unplugged.
 */
#include "media/gamepad.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <spdlog/spdlog.h>

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace gp {
namespace {

constexpr float kStickToNavigate = 0.5f;  // a menu move needs the stick well over
constexpr Sint16 kTriggerPressed = 16384;
// The on-screen stick the touch scheme steers the fighter with: the gamepad's stick deflects it
// as a thumb would, by this many canvas units at full tilt (its travel in the match scene).
constexpr std::string_view kTouchStick = "JoystickArea";
constexpr float kTouchStickTravel = 110.f;
// What hides while the gamepad plays: the on-screen stick and buttons.
constexpr std::string_view kTouchControls = "Controls";

Vec2 Centre(const Rect& r) {
  return {r.x + 0.5f * r.width, r.y + 0.5f * r.height};
}

// SDL's axis range is lopsided: -32768 / 32767 falls just below -1, so the result is clamped.
float Axis(SDL_GameController* c, SDL_GameControllerAxis a) {
  return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.f, -1.f, 1.f);
}

}  // namespace

// The rows are indexed by PadAction and must stay in the enum's order. Within a row the order is
// priority: Act presses the first name it finds.
const std::vector<std::string>& PadActionWidgets(PadAction action) {
  static const std::array<std::vector<std::string>, static_cast<int>(PadAction::Count)> kNames = {{
      {"Punch"},
      {"Kick"},
      {"Block"},
      {"Dodge"},
      {"Combo"},
      {"TagIn", "Tag", "Partner"},
      {"Weapon", "Hammer", "HammerAttack", "Chair", "Table", "Stair"},
      {"Defend"},
      {"Resume", "Pause"},
  }};
  return kNames[static_cast<int>(action)];
}

// With a dead zone of 0.25, a length of 0.55 becomes (0.55 - 0.25) / 0.75 = 0.4. A stick pushed
// into a corner can be longer than 1 and is cut to 1. The early return also covers length 0, so
// the division below never sees it.
Vec2 ApplyDeadZone(Vec2 stick, float deadZone) {
  const float len = glm::length(stick);
  if (!std::isfinite(len) || len <= deadZone) return Vec2{0.f};
  const float scaled = std::min(1.f, (len - deadZone) / (1.f - deadZone));
  return stick / len * scaled;
}

// Scores every candidate that passes the filters and keeps the lowest score; on a tie the one
// found first stays.
Selectable* NextSelectable(const Engine& engine, const GameObject* from, Vec2 direction) {
  std::optional<Rect> fromRect = from ? CanvasRectOf(*from) : std::nullopt;
  const float len = glm::length(direction);
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  const UISystem* ui = engine.FindSystem<UISystem>();
  for (Selectable* s : engine.FindObjectsOfType<Selectable>()) {
    if (!s->IsInteractable() || &s->gameObject() == from) continue;
    const std::optional<Rect> r = CanvasRectOf(s->gameObject());
    if (!r || r->width <= 0.f || r->height <= 0.f) continue;
    const Vec2 c = Centre(*r);
    // Only what a tap could reach: a panel's backdrop hides the buttons behind it.
    if (ui) {
      // The hit test runs at the candidate's centre, and what it reaches must belong to the
      // candidate's own hierarchy, so a label on a button still counts as the button.
      const GameObject* reached = ui->HandlerAt(c);
      if (!reached || !reached->transform().IsChildOf(s->gameObject().transform())) continue;
    }
    float score;
    if (!fromRect || len < 1e-4f) {
      // Nothing selected yet: start from the top left.
      score = -c.y * 4.f + c.x;
    } else {
      const Vec2 d = direction / len;
      const Vec2 to = c - Centre(*fromRect);
      // along is the distance in the wanted direction, across the distance sideways from it.
      // Moving right from the origin, (100, 0) scores 100 and beats (60, 50) with 60 + 2 * 50 =
      // 160, while (50, 100) is dropped because 100 exceeds 50 * 1.8.
      const float along = glm::dot(to, d);
      const float across = std::abs(to.x * d.y - to.y * d.x);
      if (along <= 1.f || across > along * 1.8f) continue;  // not that way
      score = along + 2.f * across;
    }
    if (score < bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

Gamepad::Gamepad(Engine& engine) : engine_(engine) {}

// Controllers are closed before the subsystem that owns them quits, and it quits only if Init
// started it.
Gamepad::~Gamepad() {
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepad::Init(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    error = SDL_GetError();
    return false;
  }
  subsystem_ = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
  return true;
}

void Gamepad::Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // A device index shifts as controllers come and go, so pads are known by their instance id. The
  // check below keeps a controller from being opened twice when Init and an added event both
  // report it.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const Pad& p : pads_)
    if (p.id == id) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    spdlog::warn("Gamepad: {} cannot be opened ({})", SDL_GameControllerNameForIndex(deviceIndex),
                 SDL_GetError());
    return;
  }
  pads_.push_back({c, id});
  const char* name = SDL_GameControllerName(c);
  spdlog::info("Gamepad connected: {}", name ? name : "unnamed");
}

void Gamepad::Close(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->controller);
  pads_.erase(it);
  spdlog::info("Gamepad disconnected");
  if (pads_.empty()) {
    ReleaseAll();
    lastWasPad_ = false;
  }
}

// Lets go through Act and SteerTouchStick, so the widgets get their pointer-up instead of staying
// pressed. Clearing dpad_ matters too, since Update would go on moving by it with no pad
// connected.
void Gamepad::ReleaseAll() {
  for (int a = 0; a < static_cast<int>(PadAction::Count); ++a)
    if (held_[a]) Act(static_cast<PadAction>(a), false);
  dpad_ = {};
  stick_ = Vec2{0.f};
  triggers_ = {};
  SteerTouchStick(Vec2{0.f});
  Input& input = engine_.GetSystem<Input>();
  if (axesSet_) {
    input.ClearAxis("Horizontal");
    input.ClearAxis("Vertical");
    axesSet_ = false;
  }
}

bool Gamepad::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // SDL puts a device index in which for an added controller but an instance id for a removed
      // one, hence the different parameters of Open and Close.
      Open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Button(static_cast<SDL_GameControllerButton>(e.cbutton.button),
             e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // Only the triggers act on the event; stick motion is claimed here and read by Update.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
          e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        Trigger(static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
      return true;
    default:
      return false;
  }
}

bool Gamepad::Navigating() const {
  // Menus and held games (pause, result panels) move the selection; a live fight moves the
  // fighter.
  return engine_.Time().timeScale() == 0.f || !engine_.FindWithTag("Player");
}

// The d-pad is only recorded here, for Update to use as movement or menu steps. Start acts in
// menus and fights alike.
void Gamepad::Button(SDL_GameControllerButton b, bool down) {
  if (down) lastWasPad_ = true;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      dpad_[0] = down;
      return;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      dpad_[1] = down;
      return;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      dpad_[2] = down;
      return;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      dpad_[3] = down;
      return;
    case SDL_CONTROLLER_BUTTON_START:
      Act(PadAction::Pause, down);
      return;
    default:
      break;
  }
  // While Block is held the fight mapping stays in force, so letting go of X after the game pauses
  // still reaches Act and ends the block.
  if (Navigating() && !held_[static_cast<int>(PadAction::Block)]) {
    if (b == SDL_CONTROLLER_BUTTON_A && down) {
      EventSystem* events = engine_.FindObjectOfType<EventSystem>();
      GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
      if (Selectable* s = selected ? selected->GetComponent<Selectable>() : nullptr;
          s && s->IsInteractable())
        s->OnSubmit();
    } else if (b == SDL_CONTROLLER_BUTTON_B) {
      // Both edges are passed on, so the key goes up again when B does.
      engine_.GetSystem<Input>().SetKey("escape", down);
    }
    return;
  }
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      Act(PadAction::Punch, down);
      break;
    case SDL_CONTROLLER_BUTTON_B:
      Act(PadAction::Kick, down);
      break;
    case SDL_CONTROLLER_BUTTON_X:
      Act(PadAction::Block, down);
      break;
    case SDL_CONTROLLER_BUTTON_Y:
      Act(PadAction::Dodge, down);
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      Act(PadAction::Combo, down);
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      Act(PadAction::TagIn, down);
      break;
    default:
      break;
  }
}

// SDL sends a stream of values as a trigger travels; only crossing the half-way mark counts. Going
// 10000, 17000, 20000 gives one press, at 17000.
void Gamepad::Trigger(SDL_GameControllerAxis axis, Sint16 value) {
  const int i = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
  const bool pressed = value >= kTriggerPressed;
  if (pressed == triggers_[i]) return;
  triggers_[i] = pressed;
  if (pressed) lastWasPad_ = true;
  // Menus ignore a press but let a release through, so a hold begun in the fight can end. If the
  // press was ignored, held_ is false and Act sends no pointer-up.
  if (Navigating() && pressed) return;
  Act(i == 0 ? PadAction::Defend : PadAction::Weapon, pressed);
}

// Looks the widget up afresh on each call and plays a thumb on its centre. An enabled EventTrigger
// gets both down and up; a plain button is pressed once, on down.
void Gamepad::Act(PadAction action, bool down) {
  const int a = static_cast<int>(action);
  if (held_[a] == down && down) return;
  const bool wasHeld = held_[a];
  held_[a] = down;
  GameObject* widget = nullptr;
  for (const std::string& name : PadActionWidgets(action))
    if ((widget = engine_.Find(name))) break;
  if (!widget) {
    // Without the touch controls, the keyboard's own punch and kick.
    if (action == PadAction::Punch) engine_.GetSystem<Input>().SetKey("j", down);
    if (action == PadAction::Kick) engine_.GetSystem<Input>().SetKey("k", down);
    return;
  }
  PointerEventData data;
  data.pressObject = Ref<GameObject>(widget);
  data.hitObject = data.pressObject;
  if (auto r = CanvasRectOf(*widget)) data.position = data.pressPosition = Centre(*r);
  if (auto* trigger = widget->GetComponent<EventTrigger>();
      trigger && trigger->isActiveAndEnabled()) {
    data.phase = down ? PointerPhase::Down : PointerPhase::Up;
    if (down)
      trigger->OnPointerDown(data);
    else if (wasHeld)
      trigger->OnPointerUp(data);
  } else if (auto* button = widget->GetComponent<gp::Button>(); button && down) {
    if (button->IsInteractable()) button->Press();
  }
}

// A selection that is no longer active counts as none, and the zero direction then makes
// NextSelectable start from the top left. With nothing that way the selection stays.
void Gamepad::Navigate(Vec2 direction) {
  EventSystem* events = engine_.FindObjectOfType<EventSystem>();
  if (!events) return;
  GameObject* current = events->currentSelectedGameObject();
  if (current && !current->activeInHierarchy()) current = nullptr;
  if (Selectable* next = NextSelectable(engine_, current, current ? direction : Vec2{0.f}))
    events->SetSelectedGameObject(&next->gameObject());
}

void Gamepad::Update() {
  Vec2 stick{0.f};
  for (const Pad& p : pads_) {
    const Vec2 s{Axis(p.controller, SDL_CONTROLLER_AXIS_LEFTX),
                 -Axis(p.controller, SDL_CONTROLLER_AXIS_LEFTY)};  // up is positive
    // With several pads the stick pushed furthest steers.
    if (glm::length(s) > glm::length(stick)) stick = s;
  }
  Vec2 move = ApplyDeadZone(stick, kDeadZone);
  const Vec2 dpad{(dpad_[3] ? 1.f : 0.f) - (dpad_[2] ? 1.f : 0.f),
                  (dpad_[0] ? 1.f : 0.f) - (dpad_[1] ? 1.f : 0.f)};
  // The d-pad overrides the stick, and opposite directions held together cancel out.
  if (dpad != Vec2{0.f}) move = dpad;
  if (move != Vec2{0.f}) lastWasPad_ = true;

  Input& input = engine_.GetSystem<Input>();
  if (Navigating()) {
    SteerTouchStick(Vec2{0.f});
    if (axesSet_) {
      input.ClearAxis("Horizontal");
      input.ClearAxis("Vertical");
      axesSet_ = false;
    }
    Vec2 step{0.f};
    if (dpad != Vec2{0.f})
      step = dpad;
    else if (glm::length(move) >= kStickToNavigate)
      step = move;
    // One push gives one step: the stick or d-pad must fall back to no step before the next. A
    // stick held at 0.6 for many frames moves the selection once.
    if (step != Vec2{0.f} && lastNavigation_ == Vec2{0.f}) Navigate(step);
    lastNavigation_ = step;
    return;
  }
  // Clearing this during the fight makes a direction still held when a menu opens count as a new
  // push.
  lastNavigation_ = Vec2{0.f};
  if (move != Vec2{0.f}) {
    input.SetAxis("Horizontal", move.x);
    input.SetAxis("Vertical", move.y);
    axesSet_ = true;
  } else if (axesSet_) {
    input.ClearAxis("Horizontal");
    input.ClearAxis("Vertical");
    axesSet_ = false;
  }
  SteerTouchStick(move);
}

// Keeps the order down, drag, up: the first deflection sends down at the centre and a drag in the
// same call, later frames send drags, and the return to centre sends one up.
void Gamepad::SteerTouchStick(Vec2 move) {
  GameObject* area = engine_.Find(kTouchStick);
  auto* trigger = area ? area->GetComponent<EventTrigger>() : nullptr;
  if (!trigger || !trigger->isActiveAndEnabled()) {
    // With no stick to send an up to, the hold is just forgotten, and the next usable stick gets a
    // new down.
    stickHeld_ = false;
    return;
  }
  if (move == Vec2{0.f} && !stickHeld_) return;
  PointerEventData data;
  data.pressObject = Ref<GameObject>(area);
  data.hitObject = data.pressObject;
  if (auto r = CanvasRectOf(*area)) data.pressPosition = Centre(*r);
  data.position = data.pressPosition;
  if (move == Vec2{0.f}) {
    data.phase = PointerPhase::Up;
    trigger->OnPointerUp(data);
    stickHeld_ = false;
    return;
  }
  if (!stickHeld_) {
    data.phase = PointerPhase::Down;
    trigger->OnPointerDown(data);
    stickHeld_ = true;
  }
  data.phase = PointerPhase::Drag;
  // A move of (0.4, 0) puts the pointer 44 canvas units right of the centre, and full tilt 110.
  data.position = data.pressPosition + move * kTouchStickTravel;
  data.delta = data.position - data.pressPosition;
  trigger->OnDrag(data);
}

bool Gamepad::HidesWidget(const GameObject& object) const {
  return lastWasPad_ && object.name() == kTouchControls;
}

}  // namespace gp
