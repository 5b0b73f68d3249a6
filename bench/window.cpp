// The window's cost: a mid-fight frame of "GamePlay" drawn offscreen by Mesa at 1280x720 (the
// game's frame and the drawing), the same frame headless, and the start of a window to its first
// drawn frame, in this process and as a whole `grapplore` process. Every figure is wall-clock
// time, as a player sees it. Run pinned to two cores as the figure asks:
//   LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
//   taskset -c 2,3 build/bench/bench_window
// Counters: fps (frames drawn per wall-clock second); game_ms (the game's own work in a frame:
// the frame less the window's drawing and event pump) and game_cpu_ms (the same in this thread's
// CPU time, which leaves out the time Mesa's rasterizer threads take from it on shared cores);
// draw_ms (reading the world, GL calls and the swap); pump_ms; p50_ms, p99_ms and max_ms (the
// median, the 99th percentile and the slowest frame); cpu_ms (CPU of every thread of the process
// per frame); game_vs_headless, game_cpu_vs_headless and game_cpu_vs_cold (the window's game work
// over the headless frame's, hot and with its caches evicted, when they ran). The game's work
// is a few microseconds against milliseconds of drawing on the same cores, so its time in the
// window mostly tells how cold the caches were; bench/game_work.sh counts its instructions
// headless and in a window instead.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/window_front.h"
#include "platform/engine/engine.h"
#include "render/front_end.h"
#include "scenes/scenes.h"
#include "tests/support/match_scripts.h"

extern char** environ;

namespace grapplore {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double ProcessCpuSeconds() {
  return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}
double ThreadCpuSeconds() {
  return CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

struct Run {
  std::unique_ptr<GameWindow> window;
  std::unique_ptr<Runner> runner;

  explicit Run(bool withWindow, bool toTheFight = true) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RunOptions options;
    options.headless = !withWindow;
    RunnerHooks hooks;
    hooks.registerScenes = [](gp::Engine& e) { RegisterScenes(e); };
    if (withWindow) {
      window = GameWindow::Open(options);
      if (window) window->Hook(hooks);
    }
    runner = std::make_unique<Runner>(options, std::move(hooks));
    if (window) window->Attach(*runner);
    runner->Start();
    if (toTheFight)
      runner->RunScript(ParseScript(std::string(test::kLevelOneSetup) + test::kReachTheRing));
  }
  ~Run() {
    runner.reset();
    window.reset();
  }
};

// The headless frames of this process's run, which the window's game work is held against.
double gHeadlessGameSeconds = 0, gHeadlessGameCpuSeconds = 0, gColdGameCpuSeconds = 0;

// A frame of drawing passes some megabytes (the rasterizer's colour and depth tiles, the vertex
// buffers) through the caches of the cores the game shares; this does the same between headless
// frames, so the game's work can be told from the cost of finding its data evicted.
void EvictCaches() {
  static std::vector<std::uint64_t> junk((8u << 20) / sizeof(std::uint64_t));
  for (std::uint64_t& w : junk) ++w;
  benchmark::DoNotOptimize(junk.data());
}

enum class Mode { kHeadless, kHeadlessColdCache, kWindow };

// The match goes on frame by frame; every 600 frames a fresh match, so the fight stays a fight.
void Frames(benchmark::State& state, Mode mode) {
  const bool withWindow = mode == Mode::kWindow;
  auto run = std::make_unique<Run>(withWindow);
  if (withWindow && !run->window) {
    state.SkipWithError("no offscreen OpenGL 3.3");
    return;
  }
  int frames = 0;
  std::vector<double> frameTimes;
  double wall = 0, draw = 0, pump = 0, cpu = 0, threadCpu = 0, windowCpu = 0, triangles = 0;
  for (auto _ : state) {
    if (++frames % 600 == 0) {
      state.PauseTiming();
      run = std::make_unique<Run>(withWindow);
      state.ResumeTiming();
    }
    if (mode == Mode::kHeadlessColdCache) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    const double cpuBefore = ProcessCpuSeconds(), threadBefore = ThreadCpuSeconds();
    const auto start = Clock::now();
    run->runner->StepFrame();
    const double frame = Since(start);
    state.SetIterationTime(frame);
    frameTimes.push_back(frame);
    wall += frame;
    cpu += ProcessCpuSeconds() - cpuBefore;
    threadCpu += ThreadCpuSeconds() - threadBefore;
    if (run->window) {
      draw += run->window->frontEnd().times().totalSeconds;
      pump += run->window->frontEnd().times().pumpSeconds;
      triangles += static_cast<double>(run->window->frontEnd().times().worldTriangles);
      windowCpu += run->window->frontEnd().times().drawCpuSeconds +
                   run->window->frontEnd().times().pumpCpuSeconds;
    }
  }
  const double n = static_cast<double>(state.iterations());
  const double game = (wall - draw - pump) / n, gameCpu = (threadCpu - windowCpu) / n;
  state.counters["fps"] = n / wall;
  if (!frameTimes.empty()) {
    // A player feels the slow frames the average hides.
    std::sort(frameTimes.begin(), frameTimes.end());
    const auto at = [&](double q) {
      return frameTimes[static_cast<std::size_t>(q * static_cast<double>(frameTimes.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.5) * 1000.0;
    state.counters["p99_ms"] = at(0.99) * 1000.0;
    state.counters["max_ms"] = frameTimes.back() * 1000.0;
  }
  state.counters["game_ms"] = game * 1000.0;
  state.counters["game_cpu_ms"] = gameCpu * 1000.0;
  state.counters["cpu_ms"] = cpu * 1000.0 / n;
  if (withWindow) {
    state.counters["draw_ms"] = draw * 1000.0 / n;
    state.counters["pump_ms"] = pump * 1000.0 / n;
    state.counters["triangles"] = triangles / n;
    if (gHeadlessGameSeconds > 0) {
      state.counters["game_vs_headless"] = game / gHeadlessGameSeconds;
      state.counters["game_cpu_vs_headless"] = gameCpu / gHeadlessGameCpuSeconds;
    }
    if (gColdGameCpuSeconds > 0) state.counters["game_cpu_vs_cold"] = gameCpu / gColdGameCpuSeconds;
  } else if (mode == Mode::kHeadless) {
    gHeadlessGameSeconds = game;
    gHeadlessGameCpuSeconds = gameCpu;
  } else {
    gColdGameCpuSeconds = gameCpu;
  }
}

void BM_MidFightFrameHeadless(benchmark::State& state) {
  Frames(state, Mode::kHeadless);
}
void BM_MidFightFrameHeadlessColdCache(benchmark::State& state) {
  Frames(state, Mode::kHeadlessColdCache);
}
void BM_MidFightFrameInTheWindow(benchmark::State& state) {
  Frames(state, Mode::kWindow);
}
BENCHMARK(BM_MidFightFrameHeadless)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidFightFrameHeadlessColdCache)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidFightFrameInTheWindow)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// From nothing to the first frame of the first scene drawn in the window: SDL, the GL context,
// the font atlas, the shaders, the scenes registered and the splash's first frame.
void BM_WindowStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Run run(true, false);
    benchmark::DoNotOptimize(run.window.get());
    state.PauseTiming();
    run.runner.reset();
    run.window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same as a player starts it: from posix_spawn of `grapplore` to the log line the window
// writes once its first frame is on screen (exit_ms: to the end of the one-frame run).
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("bench-window-" + std::to_string(getpid()));
  std::filesystem::create_directories(data);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const std::string program = GRAPPLORE_PROGRAM, dataDir = data.string();
  std::vector<std::string> args = {program,    "--frames",   "1",    "--window",
                                   "1280x720", "--data-dir", dataDir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  double exitSeconds = 0;
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      state.SkipWithError("cannot start grapplore");
      break;
    }
    std::string seen;
    double firstFrame = 0;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
      seen.append(buffer, static_cast<std::size_t>(got));
      if (firstFrame == 0 && seen.find("first frame drawn") != std::string::npos)
        firstFrame = Since(start);
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    exitSeconds += Since(start);
    if (firstFrame == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError(("no frame was drawn: " + seen).c_str());
      break;
    }
    state.SetIterationTime(firstFrame);
  }
  state.counters["exit_ms"] = exitSeconds * 1000.0 / static_cast<double>(state.iterations());
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_ProcessStartToFirstFrame)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grapplore
