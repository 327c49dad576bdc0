// 2D physics for the game: colliders, the running character's rigid body,
// trigger messages, the layer collision matrix and line casts.
//
// Units are world units and seconds; angles in the transform are degrees.
// Shapes are described in their object's local units and follow the object:
// its world position and rotation place them, its lossyScale sizes them.
//
// When things take effect
//   - Only enabled colliders on active objects take part. A collider enters
//     the simulation in OnEnable and leaves it in OnDisable (disabling the
//     component, deactivating or destroying its object).
//   - Shape setters (SetSize, SetRadius, SetPoints, SetOffset, SetIsTrigger)
//     apply at once. Assigning the public `offset` field directly on a live
//     collider is only read when the shape is next rebuilt (its scale or its
//     place on a body changes); call SetOffset to move a live shape.
//   - Transform changes made by game code reach the simulation before the
//     next physics step and before a line cast.
//   - The physics step runs once per fixed step (0.02 s of game time), after
//     FixedUpdate. Rigid bodies then write their position back to the
//     transform, and the trigger messages of that step are sent.
//
// Trigger messages
//   A pair of touching colliders in which at least one is a trigger and at
//   least one belongs to a Rigidbody2D gets OnTriggerEnter2D(other) when the
//   overlap starts and OnTriggerExit2D(other) when it ends, after the step
//   that saw it, in the order Box2D reported the pairs. Every component of
//   both objects is called (enabled or not), each with the other's collider;
//   a collider on a child of a body also messages the body's object. The
//   layer collision matrix does not filter trigger pairs.
//   - Enter and exit alternate strictly per pair, and one message reaches
//     every component before the next message starts (a message caused by a
//     handler waits for the current one to finish).
//   - An exit is sent at once, from the collider's OnDisable, when either
//     collider of an entered pair leaves the simulation; both sides are
//     still alive then. Destroyed objects get nothing.
//   - Whether a pair is a trigger pair is looked at on every step: an entered
//     pair that stops being one (SetIsTrigger(false), its body disabled)
//     gets its exit after the next step; one that becomes one gets its enter
//     after the next step.
//   - A scene teardown (World::Clear) sends no exits.
//
// Solid pairs get no trigger messages; they push each other apart unless the
// layer collision matrix ignores their layers or either body is kinematic.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Layers.h"
#include "platform/Math.h"

namespace tp {

class PhysicsSystem;
class Rigidbody2D;

namespace detail {
// The engine's bookkeeping slot of a physics component. Copying a component
// never copies its place in the simulation.
struct PhysicsLink {
  PhysicsSystem* system = nullptr;
  int index = -1;

  PhysicsLink() = default;
  PhysicsLink(const PhysicsLink&) {}
  PhysicsLink& operator=(const PhysicsLink&) { return *this; }
  bool linked() const { return system != nullptr; }
  void Reset() {
    system = nullptr;
    index = -1;
  }
};
}  // namespace detail

// An axis-aligned box in world space.
class Bounds {
 public:
  Bounds() = default;
  Bounds(Vector3 center, Vector3 size) : center_(center), extents_(size * 0.5f) {}

  Vector3 center() const { return center_; }
  Vector3 extents() const { return extents_; }  // half the size
  Vector3 size() const { return extents_ * 2.0f; }
  Vector3 min() const { return center_ - extents_; }
  Vector3 max() const { return center_ + extents_; }
  bool operator==(const Bounds&) const = default;

 private:
  Vector3 center_;
  Vector3 extents_;
};

// Base of every collider kind.
class Collider2D : public Component {
 public:
  // Where the shape sits relative to the object's origin, in the object's
  // local units (scaled by lossyScale like the shape itself). See the note at
  // the top of this file about assigning it on a live collider.
  Vector2 offset;

  bool isTrigger() const { return isTrigger_; }
  // Takes effect at once for contacts found from the next step on; a pair
  // that is entered and stops being a trigger pair gets its exit after that
  // step.
  void SetIsTrigger(bool trigger);
  void SetOffset(Vector2 value);

  // World-space box around the shape as the transform places it now; empty
  // (all zero) while the collider is not part of the simulation.
  Bounds bounds() const;
  // The body this collider belongs to: the nearest Rigidbody2D on this object
  // or an ancestor that is part of the simulation; nullptr for a static
  // collider and while the collider is not part of the simulation.
  Rigidbody2D* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  // The shape in the object's local, unscaled units, offset included. A
  // polygon lists its corners in order around the outline.
  struct Outline {
    bool circle = false;
    Vector2 center;    // circle
    float radius = 0;  // circle
    int count = 0;     // polygon corners used in `points`
    Vector2 points[8];
  };
  virtual Outline LocalOutline() const = 0;

  static void Reflect(TypeBuilder<Collider2D>& t) { ReflectCollider(t); }

 protected:
  // Derived kinds call this when their shape changed.
  void ShapeChanged();
  template <class T>
  static void ReflectCollider(TypeBuilder<T>& t) {
    t.template Property<bool>("isTrigger", &T::isTrigger, &T::SetIsTrigger);
    t.template Property<Vector2>("offset", &T::offsetValue, &T::SetOffset);
  }

 private:
  friend class PhysicsSystem;
  Vector2 offsetValue() const { return offset; }

  bool isTrigger_ = false;
  detail::PhysicsLink link_;
};

// A rectangle centred on `offset`. Editor fields: "isTrigger", "offset",
// "size" (two numbers >= 0, default 1 x 1).
class BoxCollider2D : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  // Negative or non-finite components are refused (logged, nothing changes).
  void SetSize(Vector2 size);

  Outline LocalOutline() const override;
  static void Reflect(TypeBuilder<BoxCollider2D>& t);

 private:
  template <class, class>
  friend struct FieldCodec;  // reads and checks the editor field
  struct SizeField;
  SizeField sizeField() const;
  void SetSizeField(SizeField value);

  Vector2 size_{1, 1};
};

// A circle centred on `offset`; its radius is scaled by the larger of the
// object's x and y scale. Editor fields: "isTrigger", "offset", "radius"
// (>= 0, default 0.5).
class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  // A negative or non-finite radius is refused (logged, nothing changes).
  void SetRadius(float radius);

  Outline LocalOutline() const override;
  static void Reflect(TypeBuilder<CircleCollider2D>& t);

 private:
  template <class, class>
  friend struct FieldCodec;  // reads and checks the editor field
  struct RadiusField;
  RadiusField radiusField() const;
  void SetRadiusField(RadiusField value);

  float radius_ = 0.5f;
};

// A convex polygon of 3 to 8 corners, in either winding, moved by `offset`.
// Editor fields: "isTrigger", "offset", "points" (a list of [x, y]; a polygon
// that is not strictly convex, or has too few or too many corners, is an
// error of the data file). Default: the unit square around the origin.
class PolygonCollider2D : public Collider2D {
 public:
  static constexpr int kMaxPoints = 8;

  const std::vector<Vector2>& points() const { return points_; }
  // Returns "" and applies the outline at once, or the reason the outline is
  // refused (the collider keeps its previous one).
  std::string SetPoints(std::vector<Vector2> points);
  // "" when `points` is an outline SetPoints accepts, else the reason.
  static std::string CheckPoints(const std::vector<Vector2>& points);

  Outline LocalOutline() const override;
  static void Reflect(TypeBuilder<PolygonCollider2D>& t);

 private:
  template <class, class>
  friend struct FieldCodec;  // reads and checks the editor field
  struct PointsField;
  PointsField pointsField() const;
  void SetPointsField(PointsField value);

  std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// The rigid body of a moving object: dynamic, never asleep, no continuous
// "bullet" mode. Its colliders are those on its object and on descendants
// that have no nearer body. Editor fields: "isKinematic" (false),
// "gravityScale" (0: the character has no gravity), "fixedRotation" (true:
// the facing is set through the transform).
//
// Velocity is in world units per second and persists while the component is
// out of the simulation. A kinematic body moves by its velocity alone: no
// contact pushes it, and it pushes nothing; trigger messages still come.
class Rigidbody2D : public Component {
 public:
  Vector2 velocity() const;
  void SetVelocity(Vector2 velocity);
  bool isKinematic() const { return kinematic_; }
  void SetIsKinematic(bool kinematic);
  // Multiplies the world's gravity (0, -9.81) for this body.
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  bool fixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Rigidbody2D>& t);

 private:
  friend class PhysicsSystem;

  Vector2 velocity_;
  bool kinematic_ = false;
  float gravityScale_ = 0;
  bool fixedRotation_ = true;
  detail::PhysicsLink link_;
};

// The result of a line cast. Empty (false) when nothing was hit. The
// collider handle reads empty once the collider is destroyed.
struct RaycastHit2D {
  Ref<Collider2D> collider;
  Vector2 point;       // world point of the hit
  Vector2 normal;      // unit surface normal at the hit, facing the caster
  float distance = 0;  // from the start to `point`, world units
  float fraction = 0;  // of the way from start to end, 0..1

  Rigidbody2D* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
  GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
  explicit operator bool() const { return static_cast<bool>(collider); }
};

// In dumps and scenarios a hit reads as {"collider": the path of the hit
// collider's object or null, "point": [x, y], "normal": [x, y], "distance",
// "fraction"}. Hits come from casts: data can only clear one, with null.
template <>
struct FieldCodec<RaycastHit2D> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "raycasthit"; }
  static std::string Read(const Json& j, RaycastHit2D& out, BuildContext*) {
    if (!j.is_null())
      return "a line-cast hit comes from a cast; only null (no hit) can be set, found " + DescribeJson(j);
    out = RaycastHit2D{};
    return "";
  }
  static Json Write(const RaycastHit2D& v) {
    const Collider2D* c = v.collider.get();
    return Json{{"collider", c ? WriteCapturedRef(c->gameObject().id()) : Json()},
                {"point", Json::array({v.point.x, v.point.y})},
                {"normal", Json::array({v.normal.x, v.normal.y})},
                {"distance", v.distance},
                {"fraction", v.fraction}};
  }
};

struct Physics2D {
  // The first collider along the segment from `start` to `end` whose object's
  // layer is in `mask`, triggers included. A collider that contains `start`
  // is hit at fraction 0 and distance 0, at `start`, with the normal pointing
  // back along the cast. A cast of zero length only tests `start` (normal 0).
  // Acts on the current world; empty without one.
  static RaycastHit2D Linecast(Vector2 start, Vector2 end, LayerMask mask = LayerMask::Everything());

  // The layer collision matrix of the current world (like the layer table). An ignored pair of layers gets no physical
  // response between solid colliders; trigger messages are unaffected. Takes effect from the next step. Layers outside
  // 0..31 are ignored (read as not ignored).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Every pair collides again (tests and scene setups).
  static void ResetLayerCollisionMatrix();
};

}  // namespace tp
