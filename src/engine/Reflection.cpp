/*
 * Keeps the registry of component types and turns JSON values into typed fields. Each reader
 * returns an empty string on success and otherwise a reason fit for a message, which the caller
 * can put after a location. The number, vector and colour readers assign their output only once
 * the whole value has passed, so a failed read leaves the old value in place. Reference readers
 * differ: they clear their output first.
 */
#include "platform/Reflection.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/ObjectDef.h"

namespace tp {

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view methodName) const {
  for (const MethodInfo& m : methods)
    if (m.name == methodName) return &m;
  return nullptr;
}

// Built on first call, so types can register during another file's static start-up.
TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
  for (const auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

// The index is the type's position in registration order, taken before the push. Types sit behind
// unique_ptr, so the returned reference stays valid when the vector grows. Names are not checked
// for duplicates; Find returns the earliest.
ComponentType& TypeRegistry::Add(std::unique_ptr<ComponentType> type) {
  type->index = types_.size();
  types_.push_back(std::move(type));
  return *types_.back();
}

std::vector<const ComponentType*> TypeRegistry::All() const {
  std::vector<const ComponentType*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

std::string ShortTypeName(const std::type_info& info) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : info.name();
  // The demangler allocates its result with malloc, so it is released with free, which also
  // accepts the null left by a failure.
  std::free(demangled);
  // Drops the namespace: "tp::BoxCollider2D" becomes "BoxCollider2D", the form data files use.
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

namespace detail {
ComponentType& MakeType(const std::type_info& info) {
  auto type = std::make_unique<ComponentType>();
  type->name = ShortTypeName(info);
  // Keeping the address is fine, since type_info objects live until the program ends.
  type->info = &info;
  return TypeRegistry::Get().Add(std::move(type));
}
}  // namespace detail

std::string DescribeJson(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
      // Quotes at most 40 bytes, so a huge string in a file cannot flood the message.
      return "the string \"" + LogQuote(j.get<std::string>(), 40) + "\"";
    }
    case Json::value_t::array:
      return "an array of " + std::to_string(j.size());
    case Json::value_t::object:
      return "an object";
    default:
      return "the number " + j.dump();
  }
}

// Checks the value as a double, before any narrowing to float. The limit is inclusive and applies
// to both signs. A limit of the float maximum means "any float", so 1e39 is then reported as not
// fitting rather than with a bound.
std::string CheckNumber(const Json& j, double limit) {
  if (!j.is_number()) return "expected a number, found " + DescribeJson(j);
  const double d = j.get<double>();
  if (!std::isfinite(d)) return "the number " + j.dump() + " is not finite";
  if (std::fabs(d) <= limit) return "";
  if (limit >= std::numeric_limits<float>::max()) return "the number " + j.dump() + " does not fit a float";
  char bound[32];
  std::snprintf(bound, sizeof bound, "%g", limit);
  return "the number " + j.dump() + " is out of range (at most " + bound + " either way)";
}

std::string FieldCodec<int32_t>::Read(const Json& j, int32_t& out, BuildContext*) {
  if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    return "the number " + j.dump() + " does not fit a 32-bit int";  // read as int64 it would wrap
  if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return "the number " + j.dump() + " does not fit a 32-bit int";
    out = static_cast<int32_t>(v);
    return "";
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // Whole values written as floats are accepted: 3.0 reads as 3, while 3.5 falls through to the
    // error. The size test must come before the cast, because converting an out-of-range double to
    // int is undefined.
    if (std::floor(d) == d && std::fabs(d) < 2147483648.0) {
      out = static_cast<int32_t>(d);
      return "";
    }
  }
  return "expected an integer, found " + DescribeJson(j);
}

namespace {
// Fills `out` as it goes, so an error at a later element leaves earlier ones written; callers
// therefore pass a scratch array with room for maxCount floats. Elements missing from a shorter
// array keep the defaults the caller put there.
std::string ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what, double limit) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
    return std::string("expected ") + what + ", found " + DescribeJson(j);
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number())
      return std::string("expected ") + what + ", element " + std::to_string(i) + " is " + DescribeJson(j[i]);
    if (std::string err = CheckNumber(j[i], limit); !err.empty()) return "element " + std::to_string(i) + ": " + err;
    out[i] = j[i].get<float>();
  }
  return "";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string FieldCodec<Vector2>::Read(const Json& j, Vector2& out, BuildContext*) {
  float v[2] = {0, 0};
  std::string err = ReadFloats(j, v, 2, 2, "an array of 2 numbers", kMaxCoordinate);
  if (err.empty()) out = {v[0], v[1]};
  return err;
}

std::string FieldCodec<Vector3>::Read(const Json& j, Vector3& out, BuildContext*) {
  float v[3] = {0, 0, 0};
  // Two numbers are enough; z then stays 0.
  std::string err = ReadFloats(j, v, 2, 3, "an array of 2 or 3 numbers", kMaxCoordinate);
  if (err.empty()) out = {v[0], v[1], v[2]};
  return err;
}

// Takes either hex text or an array of floats. Array components are checked only for fitting a
// float, so values above 1 pass. Alpha is 1 when left out in both forms.
std::string FieldCodec<Color>::Read(const Json& j, Color& out, BuildContext*) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float c[4] = {1, 1, 1, 1};
      // Takes two digits per channel from just after the '#': "#ff8000" gives 255, 128 and 0, so
      // about (1, 0.502, 0) with alpha 1.
      for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + DescribeJson(j);
        c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      out = {c[0], c[1], c[2], c[3]};
      return "";
    }
    return "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + DescribeJson(j);
  }
  float v[4] = {1, 1, 1, 1};
  std::string err = ReadFloats(j, v, 3, 4, "a colour [r, g, b] or [r, g, b, a]", std::numeric_limits<float>::max());
  if (err.empty()) out = {v[0], v[1], v[2], v[3]};
  return err;
}

// Stores a live reference as its three slot numbers under "$ref", which ReadObjectReference
// recognises and turns back into an object.
Json WriteCapturedRef(SlotId id) { return Json{{"$ref", {id.world, id.index, id.generation}}}; }

// Accepts null, a captured "$ref" or a path. Null succeeds with no object, and a well-formed
// "$ref" succeeds even if it resolves to nothing, so callers must test `out` as well as the error.
// A path that finds nothing is an error.
std::string ReadObjectReference(const Json& j, GameObject*& out, BuildContext* ctx) {
  out = nullptr;
  if (j.is_null()) return "";
  if (j.is_object() && j.contains("$ref")) {
    const Json& r = j["$ref"];
    if (!r.is_array() || r.size() != 3) return "a malformed captured reference";
    for (const Json& part : r)
      if (!part.is_number_unsigned() || part.get<uint64_t>() > std::numeric_limits<uint32_t>::max())
        return "a malformed captured reference";
    SlotId id{r[0].get<uint32_t>(), r[1].get<uint32_t>(), r[2].get<uint32_t>()};
    // A build context gets to resolve the captured id itself; without one the id is looked up
    // directly among live objects.
    out = ctx ? ctx->ResolveCaptured(id) : detail::ResolveObject(id);
    return "";
  }
  if (!j.is_string()) return "expected an object path, found " + DescribeJson(j);
  if (!ctx) return "object paths can only be used in data files";
  const std::string path = j.get<std::string>();
  out = ctx->ResolvePath(path);
  if (!out) return "no object at the path \"" + LogQuote(path) + "\"";
  return "";
}

// Yields the object the reference names, not a component; picking the component on it is left to
// the caller.
std::string ReadComponentReference(const Json& j, GameObject*& out, BuildContext* ctx) {
  return ReadObjectReference(j, out, ctx);
}

// Counts this object too, so a root with two childless children gives 3. Recurses once per level
// of nesting.
size_t ObjectDef::CountObjects() const {
  size_t n = 1;
  for (const ObjectDef& c : children) n += c.CountObjects();
  return n;
}

}  // namespace tp
