/*
 * Turns collider outlines into Box2D shapes, checks polygon points and computes world bounds.
 * BuildShape scales an outline, places it in the body's frame and refuses results that Box2D would
 * assert on, so the caller must handle false. CheckConvexOutline judges unscaled points, which may
 * still become too small once scaled; BuildShape therefore tests distance and area again.
 * OutlineBounds works from the transform alone and needs no body.
 */
#include "engine/physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"

namespace tp {

namespace {

// Box2D welds corners closer than half its linear slop and asserts when a
// polygon collapses; keep corners a full slop apart.
constexpr float kMinCornerDistance = b2_linearSlop;
// Box2D asserts on polygons whose area is below its epsilon.
constexpr float kMinArea = 1e-6f;
constexpr float kMinRadius = 1e-6f;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Rotates first, then moves: (1, 0) placed at (5, 0) with a quarter turn lands on (5, 1).
Vector2 Place(Vector2 p, Placement at) {
  const float c = std::cos(at.angle), s = std::sin(at.angle);
  return {at.position.x + p.x * c - p.y * s, at.position.y + p.x * s + p.y * c};
}

// Shoelace sum over the closed outline, positive for counterclockwise corners and negative for
// clockwise ones. The unit square gives 2 or -2.
float TwiceArea(const b2Vec2* v, int count) {
  float sum = 0;
  for (int i = 0; i < count; ++i) {
    const b2Vec2& a = v[i];
    const b2Vec2& b = v[(i + 1) % count];
    sum += a.x * b.y - a.y * b.x;
  }
  return sum;
}

}  // namespace

bool BuildShape(const Collider2D::Outline& outline, Vector2 scale, Placement placement, BuiltShape& out,
                std::string& why) {
  if (outline.circle) {
    const float r = outline.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    // The negated comparison also refuses a NaN, for which r >= kMinRadius is false.
    if (!(r >= kMinRadius) || !std::isfinite(r)) {
      why = "its scaled radius is zero";
      return false;
    }
    const Vector2 c = Place({outline.center.x * scale.x, outline.center.y * scale.y}, placement);
    out.isCircle = true;
    out.circle.m_radius = r;
    out.circle.m_p.Set(c.x, c.y);
    return true;
  }
  const int count = outline.count;
  if (count < 3 || count > b2_maxPolygonVertices) {
    why = "a polygon needs 3 to 8 corners";
    return false;
  }
  b2Vec2 v[b2_maxPolygonVertices];
  for (int i = 0; i < count; ++i) {
    // Scale applies in the collider's own frame, before the placement turns the corner into the
    // body's frame.
    const Vector2 p = Place({outline.points[i].x * scale.x, outline.points[i].y * scale.y}, placement);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      why = "a corner is not a finite number";
      return false;
    }
    v[i].Set(p.x, p.y);
  }
  // Compares every pair and not just neighbours, since a flattened polygon can bring opposite
  // corners together. Squared distances spare the root.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (b2DistanceSquared(v[i], v[j]) < kMinCornerDistance * kMinCornerDistance) {
        why = "two corners are closer than the simulation can tell apart";
        return false;
      }
  // The sign depends on the winding, and a mirroring scale flips it, so only the size of the area
  // counts.
  if (std::fabs(TwiceArea(v, count)) * 0.5f < kMinArea) {
    why = "its scaled area is zero";
    return false;
  }
  out.isCircle = false;
  // Box2D computes the hull itself, so either winding is accepted here.
  out.polygon.Set(v, count);
  return true;
}

std::string CheckConvexOutline(const Vector2* points, int count) {
  if (count < 3) return "a polygon needs at least 3 points, found " + std::to_string(count);
  if (count > PolygonCollider2D::kMaxPoints)
    return "a polygon has at most " + std::to_string(PolygonCollider2D::kMaxPoints) + " points, found " +
           std::to_string(count);
  // Finiteness is settled first, because the comparisons that follow say nothing useful about a
  // NaN.
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
      return "point " + std::to_string(i) + " is not a finite number";
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (points[i] == points[j]) return "points " + std::to_string(i) + " and " + std::to_string(j) + " are the same";
  // Every other corner must lie strictly on the same side of every edge: this
  // refuses concave, self-crossing and doubled-back outlines and three
  // corners on one line.
  int side = 0;
  // The first corner tested fixes the side and all others must agree. For the square (0,0), (1,0),
  // (1,1), (0,1) the first edge is (1, 0) and corner 2 gives a cross product of 1, so the side is
  // 1; the reverse winding gives -1 throughout.
  for (int i = 0; i < count; ++i) {
    const Vector2 a = points[i];
    const Vector2 edge = points[(i + 1) % count] - a;
    for (int k = 0; k < count; ++k) {
      // The edge's own end points lie on its line and would always give 0.
      if (k == i || k == (i + 1) % count) continue;
      const float c = Cross(edge, points[k] - a);
      const int s = c > 0 ? 1 : c < 0 ? -1 : 0;
      if (s == 0)
        return "point " + std::to_string(k) + " lies on the line through points " + std::to_string(i) + " and " +
               std::to_string((i + 1) % count) + "; the polygon must be strictly convex";
      if (side == 0) side = s;
      if (s != side)
        return "the polygon is not convex (point " + std::to_string(k) + " is on the wrong side of the edge from " +
               "point " + std::to_string(i) + ")";
    }
  }
  return "";
}

Bounds OutlineBounds(const Collider2D::Outline& outline, const Transform& transform) {
  const Vector3 origin = transform.position();
  if (outline.circle) {
    const Vector3 scale = transform.lossyScale();
    // Uses the same scale rule as BuildShape, so that a circle's box fits its simulated shape.
    const float r = outline.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    const Vector3 c = transform.TransformPoint(Vector3(outline.center));
    return Bounds({c.x, c.y, origin.z}, {2 * r, 2 * r, 0});
  }
  // With no corners the infinities below would never be replaced; an empty box at the origin is
  // returned instead.
  if (outline.count <= 0) return Bounds({origin.x, origin.y, origin.z}, {});
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (int i = 0; i < outline.count; ++i) {
    const Vector3 p = transform.TransformPoint(Vector3(outline.points[i]));
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  return Bounds({(minX + maxX) * 0.5f, (minY + maxY) * 0.5f, origin.z}, {maxX - minX, maxY - minY, 0});
}

}  // namespace tp
