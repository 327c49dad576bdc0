/*
 * Forwards line queries to the current world's physics system and layer-pair settings to the
 * matrix of the current engine context.
 */
#include "engine/World.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsSystem.h"
#include "platform/Physics.h"

namespace tp {

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, LayerMask mask) {
  World* world = World::Current();
  // With no world or no system, the result equals a miss.
  PhysicsSystem* physics = world ? world->FindSystem<PhysicsSystem>() : nullptr;
  return physics ? physics->Linecast(start, end, mask) : RaycastHit2D{};
}

// PreSolve reads this every step, so touching solid pairs obey a change at the next one; triggers
// and Linecast ignore it.
void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  LayerCollisionMatrix::SetIgnored(EngineContext::Current(), layerA, layerB, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  return LayerCollisionMatrix::Ignored(EngineContext::Current(), layerA, layerB);
}

void Physics2D::ResetLayerCollisionMatrix() { LayerCollisionMatrix::Reset(EngineContext::Current()); }

}  // namespace tp
