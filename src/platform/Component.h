// Components: the behaviour attached to scene objects.
//
// Life cycle, as the engine calls it:
//   Awake      when the object is created active, or first activated;
//   OnEnable   right after Awake and on every later activation/enabling;
//   Start      once, before the component's first Update;
//   Update     once a frame while enabled and active;
//   FixedUpdate once per fixed step (0.02 s of game time);
//   LateUpdate once a frame after the animators advanced;
//   OnTriggerEnter2D / OnTriggerExit2D on physics contacts;
//   OnDisable  on disabling or deactivation; OnDestroy when destroyed
//              (only if Awake ran).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Handle.h"
#include "platform/Reflection.h"
#include "platform/Routine.h"

namespace tp {

class GameObject;
class Transform;
class Collider2D;

class Component {
 public:
  Component() = default;
  Component(const Component&) = default;
  Component& operator=(const Component&) = default;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const ComponentType& type() const { return *type_; }
  // nullptr until the component is on an object.
  const ComponentType* typeIfAttached() const { return type_; }

  // Disabled components get no Update, FixedUpdate or LateUpdate; their
  // routines keep running.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Starts a routine owned by this component (see Routine.h). A component
  // whose object is inactive cannot start routines: the call does nothing.
  RoutineHandle StartCoroutine(Routine routine);
  // Calls the bound method `method` (see Reflection.h) after `delaySeconds`
  // of game time.
  void Invoke(std::string_view method, float delaySeconds);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

 private:
  friend class GameObject;
  friend class World;
  friend SlotId detail::IdOf(const Component*);

  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  SlotId id_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
};

template <class T>
Ref<T> Ref<T>::FromId(SlotId id) {
  Ref r;
  if (auto* c = detail::ResolveComponent(id); c && dynamic_cast<T*>(c)) r.id_ = id;
  return r;
}

// Component references in data are paths to an object that carries the kind.
std::string ReadComponentReference(const Json& j, GameObject*& out, BuildContext* ctx);

template <class C>
struct FieldCodec<Ref<C>> {
  static constexpr bool kIsReference = true;
  static std::string Kind() { return "component"; }
  static const ComponentType* ReferenceKind() { return &TypeOf<C>(); }
  static std::string Read(const Json& j, Ref<C>& out, BuildContext* ctx);
  static Json Write(const Ref<C>& v);
};

namespace detail {
template <class T>
inline ComponentType* typeSlot = nullptr;
ComponentType& MakeType(const std::type_info& info);
}  // namespace detail

template <class T>
const ComponentType& TypeOf() {
  static_assert(std::is_base_of_v<Component, T>, "TypeOf<T> needs a component kind");
  if (detail::typeSlot<T>) return *detail::typeSlot<T>;
  ComponentType& type = detail::MakeType(typeid(T));
  detail::typeSlot<T> = &type;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    type.create = [] { return std::unique_ptr<Component>(new T()); };
  type.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
  // A kind that does not override a step inherits Component's empty one.
  type.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  type.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  type.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  if constexpr (Reflectable<T>) {
    TypeBuilder<T> builder(type);
    T::Reflect(builder);
  }
  return type;
}

// `c` as a T, or nullptr when it is not one: what dynamic_cast answers,
// remembered per pair of kinds (ComponentType::IsA).
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    const ComponentType* have = c->typeIfAttached();
    if (!have) return dynamic_cast<T*>(c);
    using Kind = std::remove_const_t<T>;
    return have->IsA(TypeOf<Kind>(), [&] { return dynamic_cast<T*>(c) != nullptr; }) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);  // an interface, not a kind
  }
}
template <class T>
const T* ComponentAs(const Component* c) {
  return ComponentAs<const T>(const_cast<Component*>(c));
}

// Registers kind T so that data files can name it before code touches it.
template <class T>
void RegisterComponent() {
  (void)TypeOf<T>();
}

}  // namespace tp

#include "platform/GameObject.h"

namespace tp {

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class C>
std::string FieldCodec<Ref<C>>::Read(const Json& j, Ref<C>& out, BuildContext* ctx) {
  GameObject* obj = nullptr;
  std::string err = ReadComponentReference(j, obj, ctx);
  if (!err.empty()) return err;
  if (!obj) {
    out.reset();
    return "";
  }
  C* c = obj->GetComponent<C>();
  if (!c) return "the object \"" + obj->name + "\" has no " + TypeOf<C>().name;
  out = Ref<C>(c);
  return "";
}

template <class C>
Json FieldCodec<Ref<C>>::Write(const Ref<C>& v) {
  C* c = v.get();
  return c ? WriteCapturedRef(c->gameObject().id()) : Json();
}

}  // namespace tp
