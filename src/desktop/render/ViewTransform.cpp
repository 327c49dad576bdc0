/*
 * Maps a world point to pixels by moving it relative to the camera, rotating it into view, then
 * scaling about the viewport's centre. The constructor works out rotation and scale once, and
 * SpriteCorners poses each corner in the world before sending it through ToPixels.
 */
#include "desktop/render/ViewTransform.h"

#include <cmath>

namespace tp::desktop {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

ViewTransform::ViewTransform(Vector2 cameraPosition, float cameraDegrees, float orthographicSize, float viewportWidth,
                             float viewportHeight)
    : camera_(cameraPosition),
      cos_(std::cos(-cameraDegrees * kDegToRad)),
      sin_(std::sin(-cameraDegrees * kDegToRad)),
      pixelsPerUnit_(viewportHeight / (2 * orthographicSize)),
      halfWidth_(viewportWidth * 0.5f),
      halfHeight_(viewportHeight * 0.5f) {}

SDL_FPoint ViewTransform::ToPixels(Vector2 world) const {
  const float dx = world.x - camera_.x, dy = world.y - camera_.y;
  const float vx = dx * cos_ - dy * sin_;
  const float vy = dx * sin_ + dy * cos_;
  // With orthographicSize 5 and a 600 pixel high viewport a unit is 60 pixels, so a point 2 units
  // above an unturned camera lands at y = 300 - 120 = 180.
  return {halfWidth_ + vx * pixelsPerUnit_, halfHeight_ - vy * pixelsPerUnit_};
}

QuadCorners ViewTransform::SpriteCorners(Vector2 position, float degrees, Vector2 scale, Vector2 size) const {
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  // A negative scale swaps opposite corners, which mirrors the image.
  const float hx = size.x * 0.5f * scale.x, hy = size.y * 0.5f * scale.y;
  auto corner = [&](float lx, float ly) {
    return ToPixels({position.x + lx * c - ly * s, position.y + lx * s + ly * c});
  };
  // Image top-left is local (-x, +y): world up shows as screen up.
  return {corner(-hx, hy), corner(hx, hy), corner(hx, -hy), corner(-hx, -hy)};
}

}  // namespace tp::desktop
