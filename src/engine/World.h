// The running world: object and component tables, the frame loop, time,
// routines, input state and the engine systems (physics, animation, ...).
//
// One world is current at a time; the game's free functions (Scene.h, Time.h,
// Input.h) act on it. Tests make their own world and step it frame by frame.
//
// Engine state lives in the world's EngineContext (asset roots and caches,
// layers and collision matrix, screen size, sound, clip lengths, the settings
// store); the static facades reach it through the current world, as Dear
// ImGui reaches its context, so a fresh world starts clean. Process-wide on
// purpose: the current-world pointer and the live worlds it falls back on,
// the serial counter (handles of one world never resolve in another, even a
// later one) and the component type registry (filled once at start-up, read
// after). A new world copies the set-up a front end made before any world
// existed (see EngineContext::Launch).
//
// Frame order (Step):
//   0. destroys asked for between frames take effect (before anything plays)
//   1. input of this frame is visible (given by SetFrameInput before Step)
//   2. Start of components not yet started, so that a component's Start
//      always comes before its first FixedUpdate and its first trigger message
//   3. fixed steps (0..n): Start of components made by the step before, then
//      FixedUpdate, systems' fixed step (physics and triggers); then Start of
//      components made during the steps, and Update
//   4. routines waiting for a frame or for seconds; delayed destroys come due
//   5. systems' late step (animators), LateUpdate; pending destroys
//   6. render callback, then routines waiting for the end of the frame
//   7. pending destroys, then a requested scene load (of several requests in
//      the frame, the last one that names a scene; the others are logged)
//
// Enabling and disabling: after the outermost SetActive or SetEnabled returns,
// each component's last OnEnable / OnDisable matches its state, whatever the
// callbacks switched on the way (an OnDisable that turns its object back on).
// Once an object's teardown has begun (Destroy taking effect, a scene clear)
// nothing of it is awoken or enabled again, and every component that heard
// OnEnable hears OnDisable before it is freed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/EngineContext.h"
#include "engine/FrameInput.h"
#include "engine/Scheduler.h"
#include "platform/GameObject.h"
#include "platform/ObjectDef.h"
#include "platform/Services.h"

namespace tp {

// A subsystem with hooks into the frame; owned by the world.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void FixedStep(float /*dt*/) {}
  virtual void LateStep(float /*dt*/) {}
  // Called before the objects of a scene are torn down.
  virtual void BeforeClear() {}
  virtual void OnLayerChanged(GameObject& /*object*/) {}
};

struct InputState {
  bool pointerPressed = false;
  Vector2 pointerPosition;
  std::unordered_set<std::string> keysPressed;
  // Text typed in this frame (Input::inputString): UTF-8, '\b' a backspace,
  // '\n' Enter. Sources append; the frame's end clears it.
  std::string typedText;
  // Whether the window has the focus (headless: always).
  bool focused = true;
  void Clear() {
    pointerPressed = false;
    keysPressed.clear();
    typedText.clear();
  }
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  void MakeCurrent();
  // Makes a world current for a scope and puts the one before back after it:
  // how a front end draws a world (handles resolve in the current world, as
  // Dear ImGui's calls act on its current context).
  class CurrentScope {
   public:
    explicit CurrentScope(World& world);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

   private:
    World* previous_;
  };
  uint32_t serial() const { return serial_; }
  // The engine state behind the static facades (assets, layers, collision
  // matrix, screen, sound, store); see EngineContext.h.
  EngineContext& context() { return *context_; }
  const EngineContext& context() const { return *context_; }

  // ---- frame -------------------------------------------------------------
  // Runs one frame that advances real time by `frameSeconds`.
  void Step(double frameSeconds);
  void SetRenderCallback(std::function<void()> render) { render_ = std::move(render); }
  // The input of the coming frame, from whatever source (window, script,
  // bot, recording): UI clicks and pointer events run their handlers inside
  // the call; the tap, keys and text are what Input reads during the next
  // Step, which clears them at its end. Called more than once before a Step,
  // the inputs add up. Returns "" or, for a click by path that could not be
  // made, why (the rest of the input is still applied).
  std::string SetFrameInput(const FrameInput& frame);
  const InputState& input() const { return input_; }
  // Everything given to SetFrameInput for the frame last stepped, merged in
  // the order it came (a bot's click between frames included): what a
  // recording keeps of that frame.
  const FrameInput& steppedInput() const { return steppedInput_; }
  // Something that covers the game for this frame (a login panel, an ad
  // card) takes the frame's tap and keys, so the game under it sees neither;
  // typed text stays for the panel's field. Returns the keys it took.
  std::vector<std::string> TakeGameInput();

  // ---- time --------------------------------------------------------------
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  int frameCount() const { return frameCount_; }
  // The next fixed step comes one whole fixed step after the present, as in
  // a fresh world: a level started now steps alike whatever ran before.
  void AlignFixedSteps() { fixedTime_ = time_; }
  static constexpr float kFixedStep = 0.02f;
  static constexpr int kMaxFixedStepsPerFrame = 8;

  // ---- objects -----------------------------------------------------------
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  GameObject* Instantiate(const ObjectDef& def, std::optional<Vector3> position, std::optional<float> angle,
                          Transform* parent);
  GameObject* Instantiate(const GameObject& original, std::optional<Vector3> position, std::optional<float> angle,
                          Transform* parent);
  // Builds a whole scene: every object, then every Awake; Starts come next frame.
  void BuildScene(const SceneDef& scene);
  void Destroy(GameObject& object, float delaySeconds = 0);
  void Destroy(Component& component);
  // Tears down every object now (OnDestroy runs); used for scene changes and tests.
  void Clear();

  GameObject* ResolveObject(SlotId id) const;
  Component* ResolveComponent(SlotId id) const;

  GameObject* Find(std::string_view nameOrPath) const;
  // The object at a full path from its root ("Canvas/Panel/Play"), active or not.
  GameObject* FindByPath(std::string_view path) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  Component* FindObjectOfType(const ComponentType& type) const;
  // Top-level objects in creation order, inactive ones included.
  std::vector<GameObject*> Roots() const;
  size_t ObjectCount() const { return liveObjects_; }
  // Moves whenever the scene's shape changes: an object made or freed, moved
  // to another parent, switched on or off, a component added or removed. What
  // keeps lists of components between frames (the renderers) rebuilds them
  // when it has moved; with serial() it also tells one world from another.
  uint64_t structureRevision() const { return structureRevision_; }

  // ---- scenes ------------------------------------------------------------
  // The loader turns a scene name into a definition (nullptr: logged, ignored).
  using SceneLoader = std::function<const SceneDef*(std::string_view name)>;
  void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  // Carried out at the end of the frame; see the frame order above.
  void RequestSceneLoad(std::string name);
  // Loads at once (outside a frame): clears the world and builds the scene.
  bool LoadSceneNow(std::string_view name);
  const std::string& sceneName() const { return sceneName_; }
  // The game asked to end (Application::Quit); the run loops stop after the
  // frame in which it was asked.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- services ----------------------------------------------------------
  Scheduler& scheduler() { return scheduler_; }
  // The outside services (ads, account, push, device); the off set until
  // some are installed. Installing replaces the whole set; empty slots are
  // filled with the off ones. They are ticked at the start of every frame.
  OutsideServices& services();
  void SetServices(std::shared_ptr<OutsideServices> services);
  std::mt19937& random() { return random_; }
  void Seed(uint32_t seed) { random_.seed(seed); }

  template <class S>
  S& System() {
    auto it = systems_.find(std::type_index(typeid(S)));
    if (it != systems_.end()) return static_cast<S&>(*it->second);
    auto owned = std::make_unique<S>(*this);
    S& ref = *owned;
    systems_.emplace(std::type_index(typeid(S)), std::move(owned));
    systemOrder_.push_back(&ref);
    return ref;
  }
  template <class S>
  S* FindSystem() const {
    auto it = systems_.find(std::type_index(typeid(S)));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  // ---- hooks used by GameObject and Component -----------------------------
  void OnAttached(Component& component, bool runAwake);
  void OnActiveChanged(GameObject& object, bool wasActive);
  void OnEnabledChanged(Component& component);
  bool IsComponentLive(const Component& component) const;
  // The component or an object above it is being destroyed: it may not be
  // awoken, enabled or registered with a system again.
  bool InTeardown(const Component& component) const;
  void OnReparented(GameObject& object);
  void OnLayerChanged(GameObject& object);

 private:
  struct ObjectSlot {
    uint32_t generation = 1;
    std::unique_ptr<GameObject> object;
  };
  struct ComponentSlot {
    uint32_t generation = 1;
    Component* component = nullptr;
  };
  struct DelayedDestroy {
    ObjectRef object;
    double dueTime;
  };

  GameObject& NewObject();
  void FreeObject(GameObject& object);
  SlotId AllocComponentSlot(Component& component);
  void AwakeComponent(Component& component);
  // Awake / OnEnable / OnDisable for what changed since the component's last
  // call; SyncTree does it for an object and the active-self objects below.
  void SyncComponent(Component& component);
  void SyncTree(GameObject& object);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void ProcessPendingDestroys();
  void LoadRequestedScene();
  void RunPendingStarts();
  void StepFrame(double frameSeconds);  // Step without its guard
  void RunFixedSteps();
  void RunUpdates();
  void RunLateUpdates();
  template <class Fn>
  void ForEachLive(std::vector<SlotId>& list, Fn&& fn);
  using BuildList = std::vector<std::pair<const ObjectDef*, GameObject*>>;
  GameObject* Build(const ObjectDef& def, Transform* parent, BuildList& built);
  void ApplyReferences(const BuildList& built, BuildContext& ctx);
  ObjectDef CaptureDef(const GameObject& object, std::vector<const GameObject*>& sources) const;

  uint32_t serial_;
  // First member: the objects' teardown (OnDestroy) may still reach it.
  std::unique_ptr<EngineContext> context_;
  std::vector<ObjectSlot> objects_;
  std::vector<uint32_t> freeObjects_;
  std::vector<ComponentSlot> components_;
  std::vector<uint32_t> freeComponents_;
  std::vector<ObjectRef> roots_;       // top-level objects in creation order
  std::vector<ObjectRef> allObjects_;  // every object in creation order (compacted lazily)
  size_t liveObjects_ = 0;
  uint64_t structureRevision_ = 0;

  std::vector<SlotId> pendingStart_;
  std::vector<SlotId> updateList_, fixedList_, lateList_;
  std::vector<ObjectRef> pendingDestroy_;
  std::vector<SlotId> pendingComponentDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  // Objects and components whose teardown has begun and that are not freed yet.
  std::unordered_set<const GameObject*> tearingDown_;
  std::unordered_set<const Component*> tearingDownComponents_;

  Scheduler scheduler_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> systemOrder_;
  InputState input_;
  FrameInput givenInput_;    // since the last Step
  FrameInput steppedInput_;  // of the last Step
  std::function<void()> render_;
  std::shared_ptr<OutsideServices> services_;
  std::mt19937 random_{12345u};

  SceneLoader sceneLoader_;
  std::vector<std::string> requestedScenes_;  // this frame's, in the order asked
  bool quitRequested_ = false;
  std::string sceneName_;

  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  bool inFixedStep_ = false;
  bool inFrame_ = false;  // inside Step (checked in Debug builds)
  int iterating_ = 0;     // passes over the per-frame lists under way
  int frameCount_ = 0;
  World* previousCurrent_ = nullptr;
};

}  // namespace tp
