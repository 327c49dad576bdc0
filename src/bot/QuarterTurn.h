// Up, left, down or right from a rotation in degrees (0 = up, counter-clockwise):
// the nearest quarter turn, since a running character leans a little while a
// tile sits exactly. The bots and the measuring tool read headings this way.
#pragma once

#include <cmath>

#include "platform/Math.h"

namespace tp {

inline Vector2 NearestQuarterTurn(float degrees) {
  switch (static_cast<int>(std::lround(degrees / 90.0f)) & 3) {
    case 0:
      return {0, 1};
    case 1:
      return {-1, 0};
    case 2:
      return {0, -1};
    default:
      return {1, 0};
  }
}

}  // namespace tp
