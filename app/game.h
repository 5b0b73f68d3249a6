#pragma once
#include <memory>

namespace grapplore {

class Runner;

/// The game's program: the runner with the game's scenes, `--level N` and `--autoplay`.
int GameMain(int argc, char** argv);

/// GameMain in steps, for a loop that is not ours (the browser's animation frames): GameMain is
/// Begin, Step until it answers false, then End.
class GameProgram {
 public:
  /// Null, with the exit code, when the run ends before its first frame.
  static std::unique_ptr<GameProgram> Begin(int argc, char** argv, int& exitCode);
  ~GameProgram();
  GameProgram(const GameProgram&) = delete;
  GameProgram& operator=(const GameProgram&) = delete;

  /// One step of the run; false once it is over.
  bool Step();
  /// Finishes the run (once; the runner is gone afterwards); the exit code.
  int End();
  /// The run's runner, until End.
  Runner& runner();

 private:
  struct State;
  GameProgram();
  std::unique_ptr<State> state_;
};

}  // namespace grapplore
