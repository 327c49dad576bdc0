/*
 * Checks a box's size both when it is read from JSON and when it is set, and turns it into a
 * four-corner outline centred on the offset. The codec returns the reason for a refusal to its
 * caller, while SetSize logs it and keeps the old size. An accepted size ends in ShapeChanged,
 * which rebuilds a linked collider.
 */
#include <cmath>

#include "platform/Log.h"
#include "platform/Physics.h"

namespace tp {

struct BoxCollider2D::SizeField {
  Vector2 value;
};

namespace {
std::string CheckSize(Vector2 size) {
  // Tested first because NaN would pass the sign test below, where comparing it gives false.
  if (!std::isfinite(size.x) || !std::isfinite(size.y)) return "the size must be finite";
  if (size.x < 0 || size.y < 0) return "the size must not be negative";
  return "";
}
}  // namespace

template <>
struct FieldCodec<BoxCollider2D::SizeField> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return FieldCodec<Vector2>::Kind(); }
  static std::string Read(const Json& j, BoxCollider2D::SizeField& out, BuildContext* ctx) {
    Vector2 v;
    if (std::string err = FieldCodec<Vector2>::Read(j, v, ctx); !err.empty()) return err;
    if (std::string err = CheckSize(v); !err.empty()) return err;
    // Written only after both checks, so a refused value leaves out untouched.
    out.value = v;
    return "";
  }
  static Json Write(const BoxCollider2D::SizeField& v) { return FieldCodec<Vector2>::Write(v.value); }
};

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) {
  ReflectCollider(t);
  t.Property("size", &BoxCollider2D::sizeField, &BoxCollider2D::SetSizeField);
}

BoxCollider2D::SizeField BoxCollider2D::sizeField() const { return {size_}; }
void BoxCollider2D::SetSizeField(SizeField value) { SetSize(value.value); }

void BoxCollider2D::SetSize(Vector2 size) {
  if (std::string err = CheckSize(size); !err.empty()) {
    Log().error("BoxCollider2D on \"{}\": size ({}, {}) refused: {}", LogQuote(gameObject().name), size.x, size.y, err);
    return;
  }
  size_ = size;
  ShapeChanged();
}

Collider2D::Outline BoxCollider2D::LocalOutline() const {
  Outline o;
  const float hx = size_.x * 0.5f, hy = size_.y * 0.5f;
  // Size (2, 4) at offset (1, 0) gives corners from (0, -2) to (2, 2), counter-clockwise with y
  // up.
  o.count = 4;
  o.points[0] = {offset.x - hx, offset.y - hy};
  o.points[1] = {offset.x + hx, offset.y - hy};
  o.points[2] = {offset.x + hx, offset.y + hy};
  o.points[3] = {offset.x - hx, offset.y + hy};
  return o;
}

}  // namespace tp
