#pragma once

namespace grapplore {

/// The game's program: the runner with the game's scenes, `--level N` and `--autoplay`.
int GameMain(int argc, char** argv);

}  // namespace grapplore
