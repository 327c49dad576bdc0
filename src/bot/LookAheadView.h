// What part of the track a player sees: the camera's view as a rectangle in
// the track plane, turned with the camera, and which way a run goes on the
// screen. Pure geometry on the camera model (see platform/Camera.h: a camera
// turned by +d degrees shows the world turned by -d).
#pragma once

#include "platform/Math.h"

namespace tp {

class Camera;

namespace lookahead {

struct ViewRect {
  Vector2 centre;
  float degrees = 0;  // the camera's world rotation about the depth axis
  Vector2 halfSize;   // half the view's width and height, world units

  // The main camera's view as the screen shows it now: orthographic size,
  // the Screen's aspect, position and rotation.
  static ViewRect Of(const Camera& camera);

  // A world point as it lies in the view: (0, 0) the centre, x to the
  // screen's right, y to its top.
  Vector2 ToView(Vector2 world) const;
  bool Contains(Vector2 world) const;
  // All of the axis-aligned box [min, max] is inside (its edges may touch
  // the view's edges).
  bool ContainsBox(Vector2 min, Vector2 max) const;
};

enum class ScreenWay { Up, Sideways, Down };
inline constexpr int kScreenWayCount = 3;
const char* ScreenWayName(ScreenWay way);

// How a run in `worldDirection` moves across a screen shown by a camera
// turned `cameraDegrees`: up, sideways (either way) or down the screen.
ScreenWay WayOnScreen(Vector2 worldDirection, float cameraDegrees);

}  // namespace lookahead
}  // namespace tp
