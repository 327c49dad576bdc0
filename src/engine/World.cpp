#include "engine/World.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>
#include <unordered_map>

#include "engine/Assert.h"
#include "engine/ui/UiEventSystem.h"
#include "platform/Log.h"

namespace tp {

namespace {
// Handles and awaiters resolve against this one world, so it has to be set before game code runs;
// Step does so each time.
World* g_current = nullptr;
// Each world stamps its own serial into the ids it gives out, so an id from another world does not
// resolve here by chance.
uint32_t g_nextSerial = 1;
// Worlds alive now; a world that ends hands its fallback to those falling back on it.
std::vector<World*> g_liveWorlds;

// Splits "A/B/C" into the first segment and the rest.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view path) {
  // "A" gives "A" and an empty rest. "A/" does as well, so callers read it as A itself.
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) return {path, {}};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// Resolves reference paths against the top-level objects of one build, and
// captured references against the objects copied in it.
class TreeContext : public BuildContext {
 public:
  // The single root for an Instantiate, all top-level objects for a scene.
  std::vector<GameObject*> tops;
  std::unordered_map<uint64_t, GameObject*> remap;  // captured object -> its copy

  // Index in the upper 32 bits, generation in the lower: index 2 with generation 3 becomes
  // 0x200000003.
  static uint64_t Key(SlotId id) { return (uint64_t(id.index) << 32) | id.generation; }

  // When the rest of the path is not found below one top object, the next one with the same name
  // is tried.
  GameObject* ResolvePath(std::string_view path) override {
    auto [first, rest] = SplitFirst(path);
    for (GameObject* top : tops) {
      if (top->name != first) continue;
      if (rest.empty()) return top;
      if (Transform* t = top->transform().Find(rest)) return &t->gameObject();
    }
    return nullptr;
  }
  // A reference to an object inside the copied tree is turned towards its copy. One that points
  // outside the tree keeps its target, or reads null if that is gone.
  GameObject* ResolveCaptured(SlotId id) override {
    auto it = remap.find(Key(id));
    if (it != remap.end()) return it->second;
    return detail::ResolveObject(id);
  }
};
}  // namespace

// ---- handles ----------------------------------------------------------------

namespace detail {
// An id resolves only while its own world is the current one, even if that world is still alive.
GameObject* ResolveObject(SlotId id) {
  World* w = g_current;
  return (w && id.world == w->serial()) ? w->ResolveObject(id) : nullptr;
}
Component* ResolveComponent(SlotId id) {
  World* w = g_current;
  return (w && id.world == w->serial()) ? w->ResolveComponent(id) : nullptr;
}
SlotId IdOf(const GameObject* object) { return object ? object->id_ : SlotId{}; }
SlotId IdOf(const Component* component) { return component ? component->id_ : SlotId{}; }
}  // namespace detail

// ---- GameObject -------------------------------------------------------------

GameObject::GameObject(World& world) : world_(&world) { transform_.owner_ = this; }
GameObject::~GameObject() = default;

// A layer outside 0 to 31 is ignored. The systems hear only of a real change.
void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31 || layer == layer_) return;
  layer_ = layer;
  world_->OnLayerChanged(*this);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->transform_.parent_.get())
    if (!o->activeSelf_) return false;
  return true;
}

// The state is taken before the flag changes so that OnActiveChanged can compare. Switching on an
// object below an inactive parent changes nothing in the hierarchy and runs no callbacks.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  world_->OnActiveChanged(*this, wasActive);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
  for (const auto& c : components_)
    if (c->type_ && c->type_->name == typeName) return c.get();
  // A base kind named in data ("Collider2D") matches derived components too.
  if (const ComponentType* t = TypeRegistry::Get().Find(typeName))
    for (const auto& c : components_)
      if (t->isInstance && c->type_->IsA(*t, [&] { return t->isInstance(c.get()); })) return c.get();
  return nullptr;
}

Component& GameObject::AddComponent(const ComponentType& type) { return Attach(type.create(), type, true); }

Component& GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type, bool runAwake) {
  Component& c = *component;
  // What a component is is looked up by its kind (ComponentType::IsA): the
  // kind must be the component's own.
  if (type.info && *type.info != typeid(c))
    throw std::logic_error("a component attached as \"" + type.name + "\" is of another kind");
  c.owner_ = this;
  c.type_ = &type;
  components_.push_back(std::move(component));
  world_->OnAttached(c, runAwake);
  return c;
}

// ---- Component --------------------------------------------------------------

Transform& Component::transform() const { return owner_->transform(); }

// Before the component is attached there is no owner to tell; the flag is just stored, and
// AwakeComponent reads it later.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) owner_->world().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

// Both ids go to the scheduler: destroying the component or deactivating its object ends the
// routine. Disabling the component alone does not.
RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!owner_ || !owner_->activeInHierarchy()) {
    Log().debug("routine not started: \"{}\" is inactive", owner_ ? owner_->name : "?");
    return {};
  }
  return owner_->world().scheduler().Start(std::move(routine), id_, owner_->id());
}

namespace {
Routine InvokeAfter(Ref<Component> target, std::string method, float delaySeconds) {
  co_await WaitSeconds{delaySeconds};
  Component* c = target.get();
  if (!c) co_return;
  if (const MethodInfo* m = c->type().FindMethod(method)) {
    // Invoke passes no argument; a method that needs one is not called, and says so.
    if (std::string err = m->call(*c, Json()); !err.empty())
      Log().warn("Invoke: {}.{} was not called: {}", c->type().name, LogQuote(method), err);
  } else {
    Log().warn("Invoke: {} has no method \"{}\"", c->type().name, LogQuote(method));
  }
}
}  // namespace

// Runs as a routine of this component, so deactivating the object drops the pending call, and on
// an inactive object nothing is scheduled.
void Component::Invoke(std::string_view method, float delaySeconds) {
  StartCoroutine(InvokeAfter(Ref<Component>(this), std::string(method), delaySeconds));
}

// ---- World: life ------------------------------------------------------------

World::World() : serial_(g_nextSerial++), context_(EngineContext::FromLaunch()), scheduler_(*this) {
  g_liveWorlds.push_back(this);
  MakeCurrent();
}

World::~World() {
  World* keep = g_current;
  // Current for the time of the teardown, so that handles used in OnDestroy callbacks still
  // resolve. The world that was current comes back at the end.
  g_current = this;
  scheduler_.CancelAll();
  Clear();
  // The systems go after the objects, because Clear still calls BeforeClear on them.
  systemOrder_.clear();
  systems_.clear();
  // Worlds need not end in the reverse order they were made or made current:
  // never leave a pointer to this one behind.
  std::erase(g_liveWorlds, this);
  // With A, B and C made in turn, C falls back on B and B on A. If B ends first, C now falls back
  // on A. A world that would fall back on itself gets null.
  for (World* w : g_liveWorlds)
    if (w->previousCurrent_ == this) w->previousCurrent_ = (previousCurrent_ == w) ? nullptr : previousCurrent_;
  g_current = (keep == this) ? previousCurrent_ : keep;
}

World* World::Current() { return g_current; }

World::CurrentScope::CurrentScope(World& world) : previous_(g_current) { g_current = &world; }

World::CurrentScope::~CurrentScope() {
  // The world before may have ended inside the scope.
  g_current =
      std::find(g_liveWorlds.begin(), g_liveWorlds.end(), previous_) != g_liveWorlds.end() ? previous_ : g_current;
}

void World::MakeCurrent() {
  // Without this test a second call in a row would make the world its own fallback.
  if (g_current != this) previousCurrent_ = g_current;
  g_current = this;
}

// ---- World: tables ----------------------------------------------------------

GameObject& World::NewObject() {
  uint32_t index;
  if (!freeObjects_.empty()) {
    index = freeObjects_.back();
    freeObjects_.pop_back();
  } else {
    index = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back();
  }
  ObjectSlot& slot = objects_[index];
  TP_ASSERT(!slot.object, "a free object slot still holds an object (freed twice?)");
  slot.object.reset(new GameObject(*this));
  ++structureRevision_;
  slot.object->id_ = {serial_, index, slot.generation};
  ++liveObjects_;
  allObjects_.push_back(ObjectRef(slot.object.get()));
  return *slot.object;
}

SlotId World::AllocComponentSlot(Component& component) {
  uint32_t index;
  if (!freeComponents_.empty()) {
    index = freeComponents_.back();
    freeComponents_.pop_back();
  } else {
    index = static_cast<uint32_t>(components_.size());
    components_.emplace_back();
  }
  TP_ASSERT(components_[index].component == nullptr, "a free component slot still holds a component (freed twice?)");
  components_[index].component = &component;
  return {serial_, index, components_[index].generation};
}

GameObject* World::ResolveObject(SlotId id) const {
  if (id.world != serial_ || id.index >= objects_.size()) return nullptr;
  const ObjectSlot& slot = objects_[id.index];
  if (slot.generation != id.generation) return nullptr;
  TP_ASSERT(!slot.object || (slot.object->id_.index == id.index && slot.object->id_.generation == id.generation),
            "an object slot holds an object whose id names another slot or generation");
  return slot.object.get();
}

Component* World::ResolveComponent(SlotId id) const {
  if (id.world != serial_ || id.index >= components_.size()) return nullptr;
  const ComponentSlot& slot = components_[id.index];
  if (slot.generation != id.generation) return nullptr;
  TP_ASSERT(
      !slot.component || (slot.component->id_.index == id.index && slot.component->id_.generation == id.generation),
      "a component slot holds a component whose id names another slot or generation");
  return slot.component;
}

bool World::IsComponentLive(const Component& component) const { return ResolveComponent(component.id_) == &component; }

bool World::InTeardown(const Component& component) const {
  if (tearingDown_.empty() && tearingDownComponents_.empty()) return false;
  if (tearingDownComponents_.count(&component)) return true;
  // An object made below a dying one (in an OnDestroy) goes with it.
  for (const GameObject* o = component.owner_; o; o = o->transform_.parent_.get())
    if (tearingDown_.count(o)) return true;
  return false;
}

// The links are set directly, without OnReparented or callbacks: a new object has no components
// yet that would need to hear of it.
GameObject& World::CreateObject(std::string name, Transform* parent) {
  GameObject& obj = NewObject();
  obj.name = std::move(name);
  if (parent) {
    obj.transform_.parent_ = ObjectRef(&parent->gameObject());
    parent->children_.push_back(ObjectRef(&obj));
  } else {
    roots_.push_back(ObjectRef(&obj));
  }
  return obj;
}

void World::OnReparented(GameObject& object) {
  ++structureRevision_;
  std::erase_if(roots_, [&](const ObjectRef& r) { return r.get() == &object || !r; });
  if (!object.transform_.parent_) roots_.push_back(ObjectRef(&object));
}

void World::OnLayerChanged(GameObject& object) {
  for (EngineSystem* s : systemOrder_) s->OnLayerChanged(object);
}

// ---- World: life cycle of components ----------------------------------------

void World::OnAttached(Component& component, bool runAwake) {
  component.id_ = AllocComponentSlot(component);
  ++structureRevision_;
  const ComponentType& type = *component.type_;
  if (type.hasUpdate) updateList_.push_back(component.id_);
  if (type.hasFixedUpdate) fixedList_.push_back(component.id_);
  if (type.hasLateUpdate) lateList_.push_back(component.id_);
  if (runAwake && component.owner_->activeInHierarchy() && !InTeardown(component)) AwakeComponent(component);
}

void World::AwakeComponent(Component& component) {
  const SlotId id = component.id_;
  component.awoken_ = true;
  component.Awake();
  if (ResolveComponent(id) != &component) return;
  SyncComponent(component);  // OnEnable, unless the Awake switched something off
  if (!component.started_) pendingStart_.push_back(id);
}

// The one place that decides OnEnable and OnDisable. It compares the state now
// with the component's last call, so a pass that a callback overtook (an
// OnDisable that switches its object back on runs a pass of its own inside
// this one) does nothing wrong when it resumes: what the inner pass settled
// already matches, and the rest is brought in line with the state as it is
// by then, not as it was when the outer pass began.
void World::SyncComponent(Component& c) {
  const bool live = c.owner_->activeInHierarchy() && !InTeardown(c);
  if (!c.awoken_) {
    if (live) AwakeComponent(c);
    return;
  }
  const bool enable = live && c.enabled_;
  if (enable && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    c.OnEnable();
    if (!c.started_) pendingStart_.push_back(c.id_);
  } else if (!enable && c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.OnDisable();
  }
}

void World::SyncTree(GameObject& object) {
  if (!object.activeInHierarchy()) scheduler_.CancelOnObject(object.id_);
  // By index: components added while this runs are handled by OnAttached.
  for (size_t i = 0; i < object.components_.size(); ++i) SyncComponent(*object.components_[i]);
  // An inactive child is off whatever its parent does. A copy: callbacks may re-parent.
  const auto children = object.transform_.children_;
  for (const ObjectRef& child : children)
    if (GameObject* c = child.get(); c && c->activeSelf_) SyncTree(*c);
}

void World::OnActiveChanged(GameObject& object, bool wasActive) {
  ++structureRevision_;  // also below an inactive parent: its activeSelf is part of the shape
  if (object.activeInHierarchy() == wasActive) return;
  SyncTree(object);
}

void World::OnEnabledChanged(Component& component) {
  // Awake comes with the object's activation, not with SetEnabled.
  if (component.awoken_) SyncComponent(component);
}

// ---- World: destruction -----------------------------------------------------

void World::Destroy(GameObject& object, float delaySeconds) {
  if (delaySeconds > 0) {
    // Due in scaled time, so a time scale of 0 holds the destroy back. The reference reads null if
    // the object goes earlier by another way.
    delayedDestroy_.push_back({ObjectRef(&object), time_ + delaySeconds});
    return;
  }
  // Keeps an object from being queued twice.
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingDestroy_.push_back(ObjectRef(&object));
}

// The same id may be queued twice: once the first is handled, the generation has moved on and the
// second resolves to null.
void World::Destroy(Component& component) { pendingComponentDestroy_.push_back(component.id_); }

void World::DestroyNow(GameObject& object) {
  // Everything below goes too; callbacks see the whole subtree still alive.
  std::vector<GameObject*> subtree{&object};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (const ObjectRef& child : subtree[i]->transform_.children_)
      if (GameObject* c = child.get()) subtree.push_back(c);

  // The objects stay active while their components leave (OnDisable and
  // OnDestroy see them as they were), so from here on nothing of them may
  // switch itself on again: a physics component enabled now would outlive
  // its object in the simulation.
  for (GameObject* o : subtree) {
    tearingDown_.insert(o);
    scheduler_.CancelOnObject(o->id_);
  }
  if (object.activeInHierarchy()) SyncTree(object);
  // Below an inactive object nothing should be enabled; make sure of it.
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) SyncComponent(*o->components_[i]);
  for (GameObject* o : subtree) {
    scheduler_.CancelOnObject(o->id_);
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.awoken_) c.OnDestroy();
    }
  }
  if (Transform* p = object.transform_.parent())
    std::erase_if(p->children_, [&](const ObjectRef& r) { return r.get() == &object; });
  else
    std::erase_if(roots_, [&](const ObjectRef& r) { return r.get() == &object; });
  // OnDestroy may have moved objects below the dying ones or out from there:
  // new children go too, and one moved to a survivor leaves no dead entry.
  const std::unordered_set<const GameObject*> dying(subtree.begin(), subtree.end());
  for (GameObject* o : subtree) {
    if (Transform* p = o->transform_.parent(); p && o != &object && !dying.count(&p->gameObject()))
      std::erase_if(p->children_, [&](const ObjectRef& r) { return r.get() == o; });
    const auto children = o->transform_.children_;
    for (const ObjectRef& child : children)
      if (GameObject* c = child.get(); c && !dying.count(c)) DestroyNow(*c);
  }

  // Free children first so that no handle resolves to a half-freed parent.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) FreeObject(**it);
}

void World::FreeObject(GameObject& object) {
  // The last call a component that heard OnEnable gets is OnDisable, before
  // anything holding it (the physics) is left with a freed pointer. DestroyNow
  // has said it already; this is the guarantee.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      c.OnDisable();
    }
  }
  scheduler_.CancelOnObject(object.id_);  // including routines started by OnDestroy
  for (auto& c : object.components_) {
    ComponentSlot& slot = components_[c->id_.index];
    TP_ASSERT(slot.component == c.get() && slot.generation == c->id_.generation,
              "a component being freed does not own its slot");
    slot.component = nullptr;
    ++slot.generation;
    freeComponents_.push_back(c->id_.index);
  }
  const uint32_t index = object.id_.index;
  ObjectSlot& slot = objects_[index];
  TP_ASSERT(slot.object.get() == &object && slot.generation == object.id_.generation,
            "an object being freed does not own its slot");
  TP_ASSERT(liveObjects_ > 0, "more objects freed than made");
  ++slot.generation;  // handles read empty from here on
  std::unique_ptr<GameObject> doomed = std::move(slot.object);
  ++structureRevision_;
  freeObjects_.push_back(index);
  --liveObjects_;
  tearingDown_.erase(&object);
  doomed.reset();
}

void World::DestroyComponentNow(Component& c) {
  const SlotId id = c.id_;
  GameObject& owner = *c.owner_;
  tearingDownComponents_.insert(&c);
  SyncComponent(c);  // OnDisable if it was enabled; nothing can enable it again now
  if (c.awoken_) c.OnDestroy();
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.OnDisable();
  }
  tearingDownComponents_.erase(&c);
  scheduler_.CancelOwnedBy(id);  // after the callbacks: a routine they started goes too
  ComponentSlot& slot = components_[id.index];
  slot.component = nullptr;
  ++slot.generation;
  freeComponents_.push_back(id.index);
  std::erase_if(owner.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
  ++structureRevision_;
}

void World::ProcessPendingDestroys() {
  // OnDestroy may destroy more; keep going until nothing is pending.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    auto objects = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (const ObjectRef& ref : objects)
      if (GameObject* o = ref.get()) DestroyNow(*o);

    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (SlotId id : comps)
      if (Component* c = ResolveComponent(id)) DestroyComponentNow(*c);
  }
  // Compact the creation-order list now and then.
  if (allObjects_.size() > 64 && allObjects_.size() > 2 * liveObjects_)
    std::erase_if(allObjects_, [](const ObjectRef& r) { return !r; });
}

void World::Clear() {
  // The per-frame lists are emptied below; a pass over one of them would then
  // read past its end.
  TP_ASSERT(iterating_ == 0,
            "the world was cleared from inside an Update, FixedUpdate or LateUpdate pass "
            "(load scenes with RequestSceneLoad, remove objects with Destroy)");
  for (EngineSystem* s : systemOrder_) s->BeforeClear();
  // OnDestroy may make new objects; they go too, within reason.
  for (int round = 0; !roots_.empty(); ++round) {
    if (round == 16) {
      Log().error("objects keep appearing while the scene is cleared; {} left behind", roots_.size());
      break;
    }
    const auto roots = std::move(roots_);
    roots_.clear();
    for (const ObjectRef& r : roots)
      if (GameObject* o = r.get()) DestroyNow(*o);
  }
  roots_.clear();
  allObjects_.clear();
  ++structureRevision_;
  pendingStart_.clear();
  pendingDestroy_.clear();
  pendingComponentDestroy_.clear();
  delayedDestroy_.clear();
  updateList_.clear();
  fixedList_.clear();
  lateList_.clear();
}

// ---- World: frame -----------------------------------------------------------

template <class Fn>
void World::ForEachLive(std::vector<SlotId>& list, Fn&& fn) {
  const size_t count = list.size();
  bool dead = false;
  ++iterating_;
  for (size_t i = 0; i < count; ++i) {
    // Components may be added (appended) during the pass, never removed.
    TP_ASSERT(list.size() >= count, "a per-frame component list shrank while it was iterated");
    Component* c = ResolveComponent(list[i]);
    if (!c) {
      dead = true;
      continue;
    }
    if (c->started_ && c->enabled_ && c->owner_->activeInHierarchy()) fn(*c);
  }
  --iterating_;
  if (dead) std::erase_if(list, [this](SlotId id) { return ResolveComponent(id) == nullptr; });
}

void World::RunFixedSteps() {
  TP_ASSERT(!inFixedStep_, "fixed steps started from inside a fixed step");
  int steps = 0;
  while (fixedTime_ + kFixedStep <= time_ + 1e-9) {
    if (++steps > kMaxFixedStepsPerFrame) {
      fixedTime_ = time_;  // drop the backlog rather than spiral
      break;
    }
    // What an earlier step made (a trigger handler's spawn) starts before
    // this step's FixedUpdate and the contacts it may find.
    RunPendingStarts();
    inFixedStep_ = true;
    ForEachLive(fixedList_, [](Component& c) { c.FixedUpdate(); });
    // By index: a system's step runs game code (trigger handlers) that may add a system.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FixedStep(kFixedStep);
    inFixedStep_ = false;
    fixedTime_ += kFixedStep;
  }
  // Fixed time follows game time, never runs ahead of it: a step ahead would
  // mean FixedUpdate ran for time that has not passed.
  TP_ASSERT(fixedTime_ <= time_ + 1e-6, "fixed-step time ran ahead of game time");
}

void World::RunPendingStarts() {
  // A Start may make objects; theirs come in the same pass.
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (SlotId id : batch) {
      Component* c = ResolveComponent(id);
      if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void World::RunUpdates() {
  RunPendingStarts();  // components made during the fixed steps
  ForEachLive(updateList_, [](Component& c) { c.Update(); });
}

void World::RunLateUpdates() {
  // The systems go first, so LateUpdate sees their results for this frame.
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->LateStep(deltaTime_);
  ForEachLive(lateList_, [](Component& c) { c.LateUpdate(); });
}

OutsideServices& World::services() {
  if (!services_) SetServices(std::make_shared<OutsideServices>());
  return *services_;
}

void World::SetServices(std::shared_ptr<OutsideServices> services) {
  if (!services) services = std::make_shared<OutsideServices>();
  services->FillMissingWithOff();
  services_ = std::move(services);
}

GameObject* World::FindByPath(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (GameObject* root : Roots()) {
    if (root->name != first) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* t = root->transform().Find(std::string(path.substr(slash + 1)))) return &t->gameObject();
  }
  return nullptr;
}

std::vector<std::string> World::TakeGameInput() {
  std::vector<std::string> keys(input_.keysPressed.begin(), input_.keysPressed.end());
  input_.pointerPressed = false;
  input_.keysPressed.clear();
  return keys;
}

namespace {
void Merge(FrameInput& into, const FrameInput& frame) {
  into.tap = into.tap || frame.tap;
  if (frame.pointerPosition) into.pointerPosition = frame.pointerPosition;
  into.pointer.insert(into.pointer.end(), frame.pointer.begin(), frame.pointer.end());
  into.clicks.insert(into.clicks.end(), frame.clicks.begin(), frame.clicks.end());
  into.keys.insert(into.keys.end(), frame.keys.begin(), frame.keys.end());
  into.text += frame.text;
  if (frame.focus) into.focus = frame.focus;
}
}  // namespace

std::string World::SetFrameInput(const FrameInput& frame) {
  MakeCurrent();
  Merge(givenInput_, frame);
  std::string failed;
  UiEventSystem& ui = System<UiEventSystem>();
  for (const std::string& path : frame.clicks) {
    std::string why;
    GameObject* object = FindByPath(path);
    if (!object)
      why = path + " not found";
    else
      ui.ClickObject(*object, why);
    if (!why.empty() && failed.empty()) failed = why;
  }
  for (const PointerEvent& e : frame.pointer) {
    input_.pointerPosition = e.position;
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        input_.pointerPressed = true;
        ui.PointerDown(e.position);
        break;
      case PointerEvent::Kind::Move:
        ui.PointerMove(e.position);
        break;
      case PointerEvent::Kind::Up:
        ui.PointerUp(e.position);
        break;
    }
  }
  if (frame.tap) input_.pointerPressed = true;
  if (frame.pointerPosition) input_.pointerPosition = *frame.pointerPosition;
  input_.keysPressed.insert(frame.keys.begin(), frame.keys.end());
  input_.typedText += frame.text;
  if (frame.focus) input_.focused = *frame.focus;
  return failed;
}

void World::Step(double frameSeconds) {
  // A frame inside a frame would run passes over lists that are being iterated.
  TP_ASSERT(!inFrame_, "World::Step was called from inside a frame of the same world");
  inFrame_ = true;
  try {
    StepFrame(frameSeconds);
  } catch (...) {
    // Game code threw out of the frame: the rest of the frame is dropped, and
    // the world is left between frames again, so that its caller can still
    // clear it, save and end in order.
    iterating_ = 0;
    inFixedStep_ = false;
    inFrame_ = false;
    input_.Clear();
    givenInput_ = {};
    throw;
  }
  inFrame_ = false;
}

void World::StepFrame(double frameSeconds) {
  MakeCurrent();
  // Destroys asked for between frames (tools, tests, the scenario runner) belong
  // to the end of the frame before: the objects do not play another frame.
  ProcessPendingDestroys();
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(frameSeconds);
  unscaledTime_ += frameSeconds;
  deltaTime_ = static_cast<float>(frameSeconds * timeScale_);
  time_ += frameSeconds * timeScale_;
  // Outside services finish loads and raise their events here, on the main
  // loop, before anything of this frame plays.
  services().Tick(unscaledDeltaTime_);

  // Start before the fixed steps: what Start sets up, a contact of the first
  // step may change, never the other way round.
  RunPendingStarts();
  RunFixedSteps();
  RunUpdates();

  scheduler_.ResumeWaiting();
  for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
    // Delays are floats (0.1f is a hair above 0.1) and frame times sums of
    // 1/60: compare as routine waits do, or a delay ends a frame late.
    if (time_ + 1e-6 >= it->dueTime) {
      if (GameObject* o = it->object.get()) Destroy(*o);
      it = delayedDestroy_.erase(it);
    } else {
      ++it;
    }
  }

  RunLateUpdates();
  ProcessPendingDestroys();

  if (render_) render_();
  scheduler_.ResumeEndOfFrame();

  ProcessPendingDestroys();
  input_.Clear();
  steppedInput_ = std::move(givenInput_);
  givenInput_ = {};
  LoadRequestedScene();
}

// ---- World: building --------------------------------------------------------

GameObject* World::Build(const ObjectDef& def, Transform* parent, BuildList& built) {
  GameObject& obj = CreateObject(def.name, parent);
  obj.tag = def.tag;
  obj.layer_ = def.layer;
  obj.activeSelf_ = def.active;
  obj.transform_.localPosition_ = def.position;
  obj.transform_.SetLocalEulerZ(def.rotation);  // data may say -90 or 450
  obj.transform_.localScale_ = def.scale;
  obj.transform_.MarkDirty();
  built.push_back({&def, &obj});
  for (const ComponentDef& cd : def.components) {
    std::unique_ptr<Component> c = cd.type->create();
    c->enabled_ = cd.enabled;
    for (const auto& [field, value] : cd.fields) {
      if (field->isReference) continue;
      if (std::string err = field->set(*c, value, nullptr); !err.empty())
        Log().error("{}.{} on \"{}\": {}", cd.type->name, field->name, LogQuote(def.name), err);
    }
    obj.Attach(std::move(c), *cd.type, false);
  }
  for (const ObjectDef& child : def.children) Build(child, &obj.transform_, built);
  return &obj;
}

void World::ApplyReferences(const BuildList& built, BuildContext& ctx) {
  for (const auto& [def, obj] : built) {
    for (size_t i = 0; i < def->components.size(); ++i) {
      const ComponentDef& cd = def->components[i];
      // Matches by position: Build attached the components in the order of the definition.
      Component& c = *obj->components_[i];
      for (const auto& [field, value] : cd.fields) {
        if (!field->isReference) continue;
        if (std::string err = field->set(c, value, &ctx); !err.empty())
          Log().error("{}.{} on \"{}\": {}", cd.type->name, field->name, def->name, err);
      }
    }
  }
}

GameObject* World::Instantiate(const ObjectDef& def, std::optional<Vector3> position, std::optional<float> angle,
                               Transform* parent) {
  BuildList built;
  GameObject* root = Build(def, parent, built);
  if (position) root->transform_.SetPosition(*position);
  if (angle) root->transform_.SetEulerZ(*angle);
  TreeContext ctx;
  ctx.tops = {root};
  ApplyReferences(built, ctx);
  if (root->activeInHierarchy()) SyncTree(*root);
  return root;
}

GameObject* World::Instantiate(const GameObject& original, std::optional<Vector3> position, std::optional<float> angle,
                               Transform* parent) {
  // Capture the live tree as a definition, then build it like a template.
  std::vector<const GameObject*> sources;
  ObjectDef def = CaptureDef(original, sources);
  BuildList built;
  GameObject* root = Build(def, parent, built);
  if (position)
    root->transform_.SetPosition(*position);
  else if (!parent)
    root->transform_.SetPosition(original.transform_.position());
  if (angle)
    root->transform_.SetEulerZ(*angle);
  else if (!parent)
    root->transform_.SetEulerZ(original.transform_.eulerZ());
  TreeContext ctx;
  ctx.tops = {root};
  for (size_t i = 0; i < sources.size() && i < built.size(); ++i)
    ctx.remap[TreeContext::Key(sources[i]->id_)] = built[i].second;
  ApplyReferences(built, ctx);
  if (root->activeInHierarchy()) SyncTree(*root);
  return root;
}

// Takes local values and the object's own active flag, not its state in the hierarchy. Of a
// component, only the enabled flag and the fields listed by its type are carried over.
ObjectDef World::CaptureDef(const GameObject& object, std::vector<const GameObject*>& sources) const {
  sources.push_back(&object);
  ObjectDef def;
  def.name = object.name;
  def.tag = object.tag;
  def.layer = object.layer_;
  def.active = object.activeSelf_;
  def.position = object.transform_.localPosition_;
  def.rotation = object.transform_.localAngle_;
  def.scale = object.transform_.localScale_;
  for (const auto& c : object.components_) {
    ComponentDef cd;
    cd.type = c->type_;
    cd.enabled = c->enabled_;
    for (const FieldInfo& f : c->type_->fields) cd.fields.emplace_back(&f, f.get(*c));
    def.components.push_back(std::move(cd));
  }
  for (const ObjectRef& child : object.transform_.children_)
    if (const GameObject* c = child.get()) def.children.push_back(CaptureDef(*c, sources));
  return def;
}

void World::BuildScene(const SceneDef& scene) {
  BuildList built;
  TreeContext ctx;
  for (const ObjectDef& def : scene.objects) ctx.tops.push_back(Build(def, nullptr, built));
  ApplyReferences(built, ctx);
  // Every Awake of the scene runs before any Start (Starts come in the next frame).
  for (GameObject* top : ctx.tops)
    if (ResolveObject(top->id_) == top && top->activeInHierarchy()) SyncTree(*top);
}

void World::RequestSceneLoad(std::string name) { requestedScenes_.push_back(std::move(name)); }

void World::LoadRequestedScene() {
  if (requestedScenes_.empty()) return;
  const std::vector<std::string> requests = std::move(requestedScenes_);
  requestedScenes_.clear();
  // The last request that names a scene wins; later ones that name none are
  // logged and change nothing, so a bad request never cancels a good one.
  size_t chosen = requests.size();
  const SceneDef* scene = nullptr;
  std::vector<size_t> bad;
  for (size_t i = requests.size(); i-- > 0 && !scene;) {
    scene = sceneLoader_ ? sceneLoader_(requests[i]) : nullptr;
    if (scene)
      chosen = i;
    else
      bad.push_back(i);
  }
  for (size_t i : bad) {
    if (scene)
      Log().error("scene \"{}\" cannot be loaded; loading \"{}\", asked for before it in the same frame",
                  LogQuote(requests[i]), LogQuote(requests[chosen]));
    else
      Log().error("scene \"{}\" cannot be loaded; staying in \"{}\"", LogQuote(requests[i]), LogQuote(sceneName_));
  }
  if (!scene) return;
  for (size_t i = 0; i < chosen; ++i)
    if (requests[i] != requests[chosen])
      Log().info("scene \"{}\" was asked for, then \"{}\" in the same frame; loading \"{}\"", LogQuote(requests[i]),
                 LogQuote(requests[chosen]), LogQuote(requests[chosen]));
  scheduler_.CancelAll();
  Clear();
  sceneName_ = scene->name.empty() ? requests[chosen] : scene->name;
  BuildScene(*scene);
}

bool World::LoadSceneNow(std::string_view name) {
  const SceneDef* scene = sceneLoader_ ? sceneLoader_(name) : nullptr;
  if (!scene) {
    // The loader has said what is wrong with the file. With a scene running
    // the game goes on in it; with none yet the caller says what it does.
    if (!sceneName_.empty())
      Log().error("scene \"{}\" cannot be loaded; staying in \"{}\"", LogQuote(name), LogQuote(sceneName_));
    return false;
  }
  scheduler_.CancelAll();
  Clear();
  sceneName_ = scene->name.empty() ? std::string(name) : scene->name;
  BuildScene(*scene);
  return true;
}

// ---- World: finding ---------------------------------------------------------

std::vector<GameObject*> World::Roots() const {
  std::vector<GameObject*> out;
  for (const ObjectRef& r : roots_)
    if (GameObject* o = r.get()) out.push_back(o);
  return out;
}

GameObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto [first, rest] = SplitFirst(path);
    for (const ObjectRef& r : roots_) {
      GameObject* top = ResolveObject(r.id());
      if (!top || top->name != first || !top->activeSelf_) continue;
      if (rest.empty()) return top;
      Transform* t = top->transform_.Find(rest);
      if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
  }
  for (const ObjectRef& r : allObjects_) {
    GameObject* o = ResolveObject(r.id());
    if (o && o->name == nameOrPath && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

// The finds below walk this world's own list, so each entry resolves here
// directly, without the look at which world is current.
GameObject* World::FindWithTag(std::string_view tag) const {
  for (const ObjectRef& r : allObjects_) {
    GameObject* o = ResolveObject(r.id());
    if (o && o->tag == tag && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const ObjectRef& r : allObjects_) {
    GameObject* o = ResolveObject(r.id());
    if (o && o->tag == tag && o->activeInHierarchy()) out.push_back(o);
  }
  return out;
}

Component* World::FindObjectOfType(const ComponentType& type) const {
  for (const ObjectRef& r : allObjects_) {
    GameObject* o = ResolveObject(r.id());
    if (!o || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components_)
      if (type.isInstance && c->type_->IsA(type, [&] { return type.isInstance(c.get()); })) return c.get();
  }
  return nullptr;
}

}  // namespace tp
