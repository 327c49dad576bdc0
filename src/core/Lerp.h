// Linear blends: a + (b - a) * t with t clamped to [0, 1]; per component for
// vectors. Every camera, scale and speed blend of the game goes through here.
#pragma once

#include <algorithm>

#include "platform/Math.h"

namespace tp {

inline float lerp(float a, float b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * t;
}

inline Vector2 lerp(const Vector2& a, const Vector2& b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

inline Vector3 lerp(const Vector3& a, const Vector3& b, float t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

}  // namespace tp
