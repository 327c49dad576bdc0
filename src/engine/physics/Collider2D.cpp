#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/PhysicsSystem.h"
#include "platform/Physics.h"

namespace tp {

void Collider2D::OnEnable() { gameObject().world().System<PhysicsSystem>().AddCollider(*this); }

void Collider2D::OnDisable() {
  if (link_.linked()) link_.system->RemoveCollider(*this);
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  // A new fixture makes Box2D end the old contacts and find them again as
  // the new kind; the trigger book turns that into the right messages.
  ShapeChanged();
}

void Collider2D::SetOffset(Vector2 value) {
  offset = value;
  ShapeChanged();
}

void Collider2D::ShapeChanged() {
  if (link_.linked()) link_.system->RebuildCollider(*this);
}

Bounds Collider2D::bounds() const {
  if (!link_.linked()) return Bounds();
  return OutlineBounds(LocalOutline(), transform());
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return link_.linked() ? link_.system->AttachedBody(*this) : nullptr;
}

}  // namespace tp
