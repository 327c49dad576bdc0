/*
 * Turns SDL events into the game's input in three stages. FromSdl reduces an event to a RawInput
 * in output pixels, Map turns that into actions in game coordinates using the letterbox, and
 * ToFrameInput gathers a list of actions into one FrameInput, which Apply hands to the world.
 * Between events the mapper remembers which pointer is held and where a pointer was last seen over
 * the game, so events must be mapped in the order they arrived.
 */
#include "desktop/InputMapper.h"

#include <SDL.h>

#include "engine/World.h"

namespace tp::desktop {

std::optional<RawInput> InputMapper::FromSdl(const SDL_Event& event, Vector2 outputPerWindow, Vector2 outputSize) {
  RawInput in;
  // The pixel a mouse coordinate names is [i, i + 1); its centre maps to the
  // centre of the game pixel under it.
  auto mouseAt = [&](int x, int y) {
    // With two output pixels per window unit, window x 10 becomes (10 + 0.5) * 2 = 21, the middle
    // of output pixels 20 and 21.
    return Vector2{(static_cast<float>(x) + 0.5f) * outputPerWindow.x,
                   (static_cast<float>(y) + 0.5f) * outputPerWindow.y};
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports a touch as a mouse event. The finger events below already carry it, so
      // taking both would count one touch as two pointers.
      if (event.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      in.kind = event.type == SDL_MOUSEBUTTONDOWN ? RawInput::Kind::MouseDown : RawInput::Kind::MouseUp;
      in.mouseButton = event.button.button;
      in.position = mouseAt(event.button.x, event.button.y);
      return in;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      in.kind = RawInput::Kind::MouseMove;
      in.position = mouseAt(event.motion.x, event.motion.y);
      return in;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      in.kind = event.type == SDL_FINGERDOWN     ? RawInput::Kind::FingerDown
                : event.type == SDL_FINGERMOTION ? RawInput::Kind::FingerMove
                                                 : RawInput::Kind::FingerUp;
      in.finger = event.tfinger.fingerId;
      // SDL gives finger positions as fractions of the window, so they scale by the output size:
      // 0.5 across an output 900 wide is 450.
      in.position = {event.tfinger.x * outputSize.x, event.tfinger.y * outputSize.y};
      return in;
    case SDL_KEYDOWN: {
      const char* name = SDL_GetKeyName(event.key.keysym.sym);
      if (!name || !*name) return std::nullopt;  // a key SDL has no name for
      in.kind = RawInput::Kind::KeyDown;
      in.key = name;
      in.repeat = event.key.repeat != 0;
      return in;
    }
    case SDL_TEXTINPUT:
      in.kind = RawInput::Kind::Text;
      in.text = event.text.text;
      if (in.text.empty()) return std::nullopt;
      return in;
    default:
      return std::nullopt;
  }
}

void InputMapper::Map(const RawInput& input, const Letterbox& box, std::vector<InputAction>& out) {
  switch (input.kind) {
    case RawInput::Kind::MouseDown:
      // Other buttons neither press nor release, so they cannot disturb a drag held by the left
      // one.
      if (input.mouseButton == SDL_BUTTON_LEFT) PointerDown(Held::Mouse, 0, input.position, box, out);
      return;
    case RawInput::Kind::MouseMove:
      PointerMove(Held::Mouse, 0, input.position, box, out);
      return;
    case RawInput::Kind::MouseUp:
      if (input.mouseButton == SDL_BUTTON_LEFT) PointerUp(Held::Mouse, 0, input.position, box, out);
      return;
    case RawInput::Kind::FingerDown:
      PointerDown(Held::Finger, input.finger, input.position, box, out);
      return;
    case RawInput::Kind::FingerMove:
      PointerMove(Held::Finger, input.finger, input.position, box, out);
      return;
    case RawInput::Kind::FingerUp:
      PointerUp(Held::Finger, input.finger, input.position, box, out);
      return;
    case RawInput::Kind::Text:
      out.push_back({InputAction::Kind::Text, {}, input.text});
      return;
    case RawInput::Kind::KeyDown:
      // The two editing keys SDL does not type as text.
      if (input.key == "Backspace") out.push_back({InputAction::Kind::Text, {}, "\b"});
      // Backspace is handled above this check so that holding it keeps deleting; everything below
      // happens once per press.
      if (input.repeat) return;
      if (input.key == "Return" || input.key == "Keypad Enter") out.push_back({InputAction::Kind::Text, {}, "\n"});
      // Returns before the Key action is added, so the game never sees this key.
      if (input.key == "F11") {
        out.push_back({InputAction::Kind::ToggleFullscreen, {}, {}});
        return;
      }
      // With an empty box there is no place to tap, but the key itself is still passed on below.
      if (input.key == "Space" && !box.empty()) {
        // The tap lands where the pointer was last seen over the game, else
        // in the middle of it.
        const Vector2 at = lastOutput_ && box.Contains(*lastOutput_) ? box.OutputToGame(*lastOutput_)
                                                                     : Vector2{box.width() * 0.5f, box.height() * 0.5f};
        out.push_back({InputAction::Kind::Tap, at, {}});
      }
      out.push_back({InputAction::Kind::Key, {}, input.key});
      return;
  }
}

void InputMapper::PointerDown(Held source, int64_t finger, Vector2 output, const Letterbox& box,
                              std::vector<InputAction>& out) {
  if (!box.Contains(output)) return;  // a press in a bar
  lastOutput_ = output;
  const Vector2 game = box.OutputToGame(output);
  // The same pointer pressing again lost its release (outside the window, a
  // focus change): that is a fresh press, and the UI ends the old one
  // without a click. Another pointer while one is held is only a tap.
  const bool samePointer = held_ == source && (source != Held::Finger || heldFinger_ == finger);
  // If the mouse is held and finger 5 presses, the finger gives one Tap and the mouse stays the
  // holder. The finger's later moves and release then match no held pointer and are dropped.
  if (held_ != Held::None && !samePointer) {
    out.push_back({InputAction::Kind::Tap, game, {}});
    return;
  }
  held_ = source;
  heldFinger_ = finger;
  out.push_back({InputAction::Kind::UiDown, game, {}});
}

void InputMapper::PointerMove(Held source, int64_t finger, Vector2 output, const Letterbox& box,
                              std::vector<InputAction>& out) {
  const bool holding = held_ == source && (source != Held::Finger || heldFinger_ == finger);
  if (holding) {
    if (box.Contains(output)) lastOutput_ = output;
    // A held pointer is followed over the bars too, so a drag does not stop at the edge of the
    // game; only lastOutput_ is kept to positions inside it.
    out.push_back({InputAction::Kind::UiMove, box.OutputToGame(output), {}});
    return;
  }
  // Hovering: only the mouse hovers, and only over the game.
  if (held_ == Held::None && source == Held::Mouse && box.Contains(output)) {
    lastOutput_ = output;
    out.push_back({InputAction::Kind::UiMove, box.OutputToGame(output), {}});
  }
}

void InputMapper::PointerUp(Held source, int64_t finger, Vector2 output, const Letterbox& box,
                            std::vector<InputAction>& out) {
  // Ignores the release of a pointer whose press fell in a bar or became a Tap, since neither made
  // it the holder.
  if (held_ != source || (source == Held::Finger && heldFinger_ != finger)) return;
  held_ = Held::None;
  if (box.Contains(output)) lastOutput_ = output;
  // Sent even when the release is in a bar, so that each release of the holder reaches the UI.
  out.push_back({InputAction::Kind::UiUp, box.OutputToGame(output), {}});
}

FrameInput InputMapper::ToFrameInput(const std::vector<InputAction>& actions) {
  FrameInput frame;
  for (const InputAction& a : actions) {
    switch (a.kind) {
      case InputAction::Kind::UiDown:
        frame.pointer.push_back({PointerEvent::Kind::Down, a.position});
        break;
      case InputAction::Kind::UiMove:
        frame.pointer.push_back({PointerEvent::Kind::Move, a.position});
        break;
      case InputAction::Kind::UiUp:
        frame.pointer.push_back({PointerEvent::Kind::Up, a.position});
        break;
      case InputAction::Kind::Tap:
        // Several taps in one frame merge into a single flag, a later position replacing an
        // earlier one.
        frame.tap = true;
        frame.pointerPosition = a.position;
        break;
      case InputAction::Kind::Key:
        frame.keys.push_back(a.key);
        break;
      case InputAction::Kind::Text:
        // Typed text and editing characters join in order of arrival: "a" followed by Backspace
        // gives "a\b".
        frame.text += a.key;
        break;
      // This concerns the window, so nothing of it goes into the game's input.
      case InputAction::Kind::ToggleFullscreen:
        break;
    }
  }
  // The pointer is where the frame's last pointer event left it.
  if (!frame.pointer.empty()) frame.pointerPosition = frame.pointer.back().position;
  return frame;
}

// An empty list still sets an input, one with no events in it.
void InputMapper::Apply(const std::vector<InputAction>& actions, World& world) {
  world.SetFrameInput(ToFrameInput(actions));
}

}  // namespace tp::desktop
