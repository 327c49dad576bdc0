// Scene objects and their transforms.
//
// A GameObject is owned by its world; code outside the engine holds it through
// ObjectRef. Structural changes follow the frame rules of the runtime:
// Destroy takes effect late in the frame, SetActive at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace tp {

class World;
class Component;
class ComponentType;

// Position, rotation about the depth axis and scale of a scene object,
// relative to its parent. World values are derived and cached.
class Transform {
 public:
  GameObject& gameObject() const { return *owner_; }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 local);

  // Rotation about the depth axis, in degrees in [0, 360).
  float eulerZ() const;
  void SetEulerZ(float worldDegrees);
  float localEulerZ() const { return localAngle_; }
  void SetLocalEulerZ(float degrees);
  Quaternion rotation() const { return Quaternion::EulerZ(eulerZ()); }
  void SetRotation(Quaternion world) { SetEulerZ(world.AngleZ()); }
  Quaternion localRotation() const { return Quaternion::EulerZ(localAngle_); }
  void SetLocalRotation(Quaternion local) { SetLocalEulerZ(local.AngleZ()); }

  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale);
  // Product of the scales up the hierarchy.
  Vector3 lossyScale() const;

  // Local point -> world point, and back.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  Transform* parent() const;
  // Re-parents; keeps the world pose when `keepWorld` is set.
  void SetParent(Transform* newParent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const;
  // Direct child by name, or a "/"-separated path of names below this one.
  // Finds inactive children too. nullptr when absent.
  Transform* Find(std::string_view path) const;

  // Bumped whenever the world pose of this object may have changed.
  uint32_t poseStamp() const { return poseStamp_; }

 private:
  friend class GameObject;
  friend class World;
  friend class PhysicsSystem;
  void MarkDirty();
  void UpdateWorldCache() const;

  GameObject* owner_ = nullptr;
  Vector3 localPosition_;
  float localAngle_ = 0;
  Vector3 localScale_ = Vector3::one();
  ObjectRef parent_;
  std::vector<ObjectRef> children_;
  uint32_t poseStamp_ = 1;
  // Static colliders on this object, kept by the physics: a move of one of
  // those (or of anything above it) is what the physics must look at.
  mutable int staticColliders_ = 0;
  mutable bool worldDirty_ = true;
  mutable Vector3 worldPosition_;
  mutable float worldAngle_ = 0;
  mutable Vector3 worldScale_ = Vector3::one();
};

class GameObject {
 public:
  std::string name;
  std::string tag = "Untagged";

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Activating runs the pending Awake of components; deactivating ends the
  // routines of every component in the subtree.
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  // True from the Destroy call until the object is gone.
  bool destroyPending() const { return destroyPending_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  Component* GetComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Adds a component of kind T; Awake runs at once when the object is active.
  template <class T>
  T& AddComponent();
  Component& AddComponent(const ComponentType& type);

  World& world() const { return *world_; }
  SlotId id() const { return id_; }

 private:
  friend class World;
  friend class Transform;
  friend SlotId detail::IdOf(const GameObject*);
  explicit GameObject(World& world);
  Component& Attach(std::unique_ptr<Component> component, const ComponentType& type, bool runAwake);

  World* world_;
  SlotId id_;
  Transform transform_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tp

#include "platform/Component.h"

namespace tp {

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (const auto& child : transform_.children_)
    if (auto* c = child.get())
      if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T& GameObject::AddComponent() {
  return static_cast<T&>(Attach(std::make_unique<T>(), TypeOf<T>(), true));
}

}  // namespace tp
