/*
 * Holds a body's settings and passes them to the PhysicsSystem while the body is linked to one.
 * Each setter stores the value first and pushes it through link_ only if linked, so a value set on
 * an unlinked body waits in the component.
 */
#include <cmath>
#include <cstdio>

#include "engine/physics/PhysicsSystem.h"
#include "platform/Physics.h"

namespace tp {

namespace {
// Gravity times this scale accelerates the body every step; far past a few
// thousand its speed overflows a float within seconds and Box2D asserts.
constexpr float kMaxGravityScale = 1e3f;

std::string CheckGravityScale(const float& scale) {
  // NaN fails this comparison and so falls through to the error; -1000 and 1000 themselves pass.
  if (std::fabs(scale) <= kMaxGravityScale) return "";
  char shown[32];
  std::snprintf(shown, sizeof shown, "%g", scale);
  return std::string("the gravity scale ") + shown + " is out of range (at most 1000 either way)";
}
}  // namespace

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& t) {
  t.Property("isKinematic", &Rigidbody2D::isKinematic, &Rigidbody2D::SetIsKinematic);
  t.Property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale, &CheckGravityScale);
  t.Property("fixedRotation", &Rigidbody2D::fixedRotation, &Rigidbody2D::SetFixedRotation);
}

void Rigidbody2D::OnEnable() { gameObject().world().System<PhysicsSystem>().AddBody(*this); }

void Rigidbody2D::OnDisable() {
  // Goes through the link rather than the world, and does nothing for an unlinked body.
  if (link_.linked()) link_.system->RemoveBody(*this);
}

// While linked the system's speed is the answer; velocity_ answers only for an unlinked body.
Vector2 Rigidbody2D::velocity() const { return link_.linked() ? link_.system->Velocity(*this) : velocity_; }

void Rigidbody2D::SetVelocity(Vector2 velocity) {
  velocity_ = velocity;
  if (link_.linked()) link_.system->SetVelocity(*this, velocity);
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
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
