// Input as sampled at the start of the frame.
#pragma once

#include <string_view>

#include "platform/Math.h"

namespace tp {

struct Input {
  // The pointer (mouse button 0, a touch, Space) was pressed in this frame.
  static bool GetMouseButtonDown(int button = 0);
  static Vector2 mousePosition();  // screen pixels, origin bottom-left
  // A key was pressed in this frame. Names: "Escape", "A", "Space", ...
  static bool GetKeyDown(std::string_view keyName);
  // The text typed in this frame, UTF-8, in the order typed: a backspace is
  // '\b' and Enter is '\n'. Empty in most frames; gone the next one.
  static std::string_view inputString();
};

// Seeded random numbers; the seed comes from the command line.
struct Random {
  // Integer in the half-open range [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in the closed range [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
};

}  // namespace tp
