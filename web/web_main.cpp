// The game in a page: the program as on the desktop (its command line comes from the page's
// address, see pre.js), played a frame per due animation frame of the browser, with the save
// synced to IndexedDB after every frame that wrote to it.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include <spdlog/spdlog.h>

#include "app/dump.h"
#include "app/game.h"
#include "app/runner.h"
#include "app/state_hash.h"
#include "platform/engine/engine.h"
#include "web/frame_pacer.h"
#include "web/save_sync.h"

namespace {

constexpr const char* kDataDir = "/data";

std::unique_ptr<grapplore::GameProgram> gGame;
bool gRunning = false;
std::unique_ptr<web::FramePacer> gPacer;
web::SaveSync gSync;
// What the hooks answer once the run has ended and its engine is gone.
std::string gFinalHash, gFinalScene, gAnswer;
std::int64_t gFinalFrame = 0;

void StartSync() {
  EM_ASM({ Module.grapploreSyncSave(); });
}

void AfterFrame() {
  if (gSync.Changed(web::DirectorySignature(kDataDir))) StartSync();
}

void Finish() {
  gp::Engine& engine = gGame->runner().engine();
  gFinalHash = grapplore::HashText(grapplore::StateHash(engine));
  gFinalFrame = engine.Time().frameCount();
  gFinalScene = engine.activeSceneName();
  const int code = gGame->End();
  gRunning = false;
  emscripten_cancel_main_loop();
  AfterFrame();  // the run's last save
  std::fflush(stdout);
  std::printf("the run ended with exit code %d\n", code);
  std::fflush(stdout);
}

void Tick() {
  if (!gRunning) return;
  if (!gPacer->Due(emscripten_get_now() / 1000.0)) return;
  const bool more = gGame->Step();
  AfterFrame();
  if (!more) Finish();
}

}  // namespace

extern "C" {

/// The state hash of the run now (or at its end), as `--hash-every` prints it.
EMSCRIPTEN_KEEPALIVE const char* grapplore_hash() {
  gAnswer =
      gRunning ? grapplore::HashText(grapplore::StateHash(gGame->runner().engine())) : gFinalHash;
  return gAnswer.c_str();
}

/// The engine's frame count.
EMSCRIPTEN_KEEPALIVE double grapplore_frame() {
  return gRunning ? static_cast<double>(gGame->runner().engine().Time().frameCount())
                  : static_cast<double>(gFinalFrame);
}

/// The active scene's name.
EMSCRIPTEN_KEEPALIVE const char* grapplore_scene() {
  gAnswer = gRunning ? gGame->runner().engine().activeSceneName() : gFinalScene;
  return gAnswer.c_str();
}

/// The script command `dump`'s snapshot (JSON), empty once the run has ended.
EMSCRIPTEN_KEEPALIVE const char* grapplore_dump() {
  gAnswer = gRunning ? grapplore::Snapshot(gGame->runner().engine()).dump() : std::string();
  return gAnswer.c_str();
}

/// The page hides or goes away: the save goes to IndexedDB now, whatever the frames did.
EMSCRIPTEN_KEEPALIVE void grapplore_page_hidden() {
  if (gSync.Flush()) StartSync();
}

/// IndexedDB has taken the save (ok) or refused it.
EMSCRIPTEN_KEEPALIVE void grapplore_save_synced(int ok) {
  if (!ok) spdlog::warn("the save could not be written to the browser's storage; trying again");
  if (gSync.Done(ok != 0)) StartSync();
}

}  // extern "C"

int main(int argc, char** argv) {
  int code = 0;
  gGame = grapplore::GameProgram::Begin(argc, argv, code);
  if (!gGame) {
    std::printf("the run ended with exit code %d\n", code);
    return code;
  }
  gPacer = std::make_unique<web::FramePacer>(gGame->runner().options().dt);
  gRunning = true;
  // The state IndexedDB gave back before main is what the first report compares with.
  gSync.Changed(web::DirectorySignature(kDataDir));
  emscripten_set_main_loop(Tick, 0, 0);
  return 0;
}
