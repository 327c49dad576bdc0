/*
 * Keeps each object's pose relative to its parent and derives the world pose from it on demand.
 * The local values are the source and the world values only a cache: a setter changes the local
 * value and MarkDirty flags the whole subtree, then the next world getter recomputes through
 * UpdateWorldCache, ancestors first. World setters convert to local values through the parent.
 * Rotation is about Z only, in degrees.
 */
#include <cmath>

#include "engine/World.h"
#include "platform/GameObject.h"

namespace tp {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Brings an angle into 0 up to but not including 360: -90 becomes 270 and 450 becomes 90.
float WrapDegrees(float deg) {
  deg = std::fmod(deg, 360.0f);
  if (deg < 0) deg += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in float, which would leave the range.
  if (deg >= 360.0f) deg = 0;
  return deg;
}

Vector3 Rotate(Vector3 v, float degrees) {
  if (degrees == 0) return v;
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

void Transform::MarkDirty() {
  // Every descendant's world pose moves with this one; the stamps tell the
  // physics which colliders to move.
  ++poseStamp_;
  // (the world's count of such moves tells the physics whether to look at all).
  if (staticColliders_ > 0) ++owner_->world().context().staticColliderMoves;
  // There is no early return for a pose that is already dirty: each move must still raise the
  // stamps of all descendants.
  worldDirty_ = true;
  for (auto& child : children_)
    if (auto* c = child.get()) c->transform().MarkDirty();
}

void Transform::UpdateWorldCache() const {
  // A clean pose means clean ancestors, since any move above would have flagged this one too.
  if (!worldDirty_) return;
  if (Transform* p = parent()) {
    p->UpdateWorldCache();
    const Vector3 ps = p->worldScale_;
    const Vector3 scaled{localPosition_.x * ps.x, localPosition_.y * ps.y, localPosition_.z * ps.z};
    // Scale, then turn, then shift. With the parent at (10, 0), scale 2 and angle 90, local (1, 0)
    // becomes (2, 0), then (0, 2), and ends at (10, 2).
    worldPosition_ = p->worldPosition_ + Rotate(scaled, p->worldAngle_);
    worldAngle_ = WrapDegrees(p->worldAngle_ + localAngle_);
    worldScale_ = {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
  } else {
    worldPosition_ = localPosition_;
    worldAngle_ = localAngle_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

Vector3 Transform::position() const {
  UpdateWorldCache();
  return worldPosition_;
}

void Transform::SetPosition(Vector3 world) {
  if (Transform* p = parent())
    SetLocalPosition(p->InverseTransformPoint(world));
  else
    SetLocalPosition(world);
}

void Transform::SetLocalPosition(Vector3 local) {
  // Setting what is there moves nothing: the physics need not look again.
  if (local == localPosition_) return;
  localPosition_ = local;
  MarkDirty();
}

float Transform::eulerZ() const {
  UpdateWorldCache();
  return worldAngle_;
}

void Transform::SetEulerZ(float worldDegrees) {
  const float parentAngle = parent() ? parent()->eulerZ() : 0.0f;
  // With the parent at 350, a world angle of 10 gives -340, which is stored as 20.
  SetLocalEulerZ(worldDegrees - parentAngle);
}

void Transform::SetLocalEulerZ(float degrees) {
  const float wrapped = WrapDegrees(degrees);
  if (wrapped == localAngle_) return;
  localAngle_ = wrapped;
  MarkDirty();
}

void Transform::SetLocalScale(Vector3 scale) {
  if (scale == localScale_) return;
  localScale_ = scale;
  MarkDirty();
}

Vector3 Transform::lossyScale() const {
  UpdateWorldCache();
  return worldScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  UpdateWorldCache();
  const Vector3 scaled{local.x * worldScale_.x, local.y * worldScale_.y, local.z * worldScale_.z};
  return worldPosition_ + Rotate(scaled, worldAngle_);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  UpdateWorldCache();
  // Undoes TransformPoint in reverse order: shift back, turn back, then divide by the scale.
  const Vector3 v = Rotate(world - worldPosition_, -worldAngle_);
  // An axis scaled to 0 has no inverse; 0 keeps infinities and NaN out of the local values.
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(v.x, worldScale_.x), safeDiv(v.y, worldScale_.y), safeDiv(v.z, worldScale_.z)};
}

Transform* Transform::parent() const {
  // A parent whose handle no longer resolves counts as none, so the local pose is then read as the
  // world pose.
  GameObject* p = parent_.get();
  return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent()) return;
  // Refuse cycles: a transform cannot go below itself.
  for (Transform* t = newParent; t; t = t->parent())
    if (t == this) return;
  // The world pose and active state must be read before relinking; afterwards they would follow
  // the new parent.
  const Vector3 worldPos = position();
  const float worldAngle = eulerZ();
  const Vector3 worldScale = lossyScale();
  World& world = owner_->world();
  const bool wasActive = owner_->activeInHierarchy();
  if (Transform* old = parent()) std::erase_if(old->children_, [&](const ObjectRef& r) { return r.get() == owner_; });
  parent_ = newParent ? ObjectRef(&newParent->gameObject()) : ObjectRef();
  if (newParent) newParent->children_.push_back(ObjectRef(owner_));
  // Called after parent_ is set, because the world reads it to decide whether the object belongs
  // among the roots.
  world.OnReparented(*owner_);
  if (keepWorld) {
    if (newParent) {
      localPosition_ = newParent->InverseTransformPoint(worldPos);
      localAngle_ = WrapDegrees(worldAngle - newParent->eulerZ());
      const Vector3 ps = newParent->lossyScale();
      auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
      localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    } else {
      localPosition_ = worldPos;
      localAngle_ = worldAngle;
      localScale_ = worldScale;
    }
  }
  // The local values were written directly, so the caches are stale until this call. It comes
  // before OnActiveChanged, whose OnEnable and OnDisable callbacks may read the pose.
  MarkDirty();
  world.OnActiveChanged(*owner_, wasActive);
}

// An index past the end throws std::out_of_range, and so does a negative one, which the cast turns
// into a huge value.
Transform& Transform::GetChild(int index) const { return children_.at(static_cast<size_t>(index))->transform(); }

// Goes down one level of direct children per segment, inactive ones included. The first child with
// a matching name is taken and the search does not come back to try a later namesake. An empty
// path gives this transform itself, and "A/" gives the same as "A".
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : current->children_) {
      GameObject* c = child.get();
      if (c && c->name == part) {
        next = &c->transform();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(current);
}

}  // namespace tp
