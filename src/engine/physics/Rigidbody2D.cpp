/*
 * Keeps a rigid body's settings in the component and passes them to the physics system while the
 * component is linked to it. The setters store the value in either case, so one set while unlinked
 * is kept.
 */
#include "engine/physics/PhysicsSystem.h"
#include "platform/Physics.h"

namespace tp {

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& t) {
  t.Property("isKinematic", &Rigidbody2D::isKinematic, &Rigidbody2D::SetIsKinematic);
  t.Property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale);
  t.Property("fixedRotation", &Rigidbody2D::fixedRotation, &Rigidbody2D::SetFixedRotation);
}

void Rigidbody2D::OnEnable() { gameObject().world().System<PhysicsSystem>().AddBody(*this); }

void Rigidbody2D::OnDisable() {
  if (link_.linked()) link_.system->RemoveBody(*this);
}

// The simulation changes a linked body's velocity by itself, so velocity_ answers only while
// unlinked.
Vector2 Rigidbody2D::velocity() const { return link_.linked() ? link_.system->Velocity(*this) : velocity_; }

void Rigidbody2D::SetVelocity(Vector2 velocity) {
  velocity_ = velocity;
  if (link_.linked()) link_.system->SetVelocity(*this, velocity);
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
  // ApplyBodySettings is handed only the component, so the field must hold the new value first.
  kinematic_ = kinematic;
  if (link_.linked()) link_.system->ApplyBodySettings(*this);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (link_.linked()) link_.system->ApplyBodySettings(*this);
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
  fixedRotation_ = fixed;
  if (link_.linked()) link_.system->ApplyBodySettings(*this);
}

}  // namespace tp
