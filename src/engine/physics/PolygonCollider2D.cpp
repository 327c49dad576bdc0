/*
 * Keeps a polygon collider's outline convex: the reflected "points" property and direct calls to
 * SetPoints both pass through CheckPoints before points_ changes. The property has its own wrapper
 * type so that its codec can refuse a bad outline with a reason while reading. Accepted points are
 * stored without the offset, which LocalOutline adds on each call.
 */
#include "engine/physics/ColliderGeometry.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace tp {

struct PolygonCollider2D::PointsField {
  std::vector<Vector2> value;
};

template <>
struct FieldCodec<PolygonCollider2D::PointsField> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return FieldCodec<std::vector<Vector2>>::Kind(); }
  static std::string Read(const Json& j, PolygonCollider2D::PointsField& out, BuildContext* ctx) {
    std::vector<Vector2> points;
    if (std::string err = FieldCodec<std::vector<Vector2>>::Read(j, points, ctx); !err.empty()) return err;
    // Checked on a local vector, so a refused outline leaves out as it was.
    if (std::string err = PolygonCollider2D::CheckPoints(points); !err.empty()) return err;
    out.value = std::move(points);
    return "";
  }
  static Json Write(const PolygonCollider2D::PointsField& v) {
    return FieldCodec<std::vector<Vector2>>::Write(v.value);
  }
};

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& t) {
  ReflectCollider(t);
  t.Property("points", &PolygonCollider2D::pointsField, &PolygonCollider2D::SetPointsField);
}

PolygonCollider2D::PointsField PolygonCollider2D::pointsField() const { return {points_}; }

// The returned error is dropped because SetPoints has already logged it.
void PolygonCollider2D::SetPointsField(PointsField value) { SetPoints(std::move(value.value)); }

std::string PolygonCollider2D::CheckPoints(const std::vector<Vector2>& points) {
  return CheckConvexOutline(points.data(), static_cast<int>(points.size()));
}

std::string PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
  if (std::string err = CheckPoints(points); !err.empty()) {
    Log().error("PolygonCollider2D on \"{}\": outline refused: {}", LogQuote(gameObject().name), err);
    return err;
  }
  points_ = std::move(points);
  ShapeChanged();
  return "";
}

Collider2D::Outline PolygonCollider2D::LocalOutline() const {
  Outline o;
  o.count = static_cast<int>(std::min<size_t>(points_.size(), kMaxPoints));
  // points_ itself stays unshifted: point (1, 2) with offset (0.5, 0) gives (1.5, 2).
  for (int i = 0; i < o.count; ++i) o.points[i] = points_[i] + offset;
  return o;
}

}  // namespace tp
