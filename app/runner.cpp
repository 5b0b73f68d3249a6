#include "app/runner.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/state_hash.h"
#include "app/window_front.h"
#include "common/keys.h"
#include "platform/engine/asset_root.h"
#include "platform/engine/bounded_input.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/services/http.h"
#include "platform/services/services_setup.h"
#include "platform/store/store.h"
#include "progress/level_choice.h"

namespace grapplore {

namespace {

// Far more than any script a person or a test writes; a file past it is refused unread.
constexpr std::size_t kMaxScriptBytes = 8u << 20;

// RunMain clears the directory for a replay, which therefore lands on the memory store.
std::unique_ptr<gp::Store> OpenStore(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) return gp::MakeMemoryStore();
  return gp::OpenSqliteStore(dataDir);
}

// At start a missing splash is normal (tests, tools): only worth an info line.
bool LoadFirstScene(gp::Engine& engine) {
  // Asking first keeps LoadScene from being called for an index that has no scene.
  return engine.HasScene(0) && engine.LoadScene(0);
}

}  // namespace

Runner::Runner(RunOptions options, RunnerHooks hooks)
    : options_(std::move(options)),
      hooks_(std::move(hooks)),
      engine_(std::make_unique<gp::Engine>(gp::EngineOptions{options_.seed})),
      out_(&std::cout) {
  if (CheckFrameTime(options_.dt)) {
    spdlog::warn("frame time {} is not usable; running at 1/60 s", options_.dt);
    options_.dt = 1.0 / 60.0;
  }
  engine_->SetStore(OpenStore(options_.dataDir));
  if (options_.replayLog) {
    // The store as the recorded run found it; the log ends where that run ended.
    ReplayUpTo(0);
    options_.frames = options_.replayLog->endFrame;
    // The web answers the recorded run got, at the frames it got them; nothing goes out.
    engine_->GetSystem<gp::Http>().SetReplay(true);
  } else {
    // Network time as a player lives it: a request the game waits on holds the virtual clock
    // to the wall clock, so time-outs count game seconds and answers land on a frame soon after
    // they were sent. (A window's frames keep up with the wall clock by themselves.)
    engine_->GetSystem<gp::Http>().SetRealTimePacing(true);
  }
  if (options_.recordInputs) {
    recorder_ = std::make_unique<InputRecorder>(*options_.recordInputs, *engine_, options_.seed,
                                                options_.dt);
    if (!recorder_->ok())
      throw std::runtime_error("cannot write the input log " + options_.recordInputs->string());
    engine_->GetSystem<gp::Input>().SetFeedObserver(
        [this](const gp::InputFeed& feed) { recorder_->Feed(nextFrame(), feed); });
    engine_->GetSystem<gp::Http>().SetResponseObserver(
        [this](gp::HttpRequestId id, const gp::HttpResponse& r) {
          // Handed over inside the frame being run, so replayed before that same frame.
          recorder_->Response(engine_->Time().frameCount(), id, r);
        });
  }
  WarnAboutTextInIntKeys(engine_->Prefs());
  // The player's own wrestler as the run finds it, before any level can force another.
  WrestlerChoice::Of(*engine_);
  engine_->GetSystem<gp::AssetRoot>().SetDir(options_.assetsDir);
  gp::ConfigureServices(*engine_, {options_.assetsDir, options_.dataDir, options_.settings});
  // Headless runs end every frame in the render phase too, on the null backend; a window
  // front-end installs its own backend on this system.
  engine_->GetSystem<gp::RenderSystem>();
}

Runner::~Runner() {
  // Also covers exits that never reach the save in Run, such as an unreadable script or a video
  // that could not be started.
  if (engine_) engine_->Prefs().Save();
}

// Calls after the first do nothing. The scenes must be registered before the first one can be
// looked up at index 0.
void Runner::Start() {
  if (started_) return;
  started_ = true;
  if (hooks_.registerScenes) hooks_.registerScenes(*engine_);
  if (!LoadFirstScene(*engine_)) {
    spdlog::info("no scene is registered at build index 0; running an empty world");
    return;
  }
  // The load was requested outside a frame: the first frame performs it, the second runs it.
  const auto loads = engine_->sceneLoadCount();
  // The count changes only if the first frame did perform the load. If that frame was refused, as
  // with --frames 0, no second one is tried.
  if (StepFrame() && engine_->sceneLoadCount() != loads) StepFrame();
}

// The order sets which reason wins when several hold: an interruption before a quit, a quit before
// the frame limit.
StopReason Runner::stopReason() const {
  if (interrupted_) return StopReason::Interrupted;
  if (engine_->quitRequested()) return StopReason::Quit;
  if (options_.frames && framesRun_ >= *options_.frames) return StopReason::FrameLimit;
  return StopReason::None;
}

bool Runner::StepFrame() {
  if (!interrupted_ && hooks_.shouldStop && hooks_.shouldStop()) interrupted_ = true;
  if (!interrupted_ && hooks_.stopQuietly && hooks_.stopQuietly()) interrupted_ = quietStop_ = true;
  if (stopped()) {
    LogStop();
    return false;
  }
  if (hooks_.beforeFrame) hooks_.beforeFrame(*this);
  if (recorder_) recorder_->PollNetwork(nextFrame(), *engine_);
  if (options_.replayLog) ReplayUpTo(nextFrame());
  engine_->Frame(options_.dt);
  ++framesRun_;
  if (options_.hashEvery > 0 && engine_->Time().frameCount() % options_.hashEvery == 0)
    *out_ << HashLine(*engine_, false) << '\n' << std::flush;
  return true;
}

std::int64_t Runner::nextFrame() const {
  // Between frames the engine's counter stands at the last frame run, so the coming one is one
  // higher.
  return engine_->Time().frameCount() + 1;
}

// Applies the events up to and including `frame`. replayNext_ only moves forward, so an event is
// applied once, and the walk can stop at the first later frame because ReadInputLog keeps the
// events in order.
void Runner::ReplayUpTo(std::int64_t frame) {
  const auto& events = options_.replayLog->events;
  for (; replayNext_ < events.size() && events[replayNext_].frame <= frame; ++replayNext_) {
    const InputEvent& e = events[replayNext_];
    bool applied = false;
    try {
      // The engine's own kinds are tried first; the hook sees an event only when ApplyInputEvent
      // does not know it.
      applied =
          ApplyInputEvent(*engine_, e) || (hooks_.replayEvent && hooks_.replayEvent(*this, e));
    } catch (const std::exception& ex) {
      spdlog::warn("replay: frame {} {}: {}", e.frame, e.kind, ex.what());
      // An event that throws has had its warning, and this prevents the "unknown event" one as
      // well. The replay goes on, and the final hash shows whether the failure mattered.
      applied = true;
    }
    if (!applied) spdlog::warn("replay: frame {}: unknown event '{}' skipped", e.frame, e.kind);
  }
}

// Returns false only when a replay ends differently from its recording. Without hashing, recording
// or replay there is nothing to do, so the state is not hashed at all.
bool Runner::FinishRun(std::ostream& err) {
  if (options_.hashEvery <= 0 && !recorder_ && !options_.replayLog) return true;
  const std::string hash = HashText(StateHash(*engine_));
  const std::int64_t frame = engine_->Time().frameCount();
  *out_ << "final hash frame " << frame << ' ' << hash << '\n' << std::flush;
  // Writes the end line, which a log needs before it can be replayed.
  if (recorder_) recorder_->Finish(frame, hash);
  if (const auto& log = options_.replayLog) {
    // Both must match. A replay that quits or is interrupted early already fails on the frame
    // number.
    if (frame != log->endFrame || hash != log->endHash) {
      err << "the replay diverged: it ended at frame " << frame << " with hash " << hash
          << "; the recorded run ended at frame " << log->endFrame << " with hash " << log->endHash
          << "\n";
      return false;
    }
    spdlog::info("the replay reached the recorded final hash {}", hash);
  }
  return true;
}

// Stops at the first refused frame and returns false; zero or fewer frames give true without
// running one.
bool Runner::StepFrames(std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i)
    if (!StepFrame()) return false;
  return true;
}

void Runner::LogStop() {
  if (stopLogged_) return;
  stopLogged_ = true;
  switch (stopReason()) {
    case StopReason::FrameLimit:
      spdlog::info("stopping after {} frames (--frames)", framesRun_);
      break;
    case StopReason::Quit:
      spdlog::info("the game quit after {} frames", framesRun_);
      break;
    case StopReason::Interrupted:
      if (!quietStop_) spdlog::info("interrupted after {} frames", framesRun_);
      break;
    case StopReason::None:
      break;
  }
}

std::optional<ScriptError> Runner::RunScript(const ParsedScript& script) {
  if (script.error) return script.error;
  for (const ScriptLine& line : script.lines) {
    // A stop between two commands is no error: the remaining lines are skipped and the result is
    // empty.
    if (stopped()) {
      LogStop();
      spdlog::info("script stopped before line {}", line.line);
      return std::nullopt;
    }
    spdlog::debug("script line {}: {}", line.line, Describe(line.command));
    // Execute returns only a message; the script's line number is added here.
    if (auto error = Execute(line.command)) return ScriptError{line.line, *error};
  }
  return std::nullopt;
}

int Runner::Run(std::ostream& err) {
  if (auto code = Begin(err)) return *code;
  while (Step(err)) {
  }
  return End(err);
}

std::optional<int> Runner::Begin(std::ostream& err) {
  if (options_.script) {
    scriptLabel_ = options_.script->string();
    std::error_code ec;
    if (std::filesystem::is_directory(*options_.script, ec)) {
      err << scriptLabel_ << ": cannot read the script (it is a directory)\n";
      return kExitScriptError;
    }
    std::string text;
    if (auto why = gp::ReadBoundedFile(*options_.script, kMaxScriptBytes, text)) {
      err << scriptLabel_ << ": cannot read the script (" << *why << ")\n";
      return kExitScriptError;
    }
    script_ = ParseScript(text);
    // Checked before the first frame: a typo at the end must not cost a whole run first.
    if (script_->error) {
      err << scriptLabel_ << ":" << script_->error->line << ": " << script_->error->message << "\n";
      return kExitScriptError;
    }
  }
  Start();
  return std::nullopt;
}

bool Runner::Step(std::ostream& err) {
  if (!script_) return StepFrame();
  if (scriptExit_) return false;
  if (scriptWait_ > 0) {
    --scriptWait_;
    if (!StepFrame()) scriptWait_ = 0;  // the next step says where the script stopped
    return true;
  }
  const std::int64_t framesBefore = framesRun_;
  while (framesRun_ == framesBefore && scriptWait_ == 0) {
    if (scriptNext_ >= script_->lines.size()) {
      if (!stopped()) spdlog::info("script finished after {} frames", framesRun_);
      scriptExit_ = kExitOk;
      return false;
    }
    const ScriptLine& line = script_->lines[scriptNext_++];
    if (stopped()) {
      LogStop();
      spdlog::info("script stopped before line {}", line.line);
      scriptExit_ = kExitOk;
      return false;
    }
    spdlog::debug("script line {}: {}", line.line, Describe(line.command));
    // A wait is counted down a frame a step; Execute would play it all at once.
    std::optional<std::string> error;
    if (const auto* c = std::get_if<cmd::Frames>(&line.command)) {
      scriptWait_ = c->count;
    } else if (const auto* c = std::get_if<cmd::Seconds>(&line.command)) {
      const double frames = std::round(c->seconds / options_.dt);
      if (frames > 1e15)
        error = fmt::format("{} seconds is more than this run can play", c->seconds);
      else
        scriptWait_ = static_cast<std::int64_t>(frames);
    } else {
      error = Execute(line.command);
    }
    if (error) {
      err << scriptLabel_ << ":" << line.line << ": " << *error << "\n";
      FinishRun(err);
      scriptExit_ = kExitScriptError;
      return false;
    }
  }
  if (scriptWait_ > 0) return Step(err);
  return true;
}

int Runner::End(std::ostream& err) {
  if (scriptExit_ == kExitScriptError) return kExitScriptError;
  engine_->Prefs().Save();
  return FinishRun(err) ? kExitOk : kExitFailure;
}

namespace {

// A signal handler may portably write only a few types, this among them. The handler just stores
// the number, and the run acts on it at the next stop test.
volatile std::sig_atomic_t gSignalled = 0;

extern "C" void OnStopSignal(int signal) {
  gSignalled = signal;
}

// The reader of stdout has gone: a write to it failed, or (with nothing written yet) the pipe
// reports that nobody holds its other end.
bool StdoutClosed() {
  if (std::cout.fail()) return true;
#ifdef __EMSCRIPTEN__
  return false;  // the browser's console (or node's stdout) has no pipe to poll
#endif
  pollfd out{STDOUT_FILENO, 0, 0};
  return ::poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0;
}

}  // namespace

int RunMain(int argc, char** argv) {
  return RunMain(argc, argv, {});
}

int RunMain(int argc, char** argv, RunnerHooks hooks,
            const std::vector<OptionsExtension>& extensions) {
  int code = kExitOk;
  std::unique_ptr<Program> program = Program::Begin(argc, argv, std::move(hooks), extensions, code);
  if (!program) return code;
  while (program->Step()) {
  }
  return program->End();
}

Program::Program() = default;

Program::~Program() {
  // The runner goes before the window its backend draws into.
  runner_.reset();
  window_.reset();
}

std::unique_ptr<Program> Program::Begin(int argc, char** argv, RunnerHooks hooks,
                                        const std::vector<OptionsExtension>& extensions,
                                        int& exitCode) {
  // Left to their default actions these end the process on the spot, unsaved and without a
  // word: a write past `ulimit -f` is then refused like any other full disk, and a closed
  // stdout shows as a failed write to it.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<Program> p(new Program());
  try {
    RunOptions options;
    ParseOutcome parsed = ParseCommandLine(argc, argv, options, extensions);
    if (parsed.exitCode) {
      (*parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << std::flush;
      exitCode = *parsed.exitCode;
      return nullptr;
    }
    gp::InitLogging(spdlog::level::info);
    // Opened first and closed last: the engine's backend draws into it until the runner goes.
    if (!options.headless) p->window_ = GameWindow::Open(options);
    if (p->window_) p->window_->Hook(hooks);
    if (options.recordVideo && !p->window_) {
      std::cerr << "grapplore: --record needs the window; there is none in this run (headless, or "
                   "no display)\n";
      exitCode = kExitFailure;
      return nullptr;
    }
    const std::optional<std::filesystem::path> video = options.recordVideo;
    const double videoFps = 1.0 / options.dt;
    if (options.dataDir.empty())
      spdlog::error(
          "no home directory to keep data in; progress lasts this session only "
          "(use --data-dir)");
    spdlog::info("{} seed {} frame time {:.6f} s data {} assets {}", VersionText(), options.seed,
                 options.dt, options.dataDir.empty() ? "(memory)" : options.dataDir.string(),
                 options.assetsDir.string());

    if (options.replay) {
      auto read = ReadInputLog(*options.replay);
      if (auto* why = std::get_if<std::string>(&read)) {
        std::cerr << "grapplore: " << *why << "\n";
        exitCode = kExitFailure;
        return nullptr;
      }
      auto log = std::make_shared<InputLog>(std::move(std::get<InputLog>(read)));
      // Unless the command line says otherwise, the run takes the recording's own.
      if (!options.seedGiven) options.seed = log->seed;
      if (!options.dtGiven) options.dt = log->frameTime;
      if (auto why = CheckReplayable(*log, options.seed, options.dt)) {
        std::cerr << "grapplore: cannot replay " << options.replay->string() << ": " << *why
                  << "\n";
        exitCode = kExitFailure;
        return nullptr;
      }
      // The player's save is never touched by a replay: it starts from the recorded store.
      options.dataDir.clear();
      options.replayLog = std::move(log);
    }

    // A person at the window drives the run and ends it by closing the window.
    if (!p->window_ && !options.script && !options.frames && !options.replay &&
        !(hooks.playsItself && hooks.playsItself())) {
      std::cerr << "grapplore: nothing would drive this run, and it would never end: give "
                   "--autoplay, --script FILE or --frames N\n";
      exitCode = kExitNothingToRun;
      return nullptr;
    }
    gSignalled = 0;
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) std::signal(stop, OnStopSignal);
    auto outerStop = hooks.shouldStop;
    hooks.shouldStop = [outerStop] { return gSignalled != 0 || (outerStop && outerStop()); };
    // A reader that went away (`| head`): stdout's writes fail with EPIPE now that SIGPIPE is
    // ignored, and the run ends as if interrupted, after saving, saying nothing more.
    auto outerQuiet = hooks.stopQuietly;
    hooks.stopQuietly = [outerQuiet] { return StdoutClosed() || (outerQuiet && outerQuiet()); };

    p->runner_ = std::make_unique<Runner>(std::move(options), std::move(hooks));
    if (p->window_) p->window_->Attach(*p->runner_);
    if (video)
      if (auto why = p->window_->StartRecording(*video, videoFps)) {
        std::cerr << "grapplore: " << *why << "\n";
        exitCode = kExitFailure;
        return nullptr;
      }
    if (auto code = p->runner_->Begin(std::cerr)) {
      p->code_ = *code;
      p->done_ = true;
    }
    return p;
  } catch (const std::exception& e) {
    std::cerr << "grapplore: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "grapplore: unexpected failure\n";
  }
  exitCode = kExitFailure;
  return nullptr;
}

bool Program::Step() {
  if (done_) return false;
  try {
    if (runner_->Step(std::cerr)) return true;
  } catch (const std::exception& e) {
    std::cerr << "grapplore: " << e.what() << "\n";
    failed_ = true;
  } catch (...) {
    std::cerr << "grapplore: unexpected failure\n";
    failed_ = true;
  }
  done_ = true;
  return false;
}

int Program::End() {
  if (ended_) return code_;
  ended_ = true;
  if (!runner_) return code_ = kExitFailure;
  try {
    int code = failed_ ? kExitFailure : code_;
    if (!failed_ && code == kExitOk) code = runner_->End(std::cerr);
    const std::optional<gp::Store::Unsaved> lost = runner_->engine().Prefs().UnsavedChanges();
    runner_.reset();
    std::cout.flush();
    if (gSignalled != 0) code = kExitSignalBase + gSignalled;
    if (gSignalled == 0 && StdoutClosed()) code = kExitSignalBase + SIGPIPE;
    // The last line of the run: a tester must not take a run that lost its changes for a good
    // one.
    if (lost) {
      spdlog::error("{} change(s) of this run were not saved: {}", lost->changes, lost->reason);
      if (code == kExitOk) code = kExitFailure;
    }
    return code_ = code;
  } catch (const std::exception& e) {
    std::cerr << "grapplore: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "grapplore: unexpected failure\n";
  }
  return code_ = kExitFailure;
}

}  // namespace grapplore
