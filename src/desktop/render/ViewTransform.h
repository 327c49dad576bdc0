// World units -> pixels of the game area, for one orthographic camera: the
// camera's position is the area's centre, its orthographic size is half the
// area's height in world units, and turning the camera by +a degrees turns
// the picture by -a. Pixels have the origin at the area's top-left, y down
// (SDL's convention), so world up is screen up.
#pragma once

#include "desktop/render/QuadBatch.h"
#include "platform/Math.h"

namespace tp::desktop {

class ViewTransform {
 public:
  // orthographicSize must be positive; viewport sizes in pixels.
  ViewTransform(Vector2 cameraPosition, float cameraDegrees, float orthographicSize, float viewportWidth,
                float viewportHeight);

  SDL_FPoint ToPixels(Vector2 world) const;
  float pixelsPerUnit() const { return pixelsPerUnit_; }

  // The corners (QuadCorners order) of a `size` world-unit image centred on
  // `position`, scaled by `scale` and turned by `degrees` about its centre.
  QuadCorners SpriteCorners(Vector2 position, float degrees, Vector2 scale, Vector2 size) const;

 private:
  Vector2 camera_;
  float cos_, sin_;  // of minus the camera's angle: world -> view
  float pixelsPerUnit_;
  float halfWidth_, halfHeight_;
};

}  // namespace tp::desktop
