// Scene services for the game: creating, finding and destroying objects, and
// loading scenes. They act on the running world.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ObjectDef.h"

namespace tp {

// A template by resource path ("Prefabs/Level12"); loaded (and cached) on
// first use. In data it is the path string.
struct TemplateRef {
  std::string path;
  // nullptr when the resource is missing or does not read (logged once).
  const ObjectDef* get() const;
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const TemplateRef&) const = default;
};

template <>
struct FieldCodec<TemplateRef> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "template"; }
  static std::string Read(const Json& j, TemplateRef& out, BuildContext*) {
    if (j.is_null()) {
      out.path.clear();
      return "";
    }
    if (!j.is_string()) return "expected a template path, found " + DescribeJson(j);
    out.path = j.get<std::string>();
    return "";
  }
  static Json Write(const TemplateRef& v) { return v.path.empty() ? Json() : Json(v.path); }
};

// Copies a template into the scene. The copy is named exactly like the
// template's root. Position and rotation are world values; without them the
// template's own root pose is kept. Awake of the copy's components runs
// before this returns. nullptr (and nothing built) for a null template.
GameObject* Instantiate(const ObjectDef* original, std::optional<Vector3> position = std::nullopt,
                        std::optional<Quaternion> rotation = std::nullopt, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& original, std::optional<Vector3> position = std::nullopt,
                        std::optional<Quaternion> rotation = std::nullopt, Transform* parent = nullptr);
// Deep copy of a live object; references into the copied subtree are remapped.
GameObject* Instantiate(const GameObject& original, std::optional<Vector3> position = std::nullopt,
                        std::optional<Quaternion> rotation = std::nullopt, Transform* parent = nullptr);

// Takes effect late in the frame (after the Update and routine pass); asked
// for between frames, before the next frame runs; with a delay, at the first
// frame that much game time later.
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component* component);

// Active objects only. A "/" in the name walks down from a top-level object.
GameObject* Find(std::string_view nameOrPath);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
// First component of kind `type` on an active object, in creation order.
Component* FindObjectOfType(const ComponentType& type);
template <class T>
T* FindObjectOfType() {
  return static_cast<T*>(FindObjectOfType(TypeOf<T>()));
}

// Creates an empty active object at the top of the scene.
GameObject& CreateGameObject(std::string name);

struct SceneManager {
  // Carried out at the end of the current frame. A scene that does not exist
  // or does not read is logged once and the current scene goes on.
  static void LoadScene(std::string_view name);
  static std::string ActiveSceneName();
};

// The game asks to end. The front end finishes the current frame, then ends
// the run as an orderly exit does (the store is saved); a headless run stops
// at the end of the frame too. Nothing is torn down inside this call.
struct Application {
  static void Quit();
  static bool quitRequested();
};

}  // namespace tp
