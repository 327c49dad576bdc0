/*
 * Turns a click into method calls on scene objects, and converts the bindings that describe those
 * calls from and to JSON. Reading resolves each target and checks method and argument at once, so
 * bad data fails with a reason instead of at the first click. Invoke looks the method up again by
 * name through the same search, since the target may be gone by then, and logs a warning when
 * nothing can be called. Listeners added from code live in a separate list that reading and
 * writing JSON leave alone.
 */
#include <algorithm>

#include "engine/DataReader.h"
#include "platform/Log.h"
#include "platform/UI.h"

namespace tp {

namespace {

// The component a binding calls and its method; both nullptr when none fits.
std::pair<Component*, const MethodInfo*> FindCallee(const GameObject& target, const std::string& component,
                                                    const std::string& method) {
  // A named component is the only candidate: if it lacks the method, the search does not go on to
  // the others.
  if (!component.empty()) {
    Component* c = target.GetComponent(component);
    if (const MethodInfo* m = c ? c->type().FindMethod(method) : nullptr) return {c, m};
    return {nullptr, nullptr};
  }
  // Without a name the first component in the object's order that has the method wins, so that
  // order matters when two share a method name.
  for (const auto& c : target.components())
    if (const MethodInfo* m = c->type().FindMethod(method)) return {c.get(), m};
  return {nullptr, nullptr};
}

// Call it only after FindCallee found nothing: the last return takes it for granted that the
// component exists and lacks the method.
std::string NoCalleeReason(const GameObject& target, const std::string& component, const std::string& method) {
  const std::string path = PathOf(target);
  if (component.empty()) return "no component of \"" + path + "\" has a bound method \"" + method + "\"";
  if (!target.GetComponent(component)) return "the object \"" + path + "\" has no " + component;
  return component + " has no bound method \"" + method + "\"";
}

// An argument the method cannot take is a data error; say so at build time
// rather than on every click.
std::string ArgumentReason(const MethodInfo& m, const Json& arg) {
  switch (m.arg) {
    case ArgKind::None:
      return arg.is_null() ? "" : "\"" + m.name + "\" takes no argument, found " + DescribeJson(arg);
    case ArgKind::Int: {
      int32_t v;
      std::string err = FieldCodec<int32_t>::Read(arg, v, nullptr);
      return err.empty() ? "" : "\"" + m.name + "\" takes an int: " + err;
    }
    // Whole numbers pass too: 3 and 3.5 are both accepted, while "3" in quotes is refused.
    case ArgKind::Float:
      return arg.is_number() ? "" : "\"" + m.name + "\" takes a float, found " + DescribeJson(arg);
    case ArgKind::String:
      return arg.is_string() ? "" : "\"" + m.name + "\" takes a string, found " + DescribeJson(arg);
    case ArgKind::Bool:
      return arg.is_boolean() ? "" : "\"" + m.name + "\" takes true or false, found " + DescribeJson(arg);
  }
  return "";
}

void CallBinding(const MethodBinding& b) {
  GameObject* target = b.target.get();
  if (!target) {
    Log().warn("click: the binding to \"{}\" {}; nothing called", b.method,
               b.target.id().IsNull() ? "has no target" : "lost its target (destroyed)");
    return;
  }
  auto [component, method] = FindCallee(*target, b.component, b.method);
  if (!method) {
    Log().warn("click: {}; nothing called", NoCalleeReason(*target, b.component, b.method));
    return;
  }
  if (std::string err = method->call(*component, b.arg); !err.empty())
    Log().warn("click: {}.{} on \"{}\": {}", component->type().name, LogQuote(b.method), LogQuote(PathOf(*target)),
               err);
}

// Fills out step by step, so after an error it may be half filled; the caller must drop it then.
std::string ReadBinding(const Json& e, MethodBinding& out, BuildContext* ctx) {
  if (!e.is_object()) return "expected {\"target\": PATH, \"method\": NAME}, found " + DescribeJson(e);
  for (auto it = e.begin(); it != e.end(); ++it)
    if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg")
      return "unknown member \"" + it.key() + "\" (a binding has target, component, method, arg)";
  auto method = e.find("method");
  if (method == e.end() || !method->is_string() || method->get<std::string>().empty())
    return "a binding needs a \"method\" name";
  out.method = method->get<std::string>();
  // An empty name passes and counts as none given, so FindCallee searches all components.
  if (auto c = e.find("component"); c != e.end()) {
    if (!c->is_string()) return "\"component\": expected a kind name, found " + DescribeJson(*c);
    out.component = c->get<std::string>();
  }
  if (auto a = e.find("arg"); a != e.end()) {
    if (a->is_object() || a->is_array())
      return "\"arg\": expected an int, float, string or bool, found " + DescribeJson(*a);
    out.arg = *a;
  }
  // The member must be present even when it is null, so a forgotten target is an error while an
  // empty one is deliberate. With null, method and argument go unchecked.
  auto target = e.find("target");
  if (target == e.end()) return "a binding needs a \"target\" (an object path or null)";
  GameObject* obj = nullptr;
  if (std::string err = ReadObjectReference(*target, obj, ctx); !err.empty()) return "\"target\": " + err;
  out.target = ObjectRef(obj);
  if (!obj) return "";  // an empty target does nothing when clicked, as in the editor
  auto [component, m] = FindCallee(*obj, out.component, out.method);
  if (!m) return NoCalleeReason(*obj, out.component, out.method);
  return ArgumentReason(*m, out.arg);
}

}  // namespace

int ClickEvent::AddListener(std::function<void()> listener) {
  // An empty listener uses up an id too but is not stored; removing that id later does nothing.
  const int id = nextId_++;
  if (listener) listeners_.push_back({id, std::move(listener)});
  return id;
}

void ClickEvent::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void ClickEvent::RemoveAllListeners() { listeners_.clear(); }

void ClickEvent::Invoke() const {
  // A call may change this event or destroy its owner's world; work on copies.
  const std::vector<MethodBinding> calls = bindings;
  std::vector<std::function<void()>> listeners;
  listeners.reserve(listeners_.size());
  for (const Listener& l : listeners_) listeners.push_back(l.call);
  // Bindings run before listeners, each in list order. Because of the copies, a listener removed
  // during the click still runs, and one added waits for the next Invoke.
  for (const MethodBinding& b : calls) CallBinding(b);
  for (const auto& l : listeners) l();
}

std::string FieldCodec<ClickEvent>::Read(const Json& j, ClickEvent& out, BuildContext* ctx) {
  if (j.is_null()) {
    out.bindings.clear();
    return "";
  }
  if (!j.is_array()) return "expected a list of bindings, found " + DescribeJson(j);
  // Read into a local list so that an error leaves the old bindings whole: if the second of three
  // entries is bad, the result is "binding 1: ..." and out is unchanged.
  std::vector<MethodBinding> read(j.size());
  for (size_t i = 0; i < j.size(); ++i)
    if (std::string err = ReadBinding(j[i], read[i], ctx); !err.empty())
      return "binding " + std::to_string(i) + ": " + err;
  out.bindings = std::move(read);
  return "";
}

Json FieldCodec<ClickEvent>::Write(const ClickEvent& v) {
  Json list = Json::array();
  for (const MethodBinding& b : v.bindings) {
    // The target is written even when null, because ReadBinding refuses an entry without one;
    // component and arg may be left out.
    Json e{{"target", b.target ? WriteCapturedRef(b.target.id()) : Json()}, {"method", b.method}};
    if (!b.component.empty()) e["component"] = b.component;
    if (!b.arg.is_null()) e["arg"] = b.arg;
    list.push_back(std::move(e));
  }
  return list;
}

}  // namespace tp
