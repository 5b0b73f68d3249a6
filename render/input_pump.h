#pragma once
// SDL's events into the engine: keys by the engine's key names (the mouse and touch go through
// gp::PointerDevices, a numbered pointer per finger), typing into the focused text input.
#include <cstdint>
#include <optional>
#include <string_view>

namespace gp {
class Engine;
}

namespace render {

/// The engine's name for an SDL key code ("a", "escape", "left", ...), or empty when the engine
/// has no such key.
std::string_view EngineKeyName(std::int32_t sdlKeyCode);

}  // namespace render
