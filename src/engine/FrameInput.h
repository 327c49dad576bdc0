// Everything a player (or a script, a bot, a recording) does in one frame,
// as the world takes it: World::SetFrameInput is the only way input enters
// the world, whatever its source.
//
// Positions are screen pixels, origin bottom-left. The parts are applied in
// a fixed order: clicks by path, then pointer events (UI handlers run inside
// the call), then the tap, keys, typed text and the window focus.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace tp {

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  Vector2 position;
  bool operator==(const PointerEvent&) const = default;
};

struct FrameInput {
  // The game's pointer press without a UI event (Space, a second finger, a
  // bot's tap). A pointer Down event is a tap too, as on the phone.
  bool tap = false;
  // Where the tap or the pointer is; unset keeps the last position.
  std::optional<Vector2> pointerPosition;
  // For the UI, in order: a Down and its Up over the same button click it.
  std::vector<PointerEvent> pointer;
  // UI buttons clicked by their full object path ("Canvas/Panel/Play"), as
  // a script or a bot clicks them. A click by path is not a tap by itself.
  std::vector<std::string> clicks;
  // Keys pressed this frame, by the engine's key names ("Escape", "Space").
  std::vector<std::string> keys;
  // Typed text, UTF-8; '\b' a backspace, '\n' Enter.
  std::string text;
  // The window gained (true) or lost (false) the focus this frame.
  std::optional<bool> focus;

  // Inputs of one part, as scripts and tests give them.
  static FrameInput Tap(bool pressed = true) {
    FrameInput f;
    f.tap = pressed;
    return f;
  }
  static FrameInput TapAt(Vector2 position) {
    FrameInput f = Tap();
    f.pointerPosition = position;
    return f;
  }
  static FrameInput PointerAt(Vector2 position) {
    FrameInput f;
    f.pointerPosition = position;
    return f;
  }
  static FrameInput Key(std::string name) {
    FrameInput f;
    f.keys.push_back(std::move(name));
    return f;
  }
  static FrameInput Typed(std::string text) {
    FrameInput f;
    f.text = std::move(text);
    return f;
  }

  bool empty() const {
    return !tap && !pointerPosition && pointer.empty() && clicks.empty() && keys.empty() && text.empty() && !focus;
  }
  bool operator==(const FrameInput&) const = default;
};

}  // namespace tp
