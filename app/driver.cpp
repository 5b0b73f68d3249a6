// The script commands, run against the live game through the same input a player gives.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "app/dump.h"
#include "app/runner.h"
#include "app/shown_text.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/services/network.h"
#include "platform/store/store.h"
#include "platform/ui/rect_transform.h"

namespace grapplore {

namespace {

// Shown runs before the quotes are added, so the quotes wrap the text as it will be displayed.
std::string Quoted(const std::string& s) {
  return "\"" + Shown(s) + "\"";
}

}  // namespace

// Gives the object only when exactly one active object matches. With none or several it returns
// null and fills error; on success error is left untouched, so callers must test the pointer and
// not the text.
gp::GameObject* Runner::FindObject(const std::string& pathOrName, std::string& error) const {
  const auto found = engine_->FindActive(pathOrName);
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    error = fmt::format("no active object {}", Quoted(pathOrName));
    return nullptr;
  }
  std::string examples;
  // At most three paths are listed: three matches give three paths, five give the same three
  // followed by ", ...".
  for (std::size_t i = 0; i < found.size() && i < 3; ++i)
    examples += (i ? ", " : "") + found[i]->Path();
  if (found.size() > 3) examples += ", ...";
  // A slash means the caller already gave a path, so advice to give one would not help; the
  // message says that siblings share the name instead.
  const bool isPath = pathOrName.find('/') != std::string::npos;
  error = fmt::format("{} is ambiguous: {} active objects ({}); {}", Quoted(pathOrName),
                      found.size(), examples, isPath ? "siblings share the name" : "give its path");
  return nullptr;
}

// Returns the error text, or nullopt when there is none. A StepFrame that returns false ends the
// command with nullopt too, so nullopt does not prove that the scene was loaded.
std::optional<std::string> Runner::LoadSceneAndRunFirstFrame(const std::string& name) {
  if (!engine_->HasScene(name)) return fmt::format("unknown scene {}", Quoted(name));
  // Taken before the request, because a changed count is what shows that a load happened. The
  // scene name alone could not tell a reload of the active scene from no load at all.
  const auto loads = engine_->sceneLoadCount();
  engine_->LoadScene(name);
  if (!StepFrame()) return std::nullopt;
  if (engine_->sceneLoadCount() == loads) return fmt::format("scene {} did not load", Quoted(name));
  if (engine_->activeSceneName() != name)
    spdlog::warn("asked for scene '{}' but the game loaded '{}' in the same frame", name,
                 engine_->activeSceneName());
  // The load has been seen by now; this step gives the loaded scene one more frame before the next
  // command runs. Its result is ignored because the command ends the same way in both cases.
  StepFrame();
  return std::nullopt;
}

// Records the command, then picks the Visitor overload for its type. Each overload returns nullopt
// when it has no error to report, or the text of the error.
std::optional<std::string> Runner::Execute(const Command& command) {
  gp::Engine& engine = *engine_;
  // Recorded before it runs and under the number of the coming frame, so the entry precedes the
  // frames the command steps, and a command that fails is in the recording as well.
  if (recorder_) recorder_->Command(nextFrame(), command);
  // Yields the centre of the object's canvas rectangle, not the rectangle itself. Both ways to
  // fail, no single object and no rectangle, fill error.
  auto objectRect = [&](const std::string& object, std::string& error) -> std::optional<gp::Vec2> {
    gp::GameObject* o = FindObject(object, error);
    if (!o) return std::nullopt;
    auto rect = gp::CanvasRectOf(*o);
    if (!rect) {
      error = fmt::format("{} has no rectangle on a canvas", Quoted(object));
      return std::nullopt;
    }
    return rect->Center();
  };

  // Being local to a Runner method, it has that method's access to private members such as out_
  // and hooks_. It holds references only, which is enough because it lives no longer than the
  // visit call.
  struct Visitor {
    Runner& runner;
    gp::Engine& engine;
    decltype(objectRect)& rectOf;

    std::optional<std::string> operator()(const cmd::Scene& c) {
      return runner.LoadSceneAndRunFirstFrame(c.name);
    }
    std::optional<std::string> operator()(const cmd::Frames& c) {
      runner.StepFrames(c.count);
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::Seconds& c) {
      // Rounds to the nearest whole frame: with a dt of 0.02, 1 second is 50 frames, and 0.005
      // seconds is 0.25 of a frame and so plays none.
      const double frames = std::round(c.seconds / runner.options().dt);
      // Checked before the cast, since converting a double too large for int64 is undefined. 1e15
      // is far below that limit.
      if (frames > 1e15) return fmt::format("{} seconds is more than this run can play", c.seconds);
      runner.StepFrames(static_cast<std::int64_t>(frames));
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::Await& c) {
      // The wait is the outside world's, so it is on the wall clock; the frames it takes are in
      // the recording like any others.
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::duration<double>(c.seconds);
      // With an error code, exists does not throw; a path that cannot be examined counts as absent
      // and the wait goes on to the deadline.
      std::error_code ec;
      while (!std::filesystem::exists(c.path, ec)) {
        // The file is looked for before the clock is read, so a wait of 0 seconds succeeds if the
        // file is already there and otherwise fails without stepping a frame.
        if (std::chrono::steady_clock::now() >= deadline)
          return fmt::format("{} did not appear within {} seconds", Quoted(c.path), c.seconds);
        if (!runner.StepFrame()) return std::nullopt;
      }
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::StoreSetInt& c) {
      engine.Prefs().SetInt(c.key, c.value);
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::StoreSetString& c) {
      engine.Prefs().SetString(c.key, c.value);
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::StoreDelete& c) {
      engine.Prefs().DeleteKey(c.key);
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::Call& c) {
      std::string error;
      gp::GameObject* o = runner.FindObject(c.object, error);
      if (!o) return error;
      if (o->SendMessage(c.method, c.arg) > 0) return std::nullopt;
      // A count of 0 does not say why nothing took the message. Looking for the method on the
      // components that are not destroyed separates a wrong argument from a method that does not
      // exist.
      for (const auto& comp : o->components())
        if (!comp->isDestroyed() && comp->HasMethod(c.method))
          return fmt::format(
              "{}.{} does not take the argument {}", Quoted(c.object), Shown(c.method),
              std::holds_alternative<std::string>(c.arg) ? Quoted(std::get<std::string>(c.arg))
                                                         : gp::ArgToString(c.arg));
      return fmt::format("no component of {} has a method {}", Quoted(c.object), Shown(c.method));
    }
    std::optional<std::string> operator()(const cmd::Click& c) {
      std::string error;
      auto at = rectOf(c.object, error);
      if (!at) return error;
      auto& input = engine.GetSystem<gp::Input>();
      // Press and release go in on either side of a stepped frame, so the game gets a frame with
      // the pointer down. The centre is measured once: the release lands on the same point even if
      // the object moves meanwhile.
      input.PushPointer(gp::PointerPhase::Down, *at);
      if (!runner.StepFrame()) return std::nullopt;
      input.PushPointer(gp::PointerPhase::Up, *at);
      runner.StepFrame();
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::Pointer& c) {
      gp::Vec2 at;
      // The target is either a point, used as it is, or an object's name, resolved to its centre
      // now. Unlike a click, this steps no frame; a later command has to do that.
      if (auto* p = std::get_if<gp::Vec2>(&c.target)) {
        at = *p;
      } else {
        std::string error;
        auto centre = rectOf(std::get<std::string>(c.target), error);
        if (!centre) return error;
        at = *centre;
      }
      engine.GetSystem<gp::Input>().PushPointer(c.phase, at, c.id);
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::Key& c) {
      engine.GetSystem<gp::Input>().SetKey(c.name, c.down);
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::Axis& c) {
      engine.GetSystem<gp::Input>().SetAxis(c.name, c.value);
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::Network& c) {
      engine.GetSystem<gp::Network>().SetOverride(c.reachability);
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::Ads& c) {
      engine.GetSystem<gp::SimulatedAdNetwork>().SetAnswer(c.format, c.answer);
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::App& c) {
      engine.SetApplicationPaused(c.paused);
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::Dump& c) {
      const auto snapshot = Snapshot(engine);
      if (!c.path) {
        // One line per dump keeps several dumps and the game's own lines apart on stdout.
        *runner.out_ << snapshot.dump() << '\n' << std::flush;
        return std::nullopt;
      }
      // Written beside and renamed into place, so that a program watching for the file never
      // reads half of it.
      const std::filesystem::path part = *c.path + ".part";
      // The temporary name only adds a suffix, out.json becoming out.json.part, so both names are
      // in one directory and the rename need not cross file systems.
      std::ofstream file(part, std::ios::binary | std::ios::trunc);
      if (file) file << snapshot.dump(2) << '\n';
      // Closed before the state is tested, because buffered data may be written only now and a
      // failure then shows in the stream's state.
      file.close();
      std::error_code ec;
      if (file) std::filesystem::rename(part, *c.path, ec);
      if (!file || ec) {
        // Clears away the partial file. Reusing ec is harmless here, as the failure has already
        // been decided.
        std::filesystem::remove(part, ec);
        return fmt::format("cannot write the dump to {}", Quoted(*c.path));
      }
      return std::nullopt;
    }
    std::optional<std::string> operator()(const cmd::Screenshot& c) {
      FrameCapture* capture = runner.hooks_.capture;
      if (!capture)
        return fmt::format("screenshot {} needs a window; this run is headless", Quoted(c.path));
      // The order matters: request, step a frame, then collect the result. If the run stops at
      // that frame, the result is not collected and no error is reported.
      capture->RequestScreenshot(c.path);
      if (!runner.StepFrame()) return std::nullopt;
      if (auto error = capture->TakeScreenshotResult())
        return fmt::format("screenshot {}: {}", Quoted(c.path), *error);
      return std::nullopt;
    }
  };
  return std::visit(Visitor{*this, engine, objectRect}, command);
}

}  // namespace grapplore
