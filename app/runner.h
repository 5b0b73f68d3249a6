#pragma once
// The headless game: the engine on a virtual clock, the store, the scenes, and the automation
// script driven through them. `grapplore` is a thin command line around it; tests and the
// autopilot drive it in-process.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/replay.h"
#include "app/script.h"

namespace gp {
class Engine;
class GameObject;
}  // namespace gp

namespace grapplore {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitScriptError = 2;
/// A run that nothing would drive: it would spin without end.
inline constexpr int kExitNothingToRun = 2;
/// The shell's code for a run ended by a signal: 128 + its number (SIGINT 130, SIGTERM 143).
inline constexpr int kExitSignalBase = 128;

class Runner;

/// What a window offers a script: a picture of the next frame it draws.
class FrameCapture {
 public:
  virtual ~FrameCapture() = default;
  /// The next frame drawn is written to `file` as a PNG.
  virtual void RequestScreenshot(const std::filesystem::path& file) = 0;
  /// After that frame: the error when the picture was not written.
  virtual std::optional<std::string> TakeScreenshotResult() = 0;
};

struct RunnerHooks {
  /// Registers the game's scenes; build index 0 is loaded at start.
  std::function<void(gp::Engine&)> registerScenes;
  /// Runs before every frame the runner steps: where an autopilot feeds its input.
  std::function<void(Runner&)> beforeFrame;
  /// Asked before every frame; true ends the run as if the game had quit (signals).
  std::function<bool()> shouldStop;
  /// Asked with shouldStop: true ends the run the same way, but without the "interrupted" line
  /// (nobody reads stdout any more).
  std::function<bool()> stopQuietly;
  /// True when something of the game's own plays the run (the autopilot): without it, a run with
  /// no script and no frame limit is refused, since nothing would ever end it.
  std::function<bool()> playsItself;
  /// A replayed event the engine does not know (the program's own, such as a level chosen on
  /// the command line); true when it was applied.
  std::function<bool(Runner&, const InputEvent&)> replayEvent;
  /// The window's screenshots; null headless, where `screenshot` is an error.
  FrameCapture* capture = nullptr;
};

enum class StopReason { None, FrameLimit, Quit, Interrupted };

class Runner {
 public:
  /// Builds the engine (seeded), opens the store (<dataDir>/prefs.db, or memory when
  /// `options.dataDir` is empty), points the engine's AssetRoot at `options.assetsDir` and sets up
  /// the render system on its null backend.
  explicit Runner(RunOptions options, RunnerHooks hooks = {});
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  gp::Engine& engine() { return *engine_; }
  const RunOptions& options() const { return options_; }

  /// Registers the scenes and, when build index 0 exists, loads it and runs until its first
  /// frame has run. Runs once; later calls do nothing.
  void Start();

  /// One frame of `options().dt`; false, and no frame, once the run has stopped.
  bool StepFrame();
  /// Up to `n` frames; false when the run stopped before all of them ran.
  bool StepFrames(std::int64_t n);
  bool stopped() const { return stopReason() != StopReason::None; }
  StopReason stopReason() const;
  std::int64_t framesRun() const { return framesRun_; }

  /// Runs one script command; the message when it fails.
  std::optional<std::string> Execute(const Command& command);
  /// Runs the lines in order until the end, an error or the run stopping.
  std::optional<ScriptError> RunScript(const ParsedScript& script);

  /// Where `dump` without a path writes (stdout unless changed).
  void SetOutput(std::ostream& out) { out_ = &out; }

  /// What the program does: reads and checks the script, starts, then plays the script or runs
  /// until the game quits or the frame limit. Returns the exit code; errors go to `err`.
  /// Run() is Begin, Step until it answers false, then End.
  int Run(std::ostream& err);

  // ---- Run() in steps, for a loop that is not ours (the browser's animation frames)
  /// Reads and checks the script, then starts; the exit code when the run ends before its first
  /// step (an unreadable or malformed script).
  std::optional<int> Begin(std::ostream& err);
  /// Plays at most one frame: a script's `frames` and `seconds` wait a frame a step, its other
  /// lines run whole (a `click` or a `scene` plays its two frames in one step), and lines that
  /// play no frame run on into the next line. False once the run is over.
  bool Step(std::ostream& err);
  /// Saves and reports the final hash; the exit code.
  int End(std::ostream& err);

  /// The input log being written (--record-inputs), or null.
  InputRecorder* recorder() { return recorder_.get(); }
  /// The frame the input fed now is seen by.
  std::int64_t nextFrame() const;

  /// Resolves OBJECT of a script line: an active object's path, or its name when unique.
  gp::GameObject* FindObject(const std::string& pathOrName, std::string& error) const;

 private:
  std::optional<std::string> LoadSceneAndRunFirstFrame(const std::string& name);
  void LogStop();
  void ReplayUpTo(std::int64_t frame);
  /// The final hash line, the log's end line, and the replay's verdict (false: diverged).
  bool FinishRun(std::ostream& err);

  RunOptions options_;
  RunnerHooks hooks_;
  // The script being played by Step: the next line, the frames its wait still holds, and the
  // exit code it ended with.
  std::optional<ParsedScript> script_;
  std::string scriptLabel_;
  std::size_t scriptNext_ = 0;
  std::int64_t scriptWait_ = 0;
  std::optional<int> scriptExit_;
  std::unique_ptr<gp::Engine> engine_;
  std::ostream* out_;
  std::int64_t framesRun_ = 0;
  bool started_ = false;
  bool interrupted_ = false;
  bool quietStop_ = false;
  bool stopLogged_ = false;
  std::unique_ptr<InputRecorder> recorder_;
  std::size_t replayNext_ = 0;
};

/// The program: parses the command line, sets up the log, runs. `registerScenes` is how the
/// game's scenes reach the program (none yet).
int RunMain(int argc, char** argv);
int RunMain(int argc, char** argv, RunnerHooks hooks,
            const std::vector<OptionsExtension>& extensions = {});

class GameWindow;

/// RunMain in steps, for a loop that is not ours (the browser's animation frames): RunMain is
/// Begin, Step until it answers false, then End.
class Program {
 public:
  /// Parses the command line and sets up the window and the runner; null, with the exit code,
  /// when the run ends before its first frame (help, a bad option, nothing to drive it).
  static std::unique_ptr<Program> Begin(int argc, char** argv, RunnerHooks hooks,
                                        const std::vector<OptionsExtension>& extensions,
                                        int& exitCode);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /// One step of the runner (see Runner::Step); false once the run is over.
  bool Step();
  /// Saves, closes the runner and says what could not be saved; the exit code. Once.
  int End();
  Runner& runner() { return *runner_; }
  bool ended() const { return ended_; }

 private:
  Program();
  std::unique_ptr<GameWindow> window_;
  std::unique_ptr<Runner> runner_;
  int code_ = kExitOk;
  bool done_ = false, failed_ = false, ended_ = false;
};

}  // namespace grapplore
