// Reflection tables of component kinds: their editor fields and their
// bindable methods.
//
// Data files set fields by name; the scenario runner reads and writes them;
// buttons and animation events call methods by name. A kind declares its
// table in a static `Reflect(TypeBuilder<T>&)`:
//
//   static void Reflect(TypeBuilder<LevelLoader>& t) {
//     t.Field("LevelToLoad", &LevelLoader::LevelToLoad);
//     t.Method("InitiateLevel", &LevelLoader::InitiateLevel);
//   }
//
// Field values travel as JSON. Reference fields (objects, components) are read
// after the whole object tree of a file exists, from paths whose first segment
// names a top-level object of the file ("Canvas/Play").
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace tp {

using Json = nlohmann::json;
class Component;
class GameObject;

// Resolves references while objects are being built from data or copied.
class BuildContext {
 public:
  virtual ~BuildContext() = default;
  // A path whose first segment names a top-level object of the file.
  virtual GameObject* ResolvePath(std::string_view path) = 0;
  // A reference captured from a live object: remapped when it points into
  // the subtree being copied, kept otherwise.
  virtual GameObject* ResolveCaptured(SlotId id) = 0;
};

class ComponentType;

struct FieldInfo {
  std::string name;
  std::string kind;          // human-readable kind, for messages and dumps
  bool isReference = false;  // set after the tree is built
  // For references to components: the kind the target object must carry, so
  // that a data file naming an object without it is refused when read.
  const ComponentType* (*referenceKind)() = nullptr;
  // Returns "" on success, else the reason the value does not fit.
  std::function<std::string(Component&, const Json&, BuildContext*)> set;
  std::function<Json(const Component&)> get;
};

enum class ArgKind { None, Int, Float, String, Bool };

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  // The argument is converted from JSON; a bad argument returns its reason.
  std::function<std::string(Component&, const Json&)> call;
};

class ComponentType {
 public:
  std::string name;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::function<std::unique_ptr<Component>()> create;
  bool hasUpdate = false, hasFixedUpdate = false, hasLateUpdate = false;
  // Checks that a Component* is of this kind (or derived from it).
  std::function<bool(const Component*)> isInstance;
  // The C++ type, and the kind's place in the registry.
  const std::type_info* info = nullptr;
  size_t index = 0;

  // Whether this kind's instances are also `other`s (derived from it, or
  // it): `check` answers for one instance the first time a pair is asked
  // about, and every instance of a kind answers alike, so later asks cost an
  // array read. For GetComponent, which would otherwise dynamic_cast every
  // component it passes.
  template <class Check>
  bool IsA(const ComponentType& other, Check&& check) const {
    if (&other == this) return true;
    if (other.index >= kindOf_.size()) kindOf_.resize(other.index + 1, 0);
    signed char& known = kindOf_[other.index];
    if (known == 0) known = check() ? 1 : -1;
    return known > 0;
  }
  // The instance the scenario runner and tools address by class name: the
  // kind's singleton when it has one (see TypeBuilder::Instance), else the
  // first active one found.
  std::function<Component*()> instance;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;

 private:
  mutable std::vector<signed char> kindOf_;  // by other.index: 0 not asked yet, 1 yes, -1 no
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  const ComponentType* Find(std::string_view name) const;
  ComponentType& Add(std::unique_ptr<ComponentType> type);
  std::vector<const ComponentType*> All() const;

 private:
  std::vector<std::unique_ptr<ComponentType>> types_;
};

// ---- field codecs: JSON <-> C++ values --------------------------------------

template <class X, class = void>
struct FieldCodec;  // specialised per supported field type

std::string DescribeJson(const Json& j);  // "a string", "the number 3", ...

// Coordinates read from data (positions, offsets, sizes, outline points: every
// vector field) lie within +-kMaxCoordinate world units. Box2D computes in
// floats: far past a million units its tolerances are finer than a float can
// tell apart, and from about 1e38 its bounds overflow and it asserts.
inline constexpr double kMaxCoordinate = 1e6;
// "" when `j` is a finite number within +-limit, else why not. The default
// limit is what a float can hold.
std::string CheckNumber(const Json& j, double limit = std::numeric_limits<float>::max());

template <>
struct FieldCodec<bool> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "bool"; }
  static std::string Read(const Json& j, bool& out, BuildContext*) {
    if (!j.is_boolean()) return "expected true or false, found " + DescribeJson(j);
    out = j.get<bool>();
    return "";
  }
  static Json Write(const bool& v) { return v; }
};

template <>
struct FieldCodec<int32_t> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "int"; }
  static std::string Read(const Json& j, int32_t& out, BuildContext*);
  static Json Write(const int32_t& v) { return v; }
};

template <>
struct FieldCodec<float> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "float"; }
  static std::string Read(const Json& j, float& out, BuildContext*) {
    if (!j.is_number()) return "expected a number, found " + DescribeJson(j);
    if (std::string err = CheckNumber(j); !err.empty()) return err;
    out = j.get<float>();
    return "";
  }
  static Json Write(const float& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "string"; }
  static std::string Read(const Json& j, std::string& out, BuildContext*) {
    if (!j.is_string()) return "expected a string, found " + DescribeJson(j);
    out = j.get<std::string>();
    return "";
  }
  static Json Write(const std::string& v) { return v; }
};

// Vectors: [x, y] or [x, y, z], each within +-kMaxCoordinate.
template <>
struct FieldCodec<Vector2> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "vector2"; }
  static std::string Read(const Json& j, Vector2& out, BuildContext*);
  static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vector3> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "vector3"; }
  static std::string Read(const Json& j, Vector3& out, BuildContext*);
  static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};

// Colours: [r, g, b] or [r, g, b, a] on the 0..1 scale, or "#rrggbb[aa]".
template <>
struct FieldCodec<Color> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "color"; }
  static std::string Read(const Json& j, Color& out, BuildContext*);
  static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// Enumerations are stored as their integer value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "enum"; }
  static std::string Read(const Json& j, E& out, BuildContext* ctx) {
    int32_t v = 0;
    std::string err = FieldCodec<int32_t>::Read(j, v, ctx);
    if (err.empty()) out = static_cast<E>(v);
    return err;
  }
  static Json Write(const E& v) { return static_cast<int32_t>(v); }
};

// Captured references are written as {"$ref": [world, index, generation]}.
Json WriteCapturedRef(SlotId objectId);
std::string ReadObjectReference(const Json& j, GameObject*& out, BuildContext* ctx);

template <>
struct FieldCodec<ObjectRef> {
  static constexpr bool kIsReference = true;
  static std::string Kind() { return "object"; }
  static std::string Read(const Json& j, ObjectRef& out, BuildContext* ctx) {
    GameObject* obj = nullptr;
    std::string err = ReadObjectReference(j, obj, ctx);
    if (err.empty()) out = ObjectRef(obj);
    return err;
  }
  static Json Write(const ObjectRef& v) { return v ? WriteCapturedRef(v.id()) : Json(); }
};

template <class X>
struct FieldCodec<std::vector<X>> {
  static constexpr bool kIsReference = FieldCodec<X>::kIsReference;
  static std::string Kind() { return "list<" + FieldCodec<X>::Kind() + ">"; }
  static const ComponentType* ReferenceKind() requires requires { FieldCodec<X>::ReferenceKind(); }
  { return FieldCodec<X>::ReferenceKind(); }
  static std::string Read(const Json& j, std::vector<X>& out, BuildContext* ctx) {
    if (!j.is_array()) return "expected an array, found " + DescribeJson(j);
    std::vector<X> values(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string err = FieldCodec<X>::Read(j[i], values[i], ctx);
      if (!err.empty()) return "element " + std::to_string(i) + ": " + err;
    }
    out = std::move(values);
    return "";
  }
  static Json Write(const std::vector<X>& v) {
    Json arr = Json::array();
    for (const auto& x : v) arr.push_back(FieldCodec<X>::Write(x));
    return arr;
  }
};

// ---- the builder a kind's Reflect() fills -----------------------------------

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  template <class X>
  TypeBuilder& Field(std::string name, X T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldCodec<X>::Kind();
    f.isReference = FieldCodec<X>::kIsReference;
    if constexpr (requires { FieldCodec<X>::ReferenceKind(); }) f.referenceKind = &FieldCodec<X>::ReferenceKind;
    f.set = [member](Component& c, const Json& j, BuildContext* ctx) {
      return FieldCodec<X>::Read(j, static_cast<T&>(c).*member, ctx);
    };
    f.get = [member](const Component& c) { return FieldCodec<X>::Write(static_cast<const T&>(c).*member); };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  // A field read and written through accessors (for values with side effects).
  // `check`, when given, refuses a value that reads but that the kind cannot
  // take ("" or the reason), before the setter sees it.
  template <class X>
  TypeBuilder& Property(std::string name, X (T::*getter)() const, void (T::*setter)(X),
                        std::string (*check)(const X&) = nullptr) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldCodec<X>::Kind();
    f.isReference = FieldCodec<X>::kIsReference;
    if constexpr (requires { FieldCodec<X>::ReferenceKind(); }) f.referenceKind = &FieldCodec<X>::ReferenceKind;
    f.set = [setter, check](Component& c, const Json& j, BuildContext* ctx) {
      X value{};
      std::string err = FieldCodec<X>::Read(j, value, ctx);
      if (err.empty() && check) err = check(value);
      if (err.empty()) (static_cast<T&>(c).*setter)(std::move(value));
      return err;
    };
    f.get = [getter](const Component& c) { return FieldCodec<X>::Write((static_cast<const T&>(c).*getter)()); };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  // Names the static handle through which the kind's single instance is reached.
  template <class H>
  TypeBuilder& Instance(H* handle) {
    type_.instance = [handle]() -> Component* { return handle->get(); };
    return *this;
  }

  template <class B>
  TypeBuilder& Method(std::string name, void (B::*fn)()) {
    type_.methods.push_back({std::move(name), ArgKind::None, [fn](Component& c, const Json&) {
                               (static_cast<T&>(c).*fn)();
                               return std::string();
                             }});
    return *this;
  }
  template <class B, class A>
  TypeBuilder& Method(std::string name, void (B::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    ArgKind kind = std::is_same_v<Arg, bool>          ? ArgKind::Bool
                   : std::is_same_v<Arg, float>       ? ArgKind::Float
                   : std::is_same_v<Arg, std::string> ? ArgKind::String
                                                      : ArgKind::Int;
    type_.methods.push_back({std::move(name), kind, [fn](Component& c, const Json& j) {
                               Arg value{};
                               std::string err = FieldCodec<Arg>::Read(j, value, nullptr);
                               if (!err.empty()) return err;
                               (static_cast<T&>(c).*fn)(value);
                               return std::string();
                             }});
    return *this;
  }

 private:
  ComponentType& type_;
};

std::string ShortTypeName(const std::type_info& info);  // "tp::LevelLoader" -> "LevelLoader"

template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
  T::Reflect(b);
};

// The reflection table of kind T, made on first use and registered by name.
template <class T>
const ComponentType& TypeOf();

}  // namespace tp
