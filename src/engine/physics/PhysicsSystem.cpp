// Sections: life | colliders | bodies | step and sync | contacts | queries
#include "engine/physics/PhysicsSystem.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <cmath>

#include "engine/Assert.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "platform/Log.h"

namespace tp {

namespace {

// Transforms give their angle in degrees and Box2D works in radians; 90 degrees becomes about
// 1.5708.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
// Matches the default 2D physics material of the engine the game was made for.
constexpr float kFriction = 0.4f;
// Box2D derives a dynamic body's mass from density times area, so a box of 2 by 3 weighs 6.
constexpr float kDensity = 1.0f;

b2Vec2 PositionOf(const Transform& t) {
  const Vector3 p = t.position();
  return {p.x, p.y};
}

float AngleOf(const Transform& t) { return t.eulerZ() * kDegToRad; }

// `child` expressed in the frame of `frame` (both world poses).
Placement Relative(b2Vec2 framePos, float frameAngle, b2Vec2 childPos, float childAngle) {
  // Takes the offset between the two origins and turns it back by the frame's angle. With the
  // frame at (1, 0) turned by 90 degrees and the child at (1, 2), d is (0, 2), c is 0 and s is 1,
  // so the child sits at (2, 0).
  const float c = std::cos(frameAngle), s = std::sin(frameAngle);
  const b2Vec2 d = childPos - framePos;
  return {{c * d.x + s * d.y, -s * d.x + c * d.y}, childAngle - frameAngle};
}

bool SamePlacement(const Placement& a, const Placement& b) { return a.position == b.position && a.angle == b.angle; }

// Marks a b2Body retired: its fixtures go with it, not one by one.
constexpr uintptr_t kRetiredBody = 1;

const Transform& RootOf(const Transform& t) {
  const Transform* at = &t;
  while (const Transform* p = at->parent()) at = p;
  return *at;
}

uint64_t RootKey(SlotId root) { return (uint64_t(root.index) << 32) | root.generation; }

float WrapDegrees(float deg) {
  deg = std::fmod(deg, 360.0f);
  if (deg < 0) deg += 360.0f;
  if (deg >= 360.0f) deg = 0;
  return deg;
}

// Where `t` sits in its root's frame, built down the hierarchy the way the
// transform builds its world pose but from the root's origin: the root's own
// pose never enters, so a root that moves takes its fixtures along as they are.
Placement InRootFrame(const Transform& t) {
  const Transform* chain[64];
  int depth = 0;
  for (const Transform* at = &t; at->parent(); at = at->parent()) {
    if (depth == 64) return Relative(PositionOf(RootOf(t)), AngleOf(RootOf(t)), PositionOf(t), AngleOf(t));
    chain[depth++] = at;
  }
  Vector3 scale = RootOf(t).localScale();
  float x = 0, y = 0, degrees = 0;
  while (depth > 0) {
    const Transform& at = *chain[--depth];
    const Vector3 local = at.localPosition();
    float lx = local.x * scale.x, ly = local.y * scale.y;
    if (degrees != 0) {
      const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
      const float rx = lx * c - ly * s, ry = lx * s + ly * c;
      lx = rx;
      ly = ry;
    }
    x += lx;
    y += ly;
    degrees = WrapDegrees(degrees + at.localEulerZ());
    const Vector3 ls = at.localScale();
    scale = {scale.x * ls.x, scale.y * ls.y, scale.z * ls.z};
  }
  return {{x, y}, degrees * kDegToRad};
}

}  // namespace

// ---- life -------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : world_(world), b2world_(b2Vec2(0, kGravityY)) {
  b2world_.SetContactListener(this);
  // Nothing here applies forces (bodies move by velocity and gravity), so the
  // per-step walk over every body that zeroes them is work for nothing.
  b2world_.SetAutoClearForces(false);
}

PhysicsSystem::~PhysicsSystem() {
  // Components still linked (a world torn down without their OnDisable)
  // must not point at a system that is gone.
  for (ColliderRecord& c : colliders_)
    if (c.collider) c.collider->link_.Reset();
  for (BodyRecord& b : bodies_)
    if (b.rigidbody) b.rigidbody->link_.Reset();
  // The listener is this object, so it is taken off before the members are destroyed.
  b2world_.SetContactListener(nullptr);
}

void PhysicsSystem::BeforeClear() {
  // A scene being torn down sends no exits.
  triggers_.Clear();
}

// Copies the new layer into the records of the object's own colliders. Linecast and PreSolve read
// that copy, not the object. The fixtures carry no layer, so none has to be rebuilt.
void PhysicsSystem::OnLayerChanged(GameObject& object) {
  for (const auto& component : object.components())
    if (auto* collider = dynamic_cast<Collider2D*>(component.get()); collider && collider->link_.system == this)
      colliders_[collider->link_.index].layer = object.layer();
}

// Hands out a slot, the last freed one first. Links, collider records and watch entries keep plain
// indices into this table, so a slot is recycled and the others are never shifted.
int PhysicsSystem::NewBody() {
  if (!freeBodies_.empty()) {
    const int index = freeBodies_.back();
    freeBodies_.pop_back();
    return index;
  }
  bodies_.emplace_back();
  return static_cast<int>(bodies_.size()) - 1;
}

void PhysicsSystem::FreeBody(int bodyIndex) {
  BodyRecord& record = bodies_[bodyIndex];
  b2world_.DestroyBody(record.body);
  std::erase(dynamicBodies_, bodyIndex);
  record = BodyRecord{};
  freeBodies_.push_back(bodyIndex);
}

int PhysicsSystem::RootBody(const Transform& root) {
  const uint64_t key = RootKey(detail::IdOf(&root.gameObject()));
  if (auto it = rootBodies_.find(key); it != rootBodies_.end()) return it->second;
  const int index = NewBody();
  BodyRecord& record = bodies_[index];
  record = BodyRecord{};
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = PositionOf(root);
  def.angle = AngleOf(root);
  record.body = b2world_.CreateBody(&def);
  record.root = ObjectRef(root.gameObject());
  record.stamp = root.poseStamp();
  record.syncedPosition = def.position;
  record.syncedAngle = def.angle;
  record.rootSlot = static_cast<int>(staticBodies_.size());
  staticBodies_.push_back(index);
  rootBodies_.emplace(key, index);
  return index;
}

void PhysicsSystem::RetireStaticBody(int bodyIndex) {
  BodyRecord& record = bodies_[bodyIndex];
  record.body->GetUserData().pointer = kRetiredBody;
  retiredBodies_.push_back(record.body);
  rootBodies_.erase(RootKey(record.root.id()));
  const int hole = record.rootSlot;
  staticBodies_[hole] = staticBodies_.back();
  bodies_[staticBodies_[hole]].rootSlot = hole;
  staticBodies_.pop_back();
  record = BodyRecord{};
  freeBodies_.push_back(bodyIndex);
}

void PhysicsSystem::DestroyRetired() {
  // Their contacts end here; EndContact ignores retired fixtures (the trigger
  // book heard of those contacts when they were retired).
  for (const auto& [body, fixture] : retiredFixtures_)
    if (body->GetUserData().pointer != kRetiredBody) body->DestroyFixture(fixture);
  retiredFixtures_.clear();
  for (b2Body* body : retiredBodies_) b2world_.DestroyBody(body);
  retiredBodies_.clear();
}

int PhysicsSystem::NewCollider() {
  if (!freeColliders_.empty()) {
    const int index = freeColliders_.back();
    freeColliders_.pop_back();
    return index;
  }
  colliders_.emplace_back();
  return static_cast<int>(colliders_.size()) - 1;
}

// ---- colliders ---------------------------------------------------------------

int PhysicsSystem::FindBodyFor(const Collider2D& collider, const Rigidbody2D* leaving) const {
  // Starts at the collider's own object and climbs, so the nearest linked body wins. `leaving` is
  // passed over although it is still linked, which lets RemoveBody ask where its colliders go
  // next. The result -1 means that the collider needs a static body of its own.
  for (const Transform* t = &collider.transform(); t; t = t->parent())
    for (const auto& component : t->gameObject().components())
      if (auto* body = dynamic_cast<const Rigidbody2D*>(component.get());
          body && body != leaving && body->link_.system == this)
        return body->link_.index;
  return -1;
}

void PhysicsSystem::AddCollider(Collider2D& collider) {
  if (collider.link_.linked()) return;
  // The world never enables a component of an object it is freeing; one that
  // got in would be read after it is gone.
  TP_ASSERT(!world_.InTeardown(collider), "a collider joined the physics while its object was being destroyed");
  const int index = NewCollider();
  ColliderRecord& record = colliders_[index];
  record = ColliderRecord{};
  record.collider = &collider;
  record.id = detail::IdOf(&collider);
  record.transform = &collider.transform();
  record.layer = collider.gameObject().layer();
  collider.link_.system = this;
  collider.link_.index = index;
  Attach(index, FindBodyFor(collider, nullptr));
}

// The exit messages are collected first, while the collider is still registered, and sent once it
// is fully unlinked and its slot is free.
void PhysicsSystem::RemoveCollider(Collider2D& collider) {
  if (collider.link_.system != this) return;
  const int index = collider.link_.index;
  std::vector<TriggerTracker::Message> exits = triggers_.TakeExitsOf(collider);
  Detach(index);
  // Must follow Detach: destroying the fixture can call EndContact, which still reads the id from
  // this record.
  colliders_[index] = ColliderRecord{};
  freeColliders_.push_back(index);
  collider.link_.Reset();
  // Last: a handler may enable the collider again or change anything else.
  triggers_.Post(std::move(exits));
}

// Replaces only the fixture. The collider keeps its slot, id and body, and a shape refused before
// gets another try.
void PhysicsSystem::RebuildCollider(Collider2D& collider) {
  if (collider.link_.system != this) return;
  const int index = collider.link_.index;
  DestroyFixture(index);
  BuildFixture(index);
}

Rigidbody2D* PhysicsSystem::AttachedBody(const Collider2D& collider) const {
  if (collider.link_.system != this) return nullptr;
  // A static body made for a single collider has no Rigidbody2D, so the answer is null there too.
  return bodies_[colliders_[collider.link_.index].body].rigidbody;
}

void PhysicsSystem::Attach(int colliderIndex, int body) {
  ColliderRecord& record = colliders_[colliderIndex];
  const Transform& t = *record.transform;
  record.stamp = t.poseStamp();
  if (body < 0) {
    body = RootBody(RootOf(t));
    ++bodies_[body].staticColliders;
    record.watch = static_cast<int>(staticWatch_.size());
    staticWatch_.push_back({&t, record.stamp, colliderIndex});
    ++t.staticColliders_;
  } else {
    bodies_[body].colliders.push_back(colliderIndex);
  }
  record.body = body;
  BuildFixture(colliderIndex);
}

void PhysicsSystem::Detach(int colliderIndex) {
  DestroyFixture(colliderIndex);
  ColliderRecord& record = colliders_[colliderIndex];
  BodyRecord& body = bodies_[record.body];
  if (body.rigidbody) {
    std::erase(body.colliders, colliderIndex);
  } else {
    const int hole = record.watch;
    staticWatch_[hole] = staticWatch_.back();
    colliders_[staticWatch_[hole].collider].watch = hole;
    staticWatch_.pop_back();
    record.watch = -1;
    --record.transform->staticColliders_;
    if (--body.staticColliders == 0) RetireStaticBody(record.body);
  }
  record.body = -1;
}

void PhysicsSystem::ShapeFrame(const ColliderRecord& record, Placement& placement, Vector2& scale) const {
  const Vector3 s = record.transform->lossyScale();
  scale = {s.x, s.y};
  const BodyRecord& body = bodies_[record.body];
  if (!body.rigidbody) {
    placement = InRootFrame(*record.transform);
    return;
  }
  if (body.transform == record.transform) {
    placement = {};
    return;
  }
  placement = Relative(PositionOf(*body.transform), AngleOf(*body.transform), PositionOf(*record.transform),
                       AngleOf(*record.transform));
}

void PhysicsSystem::BuildFixture(int colliderIndex) {
  ColliderRecord& record = colliders_[colliderIndex];
  ShapeFrame(record, record.placement, record.scale);
  BuiltShape built;
  std::string why;
  if (!BuildShape(record.collider->LocalOutline(), record.scale, record.placement, built, why)) {
    if (!record.warned)
      Log().warn("{} on \"{}\" takes no part in physics: {}", record.collider->type().name,
                 LogQuote(record.collider->gameObject().name), why);
    record.warned = true;
    return;
  }
  b2FixtureDef def;
  def.shape = &built.shape();
  def.isSensor = record.collider->isTrigger();
  def.density = kDensity;
  def.friction = kFriction;
  def.restitution = 0;
  def.userData.pointer = static_cast<uintptr_t>(colliderIndex) + 1;
  record.fixture = bodies_[record.body].body->CreateFixture(&def);
}

void PhysicsSystem::DestroyFixture(int colliderIndex) {
  ColliderRecord& record = colliders_[colliderIndex];
  if (!record.fixture) return;
  b2Body* body = bodies_[record.body].body;
  b2Fixture* fixture = record.fixture;
  record.fixture = nullptr;
  if (bodies_[record.body].rigidbody) {
    // Box2D ends the fixture's contacts here; EndContact only records.
    body->DestroyFixture(fixture);
    return;
  }
  // A root's fixture is retired instead (see the step in the header). Its
  // touching contacts end for the trigger book now, as Box2D would end them.
  for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next)
    if (b2Contact* contact = edge->contact;
        contact->IsTouching() && (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture))
      EndContact(contact);
  fixture->GetUserData().pointer = 0;
  retiredFixtures_.emplace_back(body, fixture);
}

int PhysicsSystem::ColliderIndexOf(const b2Fixture* fixture) const {
  // Box2D 2.4 has no const accessor for the user data.
  return static_cast<int>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer) - 1;
}

// ---- bodies ------------------------------------------------------------------

void PhysicsSystem::AddBody(Rigidbody2D& rigidbody) {
  if (rigidbody.link_.linked()) return;
  TP_ASSERT(!world_.InTeardown(rigidbody), "a rigid body joined the physics while its object was being destroyed");
  const int index = NewBody();
  BodyRecord& record = bodies_[index];
  record = BodyRecord{};
  const Transform& t = rigidbody.transform();
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = PositionOf(t);
  def.angle = AngleOf(t);
  def.linearVelocity.Set(rigidbody.velocity_.x, rigidbody.velocity_.y);
  def.allowSleep = false;
  // Box2D sweeps dynamic bodies against static ones without it; only a
  // fast body against other moving bodies would need it, and none is.
  def.bullet = false;
  def.fixedRotation = rigidbody.fixedRotation_;
  def.gravityScale = rigidbody.kinematic_ ? 0.0f : rigidbody.gravityScale_;
  record.body = b2world_.CreateBody(&def);
  record.rigidbody = &rigidbody;
  record.transform = &t;
  record.stamp = t.poseStamp();
  record.kinematic = rigidbody.kinematic_;
  record.fixedRotation = rigidbody.fixedRotation_;
  record.syncedPosition = def.position;
  record.syncedAngle = def.angle;
  rigidbody.link_.system = this;
  rigidbody.link_.index = index;
  dynamicBodies_.push_back(index);

  // Colliders already in the simulation below this object that have no
  // nearer body come over to this one.
  std::vector<const Transform*> pending{&t};
  while (!pending.empty()) {
    const Transform* at = pending.back();
    pending.pop_back();
    for (const auto& component : at->gameObject().components())
      if (auto* collider = dynamic_cast<Collider2D*>(component.get()); collider && collider->link_.system == this) {
        const int ci = collider->link_.index;
        if (colliders_[ci].body != index && FindBodyFor(*collider, nullptr) == index) {
          Detach(ci);
          Attach(ci, index);
        }
      }
    for (int i = 0; i < at->childCount(); ++i)
      if (const Transform& child = at->GetChild(i); child.gameObject().activeInHierarchy()) pending.push_back(&child);
  }
}

void PhysicsSystem::RemoveBody(Rigidbody2D& rigidbody) {
  if (rigidbody.link_.system != this) return;
  const int index = rigidbody.link_.index;
  // Saved before the body goes, so that Velocity still has an answer and a later AddBody carries
  // on with it.
  const b2Vec2 v = bodies_[index].body->GetLinearVelocity();
  rigidbody.velocity_ = {v.x, v.y};
  // Its colliders go to the next body up, or become static.
  const std::vector<int> colliders = bodies_[index].colliders;
  // Detach shortens the body's own list, so the loop runs over a copy. The body is still linked
  // here and has to be named as the one leaving, or FindBodyFor would return it again.
  for (int ci : colliders) {
    Detach(ci);
    Attach(ci, FindBodyFor(*colliders_[ci].collider, &rigidbody));
  }
  // Detach does not free a body that has a Rigidbody2D, so it is done here, after the last
  // collider has left.
  FreeBody(index);
  rigidbody.link_.Reset();
}

// Passes changed settings on to the live body. Without a link there is nothing to do, since
// AddBody reads them from the component.
void PhysicsSystem::ApplyBodySettings(Rigidbody2D& rigidbody) {
  if (rigidbody.link_.system != this) return;
  BodyRecord& record = bodies_[rigidbody.link_.index];
  record.kinematic = rigidbody.kinematic_;
  record.fixedRotation = rigidbody.fixedRotation_;
  record.body->SetGravityScale(rigidbody.kinematic_ ? 0.0f : rigidbody.gravityScale_);
  // SetFixedRotation clears the spin and recomputes the mass, so it is called only for a real
  // change.
  if (record.body->IsFixedRotation() != rigidbody.fixedRotation_)
    record.body->SetFixedRotation(rigidbody.fixedRotation_);
  record.body->SetAwake(true);
}

Vector2 PhysicsSystem::Velocity(const Rigidbody2D& rigidbody) const {
  // While the body is out of the simulation, the component's own copy answers.
  if (rigidbody.link_.system != this) return rigidbody.velocity_;
  const b2Vec2 v = bodies_[rigidbody.link_.index].body->GetLinearVelocity();
  return {v.x, v.y};
}

void PhysicsSystem::SetVelocity(Rigidbody2D& rigidbody, Vector2 velocity) {
  if (rigidbody.link_.system != this) return;
  bodies_[rigidbody.link_.index].body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

// ---- step and sync -------------------------------------------------------------

void PhysicsSystem::PushBodyPose(int bodyIndex, const Transform& pose) {
  BodyRecord& record = bodies_[bodyIndex];
  const b2Vec2 position = PositionOf(pose);
  const float angle = AngleOf(pose);
  record.stamp = pose.poseStamp();
  if (position == record.syncedPosition && angle == record.syncedAngle) return;
  record.body->SetTransform(position, angle);
  record.syncedPosition = position;
  record.syncedAngle = angle;
}

void PhysicsSystem::ColliderMoved(int colliderIndex) {
  ColliderRecord& record = colliders_[colliderIndex];
  record.stamp = record.transform->poseStamp();
  if (record.watch >= 0) staticWatch_[record.watch].stamp = record.stamp;
  // A re-parenting may have put it under another body (or under none), or
  // under another root.
  const int wanted = FindBodyFor(*record.collider, nullptr);
  const BodyRecord& body = bodies_[record.body];
  const int current = body.rigidbody ? record.body : -1;
  if (wanted != current || (wanted < 0 && !(body.root.id() == detail::IdOf(&RootOf(*record.transform).gameObject())))) {
    Detach(colliderIndex);
    Attach(colliderIndex, wanted);
    return;
  }
  Placement placement;
  Vector2 scale;
  ShapeFrame(record, placement, scale);
  if (!SamePlacement(placement, record.placement) || !(scale == record.scale)) {
    DestroyFixture(colliderIndex);
    BuildFixture(colliderIndex);
  }
}

void PhysicsSystem::SyncTransforms() {
  // Usually no static collider has moved since the last sync (the track
  // stands still), and then none needs a look. Moving a root moves every
  // collider below it, so this finds root moves too.
  if (world_.context().staticColliderMoves != syncedStaticMoves_) {
    // Colliders first: one that went under another root goes over to that
    // root's body before any root is read (its old root may be gone).
    // Indices, not references: a collider that changes bodies adds or frees
    // watch entries.
    for (size_t i = 0; i < staticWatch_.size();) {
      const StaticWatch& watch = staticWatch_[i];
      if (watch.transform->poseStamp() == watch.stamp) {
        ++i;
        continue;
      }
      const int colliderIndex = watch.collider;
      ColliderMoved(colliderIndex);
      // When it left, another entry took this place: look at it too.
      if (i < staticWatch_.size() && staticWatch_[i].collider == colliderIndex) ++i;
    }
    // Every root with a body now carries a collider still in the simulation,
    // so it is alive.
    for (int bodyIndex : staticBodies_) {
      const Transform& root = bodies_[bodyIndex].root.get()->transform();
      if (root.poseStamp() != bodies_[bodyIndex].stamp) PushBodyPose(bodyIndex, root);
    }
  }
  syncedStaticMoves_ = world_.context().staticColliderMoves;
  for (size_t d = 0; d < dynamicBodies_.size(); ++d) {
    const int bodyIndex = dynamicBodies_[d];
    if (bodies_[bodyIndex].transform->poseStamp() != bodies_[bodyIndex].stamp)
      PushBodyPose(bodyIndex, *bodies_[bodyIndex].transform);
    for (size_t k = 0; k < bodies_[bodyIndex].colliders.size();) {
      const int ci = bodies_[bodyIndex].colliders[k];
      if (colliders_[ci].transform->poseStamp() != colliders_[ci].stamp) ColliderMoved(ci);
      // A collider that moved to another body left this list.
      if (k < bodies_[bodyIndex].colliders.size() && bodies_[bodyIndex].colliders[k] == ci) ++k;
    }
  }
  // Last: the moves above retire fixtures too, and no step or query may see one.
  DestroyRetired();
}

// Carries the result of the step to the objects. A body that neither moved nor turned leaves its
// transform untouched, so its stamp stays the same.
void PhysicsSystem::WriteBack() {
  for (int bodyIndex : dynamicBodies_) {
    BodyRecord& record = bodies_[bodyIndex];
    const b2Vec2 position = record.body->GetPosition();
    const float angle = record.body->GetAngle();
    const bool moved = !(position == record.syncedPosition);
    // With fixed rotation the object's angle is left to the transform.
    const bool turned = !record.fixedRotation && angle != record.syncedAngle;
    if (!moved && !turned) continue;
    Transform& t = record.rigidbody->transform();
    // The simulation knows only x and y; z is kept as it was.
    if (moved) t.SetPosition({position.x, position.y, t.position().z});
    if (turned) t.SetEulerZ(angle * kRadToDeg);
    record.syncedPosition = position;
    record.syncedAngle = angle;
    // The write-back moved the body's object and everything under it; that
    // is not a change for the next sync to push.
    record.stamp = t.poseStamp();
    for (int ci : record.colliders) colliders_[ci].stamp = colliders_[ci].transform->poseStamp();
  }
}

// The order matters. Syncing first lets the step start from the poses set by other code, and
// writing back before delivery lets trigger handlers see the new ones. Handlers run after Step
// because Box2D locks its world during it, and they may add or remove colliders and bodies.
void PhysicsSystem::FixedStep(float dt) {
  SyncTransforms();
  b2world_.Step(dt, kVelocityIterations, kPositionIterations);
  WriteBack();
  triggers_.Deliver();
}

// ---- contacts ------------------------------------------------------------------

void PhysicsSystem::BeginContact(b2Contact* contact) {
  const b2Fixture* a = contact->GetFixtureA();
  const b2Fixture* b = contact->GetFixtureB();
  // Box2D only pairs fixtures when a dynamic body takes part, so every such
  // pair has a Rigidbody2D; a trigger makes it a trigger pair.
  if (!a->IsSensor() && !b->IsSensor()) return;
  // Only recorded here, under the ids, as this runs inside the step; FixedStep delivers the
  // messages later.
  triggers_.Touch(colliders_[ColliderIndexOf(a)].id, colliders_[ColliderIndexOf(b)].id);
}

void PhysicsSystem::EndContact(b2Contact* contact) {
  const b2Fixture* a = contact->GetFixtureA();
  const b2Fixture* b = contact->GetFixtureB();
  if (!a->IsSensor() && !b->IsSensor()) return;
  // A retired fixture's contacts ended when it was retired.
  if (ColliderIndexOf(a) < 0 || ColliderIndexOf(b) < 0) return;
  triggers_.Untouch(colliders_[ColliderIndexOf(a)].id, colliders_[ColliderIndexOf(b)].id);
}

void PhysicsSystem::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
  // Called for touching solid pairs only, on every step: the response can be
  // switched off for this step without touching the world.
  const ColliderRecord& a = colliders_[ColliderIndexOf(contact->GetFixtureA())];
  const ColliderRecord& b = colliders_[ColliderIndexOf(contact->GetFixtureB())];
  if (bodies_[a.body].kinematic || bodies_[b.body].kinematic ||
      LayerCollisionMatrix::Ignored(world_.context(), a.layer, b.layer))
    contact->SetEnabled(false);
}

// ---- queries -------------------------------------------------------------------

namespace {

// Any fixture `accept`ed that contains the point.
template <class Accept>
class StartPointQuery : public b2QueryCallback {
 public:
  StartPointQuery(b2Vec2 point, const Accept& accept) : point_(point), accept_(accept) {}
  bool ReportFixture(b2Fixture* fixture) override {
    // The query reports fixtures whose boxes overlap; TestPoint decides whether the shape itself
    // holds the point. Returning true goes on to the next one, false ends the query.
    if (!accept_(fixture) || !fixture->TestPoint(point_)) return true;
    found = fixture;
    return false;
  }
  b2Fixture* found = nullptr;

 private:
  b2Vec2 point_;
  const Accept& accept_;
};

// The nearest fixture `accept`ed along the ray.
template <class Accept>
class ClosestRay : public b2RayCastCallback {
 public:
  explicit ClosestRay(const Accept& accept) : accept_(accept) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    if (!accept_(fixture)) return -1;  // look through it
    // Box2D reports fixtures in no fixed order, but each accepted hit shortens the ray, so the
    // last one stored is the nearest.
    found = fixture;
    hitPoint = point;
    hitNormal = normal;
    hitFraction = fraction;
    return fraction;  // only nearer hits from here on
  }
  b2Fixture* found = nullptr;
  b2Vec2 hitPoint{0, 0}, hitNormal{0, 0};
  float hitFraction = 1;

 private:
  const Accept& accept_;
};

}  // namespace

// Finds the first collider on the line whose layer is in the mask, in two passes: one for a shape
// that already contains the start, then the ray itself. The filter looks at the layer alone, so
// triggers are hit as well.
RaycastHit2D PhysicsSystem::Linecast(Vector2 start, Vector2 end, LayerMask mask) {
  SyncTransforms();
  auto accept = [&](const b2Fixture* f) { return mask.Contains(colliders_[ColliderIndexOf(f)].layer); };
  RaycastHit2D hit;
  const b2Vec2 p1(start.x, start.y), p2(end.x, end.y);
  const b2Vec2 d = p2 - p1;
  const float length = d.Length();

  // Box2D's ray casts do not see a shape from inside it.
  StartPointQuery<decltype(accept)> inside(p1, accept);
  // QueryAABB takes a box, so the start point is widened by a tiny margin.
  b2AABB box;
  box.lowerBound = p1 - b2Vec2(b2_epsilon, b2_epsilon);
  box.upperBound = p1 + b2Vec2(b2_epsilon, b2_epsilon);
  b2world_.QueryAABB(&inside, box);
  if (inside.found) {
    hit.collider = Ref<Collider2D>(colliders_[ColliderIndexOf(inside.found)].collider);
    hit.point = start;
    // No surface was crossed, so the normal points back along the line: from (0, 0) to (3, 4) it
    // is (-0.6, -0.8). A line of no length gets a zero normal.
    hit.normal = length > 0 ? Vector2{-d.x / length, -d.y / length} : Vector2{};
    return hit;
  }
  if (!(length > 0)) return hit;  // Box2D asserts on a ray of no length

  ClosestRay<decltype(accept)> ray(accept);
  b2world_.RayCast(&ray, p1, p2);
  if (!ray.found) return hit;
  hit.collider = Ref<Collider2D>(colliders_[ColliderIndexOf(ray.found)].collider);
  hit.point = {ray.hitPoint.x, ray.hitPoint.y};
  hit.normal = {ray.hitNormal.x, ray.hitNormal.y};
  hit.fraction = ray.hitFraction;
  // The fraction is relative to the whole line, so 0.25 on a line of length 8 gives a distance of
  // 2.
  hit.distance = ray.hitFraction * length;
  return hit;
}

}  // namespace tp
