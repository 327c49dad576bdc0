// Geometry of colliders: outlines placed into a body's frame, the Box2D
// shapes built from them, world bounds, and the checks that keep Box2D away
// from shapes it cannot handle (its asserts are live in the shipped library).
#pragma once

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <string>

#include "platform/Physics.h"

namespace tp {

// Where a frame sits inside another: rotate by `angle` (radians), then move
// by `position`.
struct Placement {
  Vector2 position;
  float angle = 0;
};

// The Box2D shape of one collider, ready for a fixture.
struct BuiltShape {
  b2CircleShape circle;
  b2PolygonShape polygon;
  bool isCircle = false;
  const b2Shape& shape() const {
    return isCircle ? static_cast<const b2Shape&>(circle) : static_cast<const b2Shape&>(polygon);
  }
};

// Scales `outline` by `scale` (a circle by the larger of |x| and |y|), places
// it with `placement` and builds the shape. False, with `why` set, when the
// result is too small or too thin for the simulation.
bool BuildShape(const Collider2D::Outline& outline, Vector2 scale, Placement placement, BuiltShape& out,
                std::string& why);

// "" when the points form a strictly convex polygon of 3..8 corners (either
// winding), else the reason.
std::string CheckConvexOutline(const Vector2* points, int count);

// World box around the outline as `transform` places it now.
Bounds OutlineBounds(const Collider2D::Outline& outline, const Transform& transform);

}  // namespace tp
