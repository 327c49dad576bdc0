// The world's 2D physics: one Box2D world, the bodies and fixtures of the
// physics components, the pose sync around each step, and trigger delivery.
//
// Bodies: every Rigidbody2D in the simulation has a dynamic b2Body (a
// kinematic one too: Box2D's kinematic bodies never touch static ones, so
// they would miss trigger tiles; ours is dynamic, gravity-free and has every
// solid contact switched off in PreSolve). Colliders with no body above them
// are fixtures of one static b2Body per root object (a level piece), placed
// at the root's pose, each shape in the root's frame: Box2D walks its body
// list several times a step, so a body per tile made every step cost grow
// with the track. The root's body lives while it carries a collider.
//
// Step (FixedStep, once per fixed step after FixedUpdate):
//   1. poses whose Transform::poseStamp() moved since the last look are pushed
//      into their bodies; a collider whose scale, place on its body or body
//      changed gets its fixture rebuilt;
//   2. fixtures and bodies retired since the last step are destroyed: a whole
//      root's body at once when its last collider left (Box2D finds a fixture
//      to destroy by walking its body's list, so one by one a level's
//      teardown would cost the square of its tiles);
//   3. b2World::Step(dt, 8, 3); the contact callbacks only record;
//   4. rigid bodies that moved write their position (and their rotation when
//      it is not fixed) back to their transform;
//   5. trigger messages of the step, in the order reported.
// Nothing changes the b2World inside a Box2D callback. A retired fixture
// ends its contacts for the trigger book at once, as a destroyed one would,
// and no step or query sees it.
//
// Lifetime: the records hold raw pointers to components and transforms only
// while those components are in the simulation; every component leaves in
// its OnDisable, which the world runs before it frees anything. A root is
// held by handle: a collider moved out from under it may outlive it.
#pragma once

#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/TriggerTracker.h"
#include "platform/Physics.h"

namespace tp {

class PhysicsSystem final : public EngineSystem, private b2ContactListener {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  static constexpr float kGravityY = -9.81f;

  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  void FixedStep(float dt) override;
  void BeforeClear() override;
  void OnLayerChanged(GameObject& object) override;

  // ---- colliders (from Collider2D) ----
  void AddCollider(Collider2D& collider);
  // Sends the exits owed for the collider's entered pairs, last.
  void RemoveCollider(Collider2D& collider);
  // After a change of shape or trigger flag.
  void RebuildCollider(Collider2D& collider);
  Rigidbody2D* AttachedBody(const Collider2D& collider) const;

  // ---- bodies (from Rigidbody2D) ----
  void AddBody(Rigidbody2D& body);
  void RemoveBody(Rigidbody2D& body);
  // After a change of kinematic flag, gravity scale or fixed rotation.
  void ApplyBodySettings(Rigidbody2D& body);
  Vector2 Velocity(const Rigidbody2D& body) const;
  void SetVelocity(Rigidbody2D& body, Vector2 velocity);

  // ---- queries ----
  RaycastHit2D Linecast(Vector2 start, Vector2 end, LayerMask mask);

  // Pushes transform changes into the bodies and destroys what was retired,
  // now (done before every step and every query).
  void SyncTransforms();

  // ---- inspection, for tests and benchmarks ----
  // Bodies in the simulation (not those retired and waiting for the next step).
  int BodyCount() const { return b2world_.GetBodyCount() - static_cast<int>(retiredBodies_.size()); }
  int ContactCount() const { return b2world_.GetContactCount(); }
  size_t TrackedTriggerPairs() const { return triggers_.PairCount(); }

 private:
  struct BodyRecord {
    b2Body* body = nullptr;                // nullptr: free slot
    Rigidbody2D* rigidbody = nullptr;      // nullptr: a root's static body
    const Transform* transform = nullptr;  // a rigid body's object (static bodies: see root)
    ObjectRef root;                        // a static body's root object
    uint32_t stamp = 0;                    // the pose's poseStamp when last synced
    bool kinematic = false;
    bool fixedRotation = true;
    b2Vec2 syncedPosition{0, 0};  // the pose last pushed or written back
    float syncedAngle = 0;
    std::vector<int> colliders;  // a rigid body's colliders
    int staticColliders = 0;     // a static body's colliders
    int rootSlot = -1;           // a static body's entry in staticBodies_
  };
  // What the sync looks at for each static collider, packed tight: with
  // hundreds of tiles, this loop is most of the engine's own cost in a step.
  struct StaticWatch {
    const Transform* transform;
    uint32_t stamp;
    int collider;
  };
  struct ColliderRecord {
    Collider2D* collider = nullptr;  // nullptr: free slot
    SlotId id;
    const Transform* transform = nullptr;
    int body = -1;
    b2Fixture* fixture = nullptr;  // nullptr while the shape is too small to simulate
    int layer = 0;
    uint32_t stamp = 0;
    Placement placement;  // what the fixture was built from
    Vector2 scale;
    int watch = -1;       // a static collider's entry in staticWatch_
    bool warned = false;  // a degenerate shape is logged once
  };

  // b2ContactListener: record only.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

  int NewBody();
  void FreeBody(int bodyIndex);
  int NewCollider();
  // The record of the nearest body above (or on) the collider's object, -1
  // for none. `leaving` is skipped (a body on its way out).
  int FindBodyFor(const Collider2D& collider, const Rigidbody2D* leaving) const;
  // The static body of `root`, made when it has none.
  int RootBody(const Transform& root);
  // Puts the collider on `body` (-1: its root's static body) and builds its fixture.
  void Attach(int colliderIndex, int body);
  // Removes the fixture (and retires its root's static body when it was the last).
  void Detach(int colliderIndex);
  void BuildFixture(int colliderIndex);
  void DestroyFixture(int colliderIndex);
  void RetireStaticBody(int bodyIndex);
  void DestroyRetired();
  // Where the collider's object sits in its body's frame, and its scale.
  void ShapeFrame(const ColliderRecord& record, Placement& placement, Vector2& scale) const;
  void PushBodyPose(int bodyIndex, const Transform& pose);
  void ColliderMoved(int colliderIndex);
  void WriteBack();
  int ColliderIndexOf(const b2Fixture* fixture) const;

  World& world_;
  b2World b2world_;
  std::vector<BodyRecord> bodies_;
  std::vector<int> freeBodies_;
  std::vector<StaticWatch> staticWatch_;
  std::vector<int> staticBodies_;  // indices into bodies_ of the roots' bodies
  // Root object (by slot and generation) -> index into bodies_.
  std::unordered_map<uint64_t, int> rootBodies_;
  // Destroyed at the start of the next sync (see the step above).
  std::vector<std::pair<b2Body*, b2Fixture*>> retiredFixtures_;
  std::vector<b2Body*> retiredBodies_;
  // The world's count of static collider moves when the static bodies last
  // matched their transforms.
  uint64_t syncedStaticMoves_ = ~uint64_t{0};
  std::vector<int> dynamicBodies_;  // indices into bodies_ of the Rigidbody2D bodies
  std::vector<ColliderRecord> colliders_;
  std::vector<int> freeColliders_;
  TriggerTracker triggers_;
};

}  // namespace tp
