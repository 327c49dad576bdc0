// Weak, generation-checked handles to scene objects and components.
//
// A handle never keeps its target alive. It reads as empty once the target is
// destroyed (or once the world it came from is gone), so a static `_instance`
// handle of a destroyed singleton simply reads as empty and the next instance
// can take its place. Resolve a handle each time you use it; do not keep the
// raw pointer across frames.
#pragma once

#include <cstdint>
#include <type_traits>

namespace tp {

class GameObject;
class Component;

// Identity of a live entry in a world's object or component table.
struct SlotId {
  uint32_t world = 0;       // serial of the world that made it; 0 = empty
  uint32_t index = 0;       // slot in that world's table
  uint32_t generation = 0;  // bumped every time the slot is freed

  constexpr bool operator==(const SlotId&) const = default;
  constexpr bool IsNull() const { return world == 0; }
};

namespace detail {
GameObject* ResolveObject(SlotId id);
Component* ResolveComponent(SlotId id);
SlotId IdOf(const GameObject* object);
SlotId IdOf(const Component* component);
}  // namespace detail

// Weak handle to a scene object.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(const GameObject* object) : id_(object ? detail::IdOf(object) : SlotId{}) {}
  ObjectRef(const GameObject& object) : id_(detail::IdOf(&object)) {}

  GameObject* get() const { return id_.IsNull() ? nullptr : detail::ResolveObject(id_); }
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  SlotId id() const { return id_; }
  void reset() { id_ = {}; }

 private:
  SlotId id_;
};

// Weak handle to a component of kind T (T derives from Component).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* component) : id_(component ? detail::IdOf(component) : SlotId{}) {}
  Ref(const T& component) : id_(detail::IdOf(&component)) {}
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.id()) {}

  T* get() const {
    if (id_.IsNull()) return nullptr;
    // The slot's generation check guarantees the kind did not change.
    return static_cast<T*>(detail::ResolveComponent(id_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  SlotId id() const { return id_; }
  void reset() { id_ = {}; }

  // Builds a handle from a component id after checking its kind; empty on mismatch.
  static Ref FromId(SlotId id);

 private:
  SlotId id_;
};

}  // namespace tp
