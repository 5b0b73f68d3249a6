#include "app/game.h"

#include <cstdio>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "app/autopilot.h"
#include "app/runner.h"
#include "app/transcript.h"
#include "moves/combo_manager.h"
#include "platform/engine/engine.h"
#include "platform/services/analytics.h"
#include "progress/keys.h"
#include "scenes/scenes.h"

namespace grapplore {
namespace {

// A match that never ends is a bug worth a line, not a hang.
constexpr double kMatchGiveUpSeconds = 600.0;
constexpr double kAfterKnockOutSeconds = 10.0;

struct GameOptions {
  bool autoplay = false;
  int level = 0;  // 1-based; 0 = the game's own start
};

/// What the level select writes before it loads the match.
void ChooseLevel(gp::Engine& engine, int level) {
  gp::Store& s = engine.Prefs();
  keys::Mode.Set(s, values::ModeEasy);
  keys::E_LevelNumber.Set(s, level - 1);
  keys::GamePlay.Set(s, values::SinglePlayer);
  keys::tovik.Set(s, 0);
  engine.LoadScene(std::string(scene_names::GamePlay));
}

class MatchWatch {
 public:
  MatchWatch(GameOptions options, std::uint64_t seed) : options_(options), autopilot_(seed) {}

  void RegisterScenes(gp::Engine& engine) {
    grapplore::RegisterScenes(engine);
    if (options_.autoplay) transcript_ = std::make_unique<Transcript>(engine);
  }

  void BeforeFrame(Runner& runner) {
    gp::Engine& engine = runner.engine();
    if (!sinkInstalled_) {
      // Analytics records go beside the save data; an in-memory run keeps them in memory.
      sinkInstalled_ = true;
      if (!runner.options().dataDir.empty())
        engine.GetSystem<gp::Analytics>().SetSink(std::make_unique<gp::JsonLinesAnalyticsSink>(
            runner.options().dataDir / gp::JsonLinesAnalyticsSink::kFileName));
    }
    if (options_.level > 0 && !levelChosen_) {
      levelChosen_ = true;
      ChooseLevel(engine, options_.level);
      return;
    }
    if (engine.activeSceneName() != scene_names::GamePlay) return;
    if (engine.sceneLoadCount() != sceneLoads_) {
      sceneLoads_ = engine.sceneLoadCount();
      matchStart_ = engine.Time().time();
      knockOutAt_.reset();
    }
    if (!options_.autoplay) return;
    autopilot_.BeforeFrame(engine);

    const double now = engine.Time().time();
    ComboManager* combos = ComboManager::cm_Instance.Get();
    if (!knockOutAt_ && combos && !combos->winnerPerson.empty()) {
      knockOutAt_ = now;
      winner_ = combos->winnerPerson;
    }
    if (knockOutAt_ && now - *knockOutAt_ >= kAfterKnockOutSeconds) {
      Finish(engine, fmt::format("winner {}", winner_), *knockOutAt_ - matchStart_);
    } else if (!knockOutAt_ && now - matchStart_ > kMatchGiveUpSeconds) {
      Finish(engine, "no knock-out", now - matchStart_);
    }
  }

 private:
  void Finish(gp::Engine& engine, const std::string& outcome, double seconds) {
    if (engine.quitRequested()) return;
    const int level = keys::E_LevelNumber.Get(engine.Prefs()) + 1;
    std::fflush(stdout);
    std::printf("result: %s, level %d, %.1f s\n", outcome.c_str(), level, seconds);
    std::fflush(stdout);
    engine.Quit();
  }

  GameOptions options_;
  Autopilot autopilot_;
  std::unique_ptr<Transcript> transcript_;
  bool levelChosen_ = false;
  bool sinkInstalled_ = false;
  std::uint64_t sceneLoads_ = ~0ull;
  double matchStart_ = 0;
  std::optional<double> knockOutAt_;
  std::string winner_;
};

}  // namespace

int GameMain(int argc, char** argv) {
  GameOptions options;
  std::vector<OptionsExtension> extensions = {[&options](CLI::App& app) {
    app.add_flag("--autoplay", options.autoplay,
                 "play the player's side through the touch controls, printing a transcript");
    app.add_option("--level", options.level, "play ladder level N (1 to 25) at once")
        ->check(CLI::Range(1, 25));
  }};
  std::unique_ptr<MatchWatch> watch;
  RunnerHooks hooks;
  hooks.registerScenes = [&](gp::Engine& engine) {
    watch = std::make_unique<MatchWatch>(options, engine.Random().seed());
    watch->RegisterScenes(engine);
  };
  hooks.beforeFrame = [&](Runner& runner) {
    if (watch) watch->BeforeFrame(runner);
  };
  const int code = RunMain(argc, argv, std::move(hooks), extensions);
  watch.reset();
  return code;
}

}  // namespace grapplore
