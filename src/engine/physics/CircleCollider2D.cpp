/*
 * Checks a circle's radius both when it is read from JSON and when it is set, and describes the
 * circle as an outline centred on the offset. Reading returns the reason for a refusal, while
 * SetRadius logs it. An accepted radius ends in ShapeChanged, which rebuilds a linked collider.
 */
#include <cmath>

#include "platform/Log.h"
#include "platform/Physics.h"

namespace tp {

// A type of its own, so that FieldCodec can be specialised with the radius checks; a plain float
// would use FieldCodec<float>.
struct CircleCollider2D::RadiusField {
  float value = 0;
};

namespace {
std::string CheckRadius(float radius) {
  if (!std::isfinite(radius)) return "the radius must be finite";
  // Zero passes, -0.5 does not; NaN was already refused above.
  if (radius < 0) return "the radius must not be negative";
  return "";
}
}  // namespace

template <>
struct FieldCodec<CircleCollider2D::RadiusField> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return FieldCodec<float>::Kind(); }
  static std::string Read(const Json& j, CircleCollider2D::RadiusField& out, BuildContext* ctx) {
    float v = 0;
    if (std::string err = FieldCodec<float>::Read(j, v, ctx); !err.empty()) return err;
    if (std::string err = CheckRadius(v); !err.empty()) return err;
    // A length like any coordinate: past the bound its mass overflows a float.
    if (std::string err = CheckNumber(j, kMaxCoordinate); !err.empty()) return err;
    out.value = v;
    return "";
  }
  static Json Write(const CircleCollider2D::RadiusField& v) { return v.value; }
};

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) {
  ReflectCollider(t);
  t.Property("radius", &CircleCollider2D::radiusField, &CircleCollider2D::SetRadiusField);
}

CircleCollider2D::RadiusField CircleCollider2D::radiusField() const { return {radius_}; }
void CircleCollider2D::SetRadiusField(RadiusField value) { SetRadius(value.value); }

void CircleCollider2D::SetRadius(float radius) {
  // A refused radius leaves the old one and the built shape in place.
  if (std::string err = CheckRadius(radius); !err.empty()) {
    Log().error("CircleCollider2D on \"{}\": radius {} refused: {}", LogQuote(gameObject().name), radius, err);
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

Collider2D::Outline CircleCollider2D::LocalOutline() const {
  Outline o;
  o.circle = true;
  o.center = offset;
  o.radius = radius_;
  return o;
}

}  // namespace tp
