/*
 * Ties the command line, the runner and the autopilot into a playable program. GameMain calls
 * Begin, then Step until it returns false, then End, whose value is the exit code. Begin adds the
 * game's own options and installs hooks; these create a MatchWatch and call it before each frame.
 * The watch starts a chosen level, follows each match to its result, prints a line for it and
 * quits after the requested number.
 */
#include "app/game.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "app/autopilot.h"
#include "app/result_line.h"
#include "app/runner.h"
#include "app/transcript.h"
#include "common/keys.h"
#include "moves/combo_state.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/analytics.h"
#include "progress/level_choice.h"
#include "progress/ui_state.h"
#include "scenes/scenes.h"

namespace grapplore {
namespace {

// A match that never ends is a bug worth a line, not a hang.
constexpr double kMatchGiveUpSeconds = 600.0;
// Game seconds after the knock-out, used only where no UIState exists to show a win or fail panel.
constexpr double kAfterKnockOutSeconds = 10.0;
// Real seconds a claimed win may take to hand over to the next scene.
constexpr double kClaimGiveUpSeconds = 30.0;

// The option parser writes into this through references, so it must outlive parsing. MatchWatch
// works on a copy, taken when the registerScenes hook runs.
struct GameOptions {
  bool autoplay = false;
  int level = 0;    // 1-based; 0 = the game's own start
  int matches = 1;  // with autoplay: matches to play in a row
  AutopilotSettings pilot{};
};

/// What the level select does with a chosen level; the match scene's objective panel draws the
/// tag-team partner.
void ChooseLevel(gp::Engine& engine, int level) {
  gp::Store& s = engine.Prefs();
  // Players count levels from 1 and the store from 0, so level 5 is written as 4. The choice is
  // stored before the load is requested, so that the new scene finds it.
  WriteLevelChoice(s, level - 1, keys::S_Player.Get(s));
  engine.LoadScene(scene_names::GamePlay);
}

// Follows one match at a time. A result starts in current_ when a winner is first seen; a loss is
// reported from there, while a claimed win is copied to pending_ and waits for the next scene so
// that the coins paid can be included.
class MatchWatch {
 public:
  MatchWatch(GameOptions options, std::uint64_t seed)
      : options_(options), autopilot_(seed, options.pilot) {}

  void RegisterScenes(gp::Engine& engine) {
    grapplore::RegisterScenes(engine);
    if (options_.autoplay) transcript_ = std::make_unique<Transcript>(engine);
  }

  // The order matters: one-time setup first, then the level choice, then any win still waiting,
  // then the current match, and the autopilot last, so that it acts on up-to-date counts.
  void BeforeFrame(Runner& runner) {
    gp::Engine& engine = runner.engine();
    if (!sinkInstalled_) {
      // Analytics records go beside the save data; an in-memory run keeps them in memory.
      sinkInstalled_ = true;
      if (!runner.options().dataDir.empty())
        engine.GetSystem<gp::Analytics>().SetSink(std::make_unique<gp::JsonLinesAnalyticsSink>(
            runner.options().dataDir / gp::JsonLinesAnalyticsSink::kFileName));
    }
    // Done once. The event is recorded because a replay has no --level option to start from; the
    // replayEvent hook turns it back into the same call. Returning here keeps the autopilot from
    // acting on the scene about to be left.
    if (options_.level > 0 && !levelChosen_) {
      levelChosen_ = true;
      if (InputRecorder* log = runner.recorder())
        log->Record(runner.nextFrame(), "level", {options_.level});
      ChooseLevel(engine, options_.level);
      return;
    }
    if (!options_.autoplay) return;
    // The flag keeps the message to one printing, and End reads it later to turn a normal exit
    // code into a failure.
    if (autopilot_.gaveUpOffline() && !heldOffline_) {
      heldOffline_ = true;
      std::fflush(stdout);
      std::fprintf(stderr,
                   "grapplore: the game is held offline: neither connectivity probe answered "
                   "through every retry; point the probes at a reachable server with "
                   "--settings FILE (connectivity.probeUrlPrimary, probeUrlFallback)\n");
      engine.Quit();
      return;
    }
    // The coins are counted in before the next scene loads; that scene's panels start at 0.
    if (pending_ && engine.sceneLoadCount() == pending_->loads)
      if (const UIState* ui = UIState::Current()) pending_->paid = ui->coinsPaid();
    // A claimed win is handled once the next scene has loaded.
    if (pending_ && engine.sceneLoadCount() != pending_->loads) {
      Report(engine, *pending_);
      pending_.reset();
    }
    // Compared on unscaled time because giveUpAt was set from it. The match still counts, with the
    // last payment seen.
    if (pending_ && engine.Time().unscaledTime() > pending_->giveUpAt) {
      spdlog::warn("the claimed win led to no scene; ending the match here");
      Report(engine, *pending_);
      pending_.reset();
    }
    // Either report above may have been the last and asked to quit; stopping here keeps a new
    // match from being watched or played.
    if (engine.quitRequested()) return;
    if (engine.activeSceneName() == scene_names::GamePlay) WatchMatch(engine);
    // With three matches asked for and two done, a loss may still lead to a restart.
    autopilot_.SetRestartAfterLoss(matchesDone_ < options_.matches);
    autopilot_.BeforeFrame(engine);
  }

 private:
  // The first three fields are fixed at the knock-out. The rest matter only for a claimed win: the
  // scene count at the claim, the time limit and the coins paid.
  struct Result {
    std::string winner;
    int levelIndex = 0;
    double seconds = 0;
    std::int64_t paid = 0;
    std::uint64_t loads = 0;
    double giveUpAt = 0;
  };

  void WatchMatch(gp::Engine& engine) {
    const double now = engine.Time().time();
    // A changed load count marks a new match, even when the same scene is loaded again. The field
    // starts at the largest value, so the first call takes this path too.
    if (engine.sceneLoadCount() != sceneLoads_) {
      sceneLoads_ = engine.sceneLoadCount();
      matchStart_ = now;
      current_.reset();
      handled_ = false;
    }
    if (handled_) return;
    ComboState* combos = ComboState::Current();
    // Taken only once per match, so the seconds run to the knock-out and not to the later claim or
    // panel.
    if (!current_ && combos && !combos->winnerPerson.empty()) {
      current_ =
          Result{combos->winnerPerson, keys::E_LevelNumber.Get(engine.Prefs()), now - matchStart_};
    }
    if (!current_) {
      if (now - matchStart_ > kMatchGiveUpSeconds) {
        handled_ = true;
        Report(engine, Result{"nobody (no knock-out)", keys::E_LevelNumber.Get(engine.Prefs()),
                              now - matchStart_});
      }
      return;
    }
    UIState* ui = UIState::Current();
    // A win counts as claimed when its panel is up but the claim button is no longer active; until
    // then nothing is reported.
    if (current_->winner == "Player") {
      // Handled when the claim's count-down hands over to the next scene.
      if (ui && ui->winPanel && ui->winPanel->activeInHierarchy() && ui->claim_button &&
          !ui->claim_button->activeInHierarchy()) {
        handled_ = true;
        current_->loads = engine.sceneLoadCount();
        current_->giveUpAt = engine.Time().unscaledTime() + kClaimGiveUpSeconds;
        // A copy, because current_ is cleared when the next match scene loads while this one must
        // last until it is reported.
        pending_ = current_;
      }
    } else if (ui && ui->failPanel && ui->failPanel->activeInHierarchy()) {
      handled_ = true;
      Report(engine, *current_);
    }
    // Time since the knock-out: with a start at 100 and a winner after 60 seconds, this applies
    // once the clock passes 170.
    if (!handled_ && !ui && now - matchStart_ - current_->seconds > kAfterKnockOutSeconds) {
      handled_ = true;  // a match scene without its panels: the knock-out is the result
      Report(engine, *current_);
    }
  }

  // Called once for each finished match. It reads the coin total from the store at that moment,
  // flushes so that a reader gets the line at once, and quits when the count reaches the number of
  // matches.
  void Report(gp::Engine& engine, const Result& r) {
    const std::string line =
        ResultLine(r.winner, r.levelIndex, r.seconds, r.paid, keys::Coin.Get(engine.Prefs()));
    std::fflush(stdout);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (++matchesDone_ >= options_.matches) engine.Quit();
  }

  GameOptions options_;
  Autopilot autopilot_;
  std::unique_ptr<Transcript> transcript_;
  bool levelChosen_ = false;
  bool sinkInstalled_ = false;
  std::uint64_t sceneLoads_ = ~0ull;
  double matchStart_ = 0;
  std::optional<Result> current_;
  std::optional<Result> pending_;
  bool handled_ = false;
  int matchesDone_ = 0;
  bool heldOffline_ = false;

 public:
  bool heldOffline() const { return heldOffline_; }
};

}  // namespace

// Kept on the heap because the hooks hold references to it, which must stay valid after Begin
// returns.
struct GameProgram::State {
  GameOptions options;
  std::unique_ptr<MatchWatch> watch;
  std::unique_ptr<Program> program;
};

GameProgram::GameProgram() : state_(std::make_unique<State>()) {}
// Defined here, where State is a complete type, as destroying a unique_ptr to it requires.
GameProgram::~GameProgram() = default;

std::unique_ptr<GameProgram> GameProgram::Begin(int argc, char** argv, int& exitCode) {
  std::unique_ptr<GameProgram> game(new GameProgram());
  State& state = *game->state_;
  GameOptions& options = state.options;
  std::vector<OptionsExtension> extensions = {[&options](CLI::App& app) {
    CLI::Option* autoplay =
        app.add_flag("--autoplay", options.autoplay,
                     "play the player's side through the touch controls, printing a transcript");
    app.add_option("--level", options.level, "play ladder level N (1 to 25) at once")
        ->type_name("N")
        ->check(WholeNumberIn(1, values::LadderLevels));
    app.add_option("--matches", options.matches, "with --autoplay: play N matches in a row")
        ->type_name("N")
        ->check(WholeNumberIn(1, 1000))
        ->needs(autoplay);
    // Words become numbers before they are stored: dance 0, car 1, run 2 and each -1.
    app.add_option("--entrance", options.pilot.preFight.style,
                   "with --autoplay: the entrance style to pick")
        ->transform(CLI::CheckedTransformer(
            std::map<std::string, int>{{"dance", 0}, {"car", 1}, {"run", 2}, {"each", -1}}))
        ->default_str("dance");
    app.add_option("--skip-entrance", options.pilot.preFight.skipAfterSeconds,
                   "with --autoplay: skip the entrance S seconds after it starts (default: watch)")
        ->check(CLI::Range(0.0, 600.0));
    // A replay plays the recorded inputs alone.
    if (CLI::Option* replay = app.get_option_no_throw("--replay"))
      for (const char* name :
           {"--autoplay", "--level", "--matches", "--entrance", "--skip-entrance"})
        app.get_option(name)->excludes(replay);
  }};
  RunnerHooks hooks;
  hooks.registerScenes = [&state](gp::Engine& engine) {
    // The autopilot takes the engine's own seed, so its choices follow from the seed of the run.
    state.watch = std::make_unique<MatchWatch>(state.options, engine.Random().seed());
    state.watch->RegisterScenes(engine);
  };
  hooks.beforeFrame = [&state](Runner& runner) {
    if (state.watch) state.watch->BeforeFrame(runner);
  };
  hooks.playsItself = [&options] { return options.autoplay; };
  // Returns true only for a well-formed level event, with one whole number from 1 to 25; false
  // tells the caller that it was not handled here.
  hooks.replayEvent = [](Runner& runner, const InputEvent& e) {
    if (e.kind != "level" || e.args.size() != 1 || !e.args[0].is_number_integer()) return false;
    const int level = e.args[0].get<int>();
    if (level < 1 || level > 25) return false;
    ChooseLevel(runner.engine(), level);
    return true;
  };
  // When this gives no program, exitCode is what the caller has to return.
  state.program = Program::Begin(argc, argv, std::move(hooks), extensions, exitCode);
  if (!state.program) return nullptr;
  return game;
}

bool GameProgram::Step() {
  return state_->program->Step();
}

int GameProgram::End() {
  int code = state_->program->End();
  // An autopilot run that could never get past the no-internet panel did not do its job.
  if (code == kExitOk && state_->watch && state_->watch->heldOffline()) code = kExitFailure;
  // Dropped while the program still exists. Left to State's destructor, the program would go
  // first, being declared last, and the watch's transcript was built on the engine.
  state_->watch.reset();
  return code;
}

Runner& GameProgram::runner() {
  return state_->program->runner();
}

int GameMain(int argc, char** argv) {
  int code = kExitOk;
  std::unique_ptr<GameProgram> game = GameProgram::Begin(argc, argv, code);
  if (!game) return code;
  while (game->Step()) {
  }
  return game->End();
}

}  // namespace grapplore
