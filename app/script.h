#pragma once
// The automation script: one command a line, parsed in full before anything runs so that a typo
// on line 40 does not cost a half-played match first.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/reflect.h"
#include "platform/input/input.h"
#include "platform/services/ads.h"
#include "platform/services/network.h"

namespace grapplore {

namespace cmd {
struct Scene {
  std::string name;
  bool operator==(const Scene&) const = default;
};
struct Frames {
  std::int64_t count = 0;
  bool operator==(const Frames&) const = default;
};
struct Seconds {
  double seconds = 0;
  bool operator==(const Seconds&) const = default;
};
/// Plays on until a file appears: a person or program outside the game says it has acted.
struct Await {
  std::string path;
  double seconds = 60;  // of the wall clock, then the script fails
  bool operator==(const Await&) const = default;
};
struct StoreSetInt {
  std::string key;
  int value = 0;
  bool operator==(const StoreSetInt&) const = default;
};
struct StoreSetString {
  std::string key;
  std::string value;
  bool operator==(const StoreSetString&) const = default;
};
struct StoreDelete {
  std::string key;
  bool operator==(const StoreDelete&) const = default;
};
struct Call {
  std::string object;
  std::string method;
  gp::Arg arg;  // monostate when the line gives none
  bool operator==(const Call&) const = default;
};
struct Click {
  std::string object;
  bool operator==(const Click&) const = default;
};
struct Pointer {
  gp::PointerPhase phase = gp::PointerPhase::Down;
  std::variant<gp::Vec2, std::string> target;  // canvas position or object
  int id = 0;                                  // the finger
  bool operator==(const Pointer&) const = default;
};
struct Key {
  bool down = false;
  std::string name;  // lower case
  bool operator==(const Key&) const = default;
};
struct Axis {
  std::string name;
  float value = 0;
  bool operator==(const Axis&) const = default;
};
struct Network {
  gp::NetworkReachability reachability = gp::NetworkReachability::Online;
  bool operator==(const Network&) const = default;
};
struct Ads {
  gp::AdAnswer answer = gp::AdAnswer::Fill;
  std::optional<gp::AdFormat> format;  // every format when empty
  bool operator==(const Ads&) const = default;
};
struct App {
  bool paused = false;
  bool operator==(const App&) const = default;
};
struct Dump {
  std::optional<std::string> path;  // stdout when empty
  bool operator==(const Dump&) const = default;
};
struct Screenshot {
  std::string path;
  bool operator==(const Screenshot&) const = default;
};
}  // namespace cmd

using Command =
    std::variant<cmd::Scene, cmd::Frames, cmd::Seconds, cmd::Await, cmd::StoreSetInt,
                 cmd::StoreSetString, cmd::StoreDelete, cmd::Call, cmd::Click, cmd::Pointer,
                 cmd::Key, cmd::Axis, cmd::Network, cmd::Ads, cmd::App, cmd::Dump, cmd::Screenshot>;

struct ScriptLine {
  int line = 0;  // 1-based
  Command command;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

/// A parsed script, or the first error in it.
struct ParsedScript {
  std::vector<ScriptLine> lines;
  std::optional<ScriptError> error;
  bool ok() const { return !error.has_value(); }
};

/// One word of a line; `quoted` tells "42" from 42 and "true" from true.
struct Token {
  std::string text;
  bool quoted = false;

  bool operator==(const Token&) const = default;
};

/// Splits a line into words. A `#` outside quotes starts a comment; quoted words may hold
/// spaces and the escapes \" and \\. Returns the error text for a malformed line.
std::variant<std::vector<Token>, std::string> Tokenize(std::string_view line);

/// Parses one line's words into a command (the words must not be empty).
std::variant<Command, std::string> ParseCommand(const std::vector<Token>& words);

ParsedScript ParseScript(std::string_view text);

/// The script's line as it would be written, for logs and test messages.
std::string Describe(const Command& command);

}  // namespace grapplore
