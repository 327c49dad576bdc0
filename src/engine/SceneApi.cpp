// The game's free functions for scene, time, input and random, acting on the
// current world. Without a world they do nothing and return empty values.
#include "engine/World.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace tp {

namespace {
World* W() { return World::Current(); }
}  // namespace

// An empty path gives null, which Instantiate turns into a null result, so an unset template
// spawns nothing.
const ObjectDef* TemplateRef::get() const { return path.empty() ? nullptr : Resources::LoadTemplate(path); }

GameObject* Instantiate(const ObjectDef* original, std::optional<Vector3> position, std::optional<Quaternion> rotation,
                        Transform* parent) {
  if (!original || !W()) return nullptr;
  std::optional<float> angle;
  // Only the turn about Z is passed on. A missing rotation stays empty and leaves the definition's
  // own angle; a given one is a world angle, even below a parent.
  if (rotation) angle = rotation->AngleZ();
  return W()->Instantiate(*original, position, angle, parent);
}

GameObject* Instantiate(const TemplateRef& original, std::optional<Vector3> position,
                        std::optional<Quaternion> rotation, Transform* parent) {
  return Instantiate(original.get(), position, rotation, parent);
}

// Without a parent, a missing position or rotation is taken from the original's world pose; with
// one, the copy keeps the original's local values below it.
GameObject* Instantiate(const GameObject& original, std::optional<Vector3> position, std::optional<Quaternion> rotation,
                        Transform* parent) {
  if (!W()) return nullptr;
  std::optional<float> angle;
  if (rotation) angle = rotation->AngleZ();
  return W()->Instantiate(original, position, angle, parent);
}

void Destroy(GameObject* object, float delaySeconds) {
  // This only queues the object: it lives on until the world next processes its pending destroys,
  // and a positive delay counts in game time.
  if (object && W()) W()->Destroy(*object, delaySeconds);
}

void Destroy(Component* component) {
  if (component && W()) W()->Destroy(*component);
}

GameObject* Find(std::string_view nameOrPath) { return W() ? W()->Find(nameOrPath) : nullptr; }
GameObject* FindWithTag(std::string_view tag) { return W() ? W()->FindWithTag(tag) : nullptr; }
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  return W() ? W()->FindGameObjectsWithTag(tag) : std::vector<GameObject*>{};
}
Component* FindObjectOfType(const ComponentType& type) { return W() ? W()->FindObjectOfType(type) : nullptr; }
GameObject& CreateGameObject(std::string name) { return W()->CreateObject(std::move(name)); }

void SceneManager::LoadScene(std::string_view name) {
  // The load waits for the end of the frame, so the calling object survives this call. Of several
  // names asked for in one frame, the last that can be loaded wins.
  if (W()) W()->RequestSceneLoad(std::string(name));
}
std::string SceneManager::ActiveSceneName() { return W() ? W()->sceneName() : std::string(); }

void Application::Quit() {
  if (W()) W()->RequestQuit();
}
bool Application::quitRequested() { return W() && W()->quitRequested(); }

OutsideServices& Services() {
  // Without a world (a unit test of one component), a set of its own, all off.
  static OutsideServices* none = [] {
    auto* s = new OutsideServices();
    s->FillMissingWithOff();
    return s;
  }();
  return W() ? W()->services() : *none;
}

float Time::time() { return W() ? static_cast<float>(W()->time()) : 0.0f; }
float Time::deltaTime() { return W() ? W()->deltaTime() : 0.0f; }
float Time::unscaledTime() { return W() ? static_cast<float>(W()->unscaledTime()) : 0.0f; }
float Time::unscaledDeltaTime() { return W() ? W()->unscaledDeltaTime() : 0.0f; }
float Time::fixedDeltaTime() { return World::kFixedStep; }
float Time::timeScale() { return W() ? W()->timeScale() : 1.0f; }
void Time::SetTimeScale(float scale) {
  if (W()) W()->SetTimeScale(scale);
}
int Time::frameCount() { return W() ? W()->frameCount() : 0; }

// Buttons other than 0 never report a press. The flag stays set until the world clears its input,
// at the latest when the frame ends.
bool Input::GetMouseButtonDown(int button) { return button == 0 && W() && W()->input().pointerPressed; }
Vector2 Input::mousePosition() { return W() ? W()->input().pointerPosition : Vector2{}; }
bool Input::GetKeyDown(std::string_view keyName) {
  return W() && W()->input().keysPressed.count(std::string(keyName)) > 0;
}
// The view points into the world's input, which is cleared when the frame ends; copy the text to
// keep it longer.
std::string_view Input::inputString() { return W() ? std::string_view(W()->input().typedText) : std::string_view(); }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns its lower bound without drawing a number, which also keeps
  // the distribution's bounds in order.
  if (!W() || maxExclusive <= minInclusive) return minInclusive;
  // The standard distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or
  // 2.
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(W()->random());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (!W() || maxInclusive <= minInclusive) return minInclusive;
  std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
  return dist(W()->random());
}

}  // namespace tp
