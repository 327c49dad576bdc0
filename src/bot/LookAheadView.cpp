/*
 * Tests world points against the camera's turned view by rotating them into its own axes, where
 * the view is an upright rectangle, and sorts running directions by the same rotation.
 */
#include "bot/LookAheadView.h"

#include <cmath>
#include <numbers>

#include "platform/Camera.h"
#include "platform/GameObject.h"

namespace tp::lookahead {

namespace {

Vector2 Rotate(Vector2 v, float degrees) {
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

ViewRect ViewRect::Of(const Camera& camera) {
  const Transform& t = camera.transform();
  const Vector2 size = camera.ViewSize();
  return {t.position().xy(), t.eulerZ(), size * 0.5f};
}

// The negative angle undoes the camera's turn: with the camera at 90 degrees, a point one unit up
// the world from the centre lies at (1, 0), to the right.
Vector2 ViewRect::ToView(Vector2 world) const { return Rotate(world - centre, -degrees); }

bool ViewRect::Contains(Vector2 world) const {
  const Vector2 v = ToView(world);
  return std::fabs(v.x) <= halfSize.x && std::fabs(v.y) <= halfSize.y;
}

bool ViewRect::ContainsBox(Vector2 min, Vector2 max) const {
  // The view is convex, so the box is inside when its four corners are.
  return Contains(min) && Contains(max) && Contains({min.x, max.y}) && Contains({max.x, min.y});
}

const char* ScreenWayName(ScreenWay way) {
  switch (way) {
    case ScreenWay::Up:
      return "up";
    case ScreenWay::Sideways:
      return "sideways";
    case ScreenWay::Down:
      return "down";
  }
  return "?";
}

ScreenWay WayOnScreen(Vector2 worldDirection, float cameraDegrees) {
  const Vector2 onScreen = Rotate(worldDirection, -cameraDegrees);
  // Strictly greater, so an exact diagonal counts as up or down, and a zero direction as up.
  if (std::fabs(onScreen.x) > std::fabs(onScreen.y)) return ScreenWay::Sideways;
  return onScreen.y >= 0 ? ScreenWay::Up : ScreenWay::Down;
}

}  // namespace tp::lookahead
