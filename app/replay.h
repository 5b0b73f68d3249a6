#pragma once
// Input logs: `--record-inputs FILE` writes every input a run receives, frame by frame, as text;
// `--replay FILE` feeds the same inputs to the same frames of a fresh run, which then reaches
// the same state hash. The log names the build, the seed and the frame time it needs.
//
//   grapplore input log 1
//   build grapplore 0.1.0 exe 5f0c2a9d01e3b7c4
//   seed 7
//   frame-time 0.016666666666666666
//   0 store-int ["Coin",500]          the store as the run found it
//   3 pointer ["down",960.0,540.0]    FRAME KIND ARGUMENTS: fed before that frame ran
//   3 network ["online"]
//   41 http [1,"Success",204,"",""]   a web response, handed over inside that frame
//   5400 end ["0123456789abcdef"]      the frames run and the final hash
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script.h"

namespace gp {
class Engine;
struct InputFeed;
struct HttpResponse;
}  // namespace gp

namespace grapplore {

/// This program's version and a hash of its executable: two builds that could play differently
/// never share it.
const std::string& BuildId();

struct InputEvent {
  std::int64_t frame = 0;
  std::string kind;
  nlohmann::json args = nlohmann::json::array();
};

struct InputLog {
  std::string build;
  std::uint64_t seed = 0;
  double frameTime = 0;
  std::vector<InputEvent> events;  // in the order they were fed, the store's first
  std::int64_t endFrame = 0;
  std::string endHash;
};

/// Reads a log; the message names the line when it is not one.
std::variant<InputLog, std::string> ReadInputLog(const std::filesystem::path& file);

/// Why `log` cannot be replayed by this build with this seed and frame time, if it cannot.
std::optional<std::string> CheckReplayable(const InputLog& log, std::uint64_t seed,
                                           double frameTime);

class InputRecorder {
 public:
  /// Opens `file` and writes the header and the store as it stands.
  InputRecorder(const std::filesystem::path& file, gp::Engine& engine, std::uint64_t seed,
                double frameTime);
  bool ok() const { return static_cast<bool>(out_); }

  void Record(std::int64_t frame, std::string_view kind, const nlohmann::json& args);
  void Feed(std::int64_t frame, const gp::InputFeed& feed);
  /// The script's commands that are not input devices (those arrive through Feed).
  void Command(std::int64_t frame, const grapplore::Command& command);
  /// A web response as the frame `frame` hands it to the game.
  void Response(std::int64_t frame, std::uint64_t request, const gp::HttpResponse& response);
  /// Before each frame: the network as the game will read it, logged when it changes.
  void PollNetwork(std::int64_t frame, gp::Engine& engine);
  void Finish(std::int64_t frames, const std::string& hash);

 private:
  std::ofstream out_;
  std::string lastNetwork_;
};

/// Feeds one recorded event to the engine; false when the kind is not one of the engine's own
/// (the program's events, such as a level chosen on the command line, go to its hook).
bool ApplyInputEvent(gp::Engine& engine, const InputEvent& event);

}  // namespace grapplore
