/*
 * Reads the running engine into one JSON object: clock and store first, then active objects with
 * their components, then enabled texts and widgets. The menus, services and pre-fight sections are
 * built by their own functions and appended at the end. ordered_json keeps insertion order, so the
 * order of the statements in Snapshot is the order of the output.
 */
#include "app/dump.h"

#include <cmath>
#include <exception>
#include <map>
#include <string>

#include "app/dump_menus.h"
#include "app/dump_prefight.h"
#include "app/dump_services.h"
#include "platform/engine/engine.h"
#include "platform/store/store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace grapplore {

namespace {

using Json = nlohmann::ordered_json;

// JSON has no literal for NaN or infinity, so a non-finite number becomes null here.
Json Number(double v) {
  return std::isfinite(v) ? Json(v) : Json(nullptr);
}

Json Vector(const gp::Vec3& v) {
  return Json::array({Number(v.x), Number(v.y), Number(v.z)});
}

// A key seen before gets "#2", "#3"... so two of a kind never overwrite each other.
std::string UniqueKey(std::map<std::string, int>& seen, const std::string& key) {
  // operator[] starts an unseen key at 0, so the first use counts 1 and keeps the bare key; a
  // third "Text" counts 3 and becomes "Text#3".
  const int n = ++seen[key];
  return n == 1 ? key : key + "#" + std::to_string(n);
}

Json StoreEntries(gp::Engine& engine) {
  Json out = Json::object();
  // An entry holding neither an integer nor a text still appears, as null, so its key is not lost.
  for (auto& e : engine.Prefs().Entries()) {
    if (e.intValue)
      out[e.key] = *e.intValue;
    else if (e.textValue)
      out[e.key] = *e.textValue;
    else
      out[e.key] = nullptr;
  }
  return out;
}

}  // namespace

Json ComponentsOf(const gp::GameObject& object) {
  Json out = Json::object();
  std::map<std::string, int> seen;
  for (const auto& c : object.components()) {
    // Skipped before UniqueKey runs, so a destroyed component does not use up a number.
    if (c->isDestroyed()) continue;
    // Plain json sorts its keys, so the fields inside a component come out alphabetically while
    // the components keep their own order.
    nlohmann::json fields = nlohmann::json::object();
    try {
      c->DumpFields(fields);
    } catch (const std::exception& e) {
      // A broken field must not cost the whole snapshot.
      fields = {{"dumpError", e.what()}};
    }
    // DumpFields may replace the value with something else; readers can count on an object under
    // every type name.
    if (!fields.is_object()) fields = nlohmann::json::object();
    out[UniqueKey(seen, std::string(c->TypeName()))] = Json(fields);
  }
  return out;
}

Json Snapshot(gp::Engine& engine) {
  const gp::Clock& clock = engine.Time();
  Json out = Json::object();
  out["scene"] = engine.activeSceneName();
  out["time"] = Number(clock.time());
  out["unscaledTime"] = Number(clock.unscaledTime());
  out["timeScale"] = Number(clock.timeScale());
  out["frame"] = clock.frameCount();
  out["store"] = StoreEntries(engine);

  Json objects = Json::array();
  for (gp::GameObject* o : engine.AllObjects()) {
    // An object under an inactive parent is left out too, even if it is itself switched on.
    if (!o->activeInHierarchy()) continue;
    objects.push_back(Json{{"path", o->Path()},
                           {"name", o->name()},
                           {"tag", o->tag()},
                           {"position", Vector(o->transform().position())},
                           {"components", ComponentsOf(*o)}});
  }
  out["objects"] = std::move(objects);

  Json texts = Json::object();
  std::map<std::string, int> seenTexts;
  for (gp::Text* t : engine.FindObjectsOfType<gp::Text>())
    if (t->isActiveAndEnabled()) texts[UniqueKey(seenTexts, t->gameObject().Path())] = t->text;
  out["texts"] = std::move(texts);

  Json widgets = Json::array();
  for (gp::Selectable* s : engine.FindObjectsOfType<gp::Selectable>()) {
    if (!s->isActiveAndEnabled()) continue;
    // Stays null when the widget has no canvas rectangle; the widget is still listed.
    Json rect = nullptr;
    if (auto r = gp::CanvasRectOf(s->gameObject()))
      rect = Json::array({Number(r->x), Number(r->y), Number(r->width), Number(r->height)});
    widgets.push_back(Json{{"path", s->gameObject().Path()},
                           {"rect", std::move(rect)},
                           {"interactable", s->interactable}});
  }
  out["widgets"] = std::move(widgets);
  out["menus"] = MenusDump(engine);
  out["services"] = ServicesDump(engine);
  // Only a match scene has a time before the bell.
  if (Json preFight = PreFightState(engine); !preFight.is_null())
    out["preFight"] = std::move(preFight);
  return out;
}

}  // namespace grapplore
