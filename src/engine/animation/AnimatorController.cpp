/*
 * Turns the JSON text of a controller into an AnimatorController, or into one line that says what
 * is wrong and where. AnimatorController::Read parses the text, makes an empty controller and
 * hands both to a Reader, which walks the document from the top down and passes a JSON pointer
 * along with the values. Parameters and states are read before the default state and the
 * transitions, because those refer to them by name and are stored as indices. The walk unwinds at
 * the first error that Fail records, and Read then drops the half-filled controller.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "platform/JsonText.h"
#include "platform/Math.h"
#include "platform/Rendering.h"

namespace tp {

namespace {

// Reserved for the "from" of a transition. State refuses it as a state name, so StateRef can test
// for it first without hiding a real state.
constexpr std::string_view kAny = "Any";

struct PropertyName {
  std::string_view name;
  CurveProperty property;
};
// Names are matched exactly, so "Position" is unknown. A new property needs an entry here, a case
// in Key, and its name in the error text in Curve, which is written out by hand.
constexpr PropertyName kProperties[] = {
    {"position", CurveProperty::Position}, {"rotation", CurveProperty::Rotation}, {"scale", CurveProperty::Scale},
    {"color", CurveProperty::Color},       {"sprite", CurveProperty::Sprite},     {"active", CurveProperty::Active},
};

// A number as a person writes it: 1 rather than 1.0.
std::string Number(float v) {
  std::string s = Json(v).dump();
  if (s.ends_with(".0")) s.resize(s.size() - 2);
  return s;
}

// First error wins; reading stops there.
class Reader {
 public:
  explicit Reader(std::string_view file) : file_(file) {}
  const std::string& error() const { return error_; }

  // Returns false in all cases, so that a check can end in "return Fail(...)" or "ok ||
  // Fail(...)". An empty pointer means the whole document and is shown as "/". For the file
  // a.json, a first state without a name gives: a.json: /states/0/name: a state needs a "name".
  bool Fail(const std::string& at, const std::string& reason) {
    if (error_.empty()) error_ = file_ + ": " + (at.empty() ? "/" : at) + ": " + reason;
    return false;
  }

  // The controller passed in must be freshly made: entries are appended to it, and duplicates are
  // looked for in what it already holds.
  bool Controller(const Json& doc, AnimatorController& out) {
    if (!doc.is_object()) return Fail("", "expected a JSON object at the top, found " + DescribeJson(doc));
    if (!Known(doc, "", {"version", "parameters", "defaultState", "states", "transitions"})) return false;
    auto v = doc.find("version");
    if (v == doc.end()) return Fail("/version", "missing \"version\"");
    if (!v->is_number_integer() || v->get<int64_t>() != kAnimatorControllerVersion)
      return Fail("/version", "version " + v->dump() + " is not supported (this build reads version " +
                                  std::to_string(kAnimatorControllerVersion) + ")");

    if (auto p = doc.find("parameters"); p != doc.end()) {
      if (!p->is_array()) return Fail("/parameters", "expected an array, found " + DescribeJson(*p));
      for (size_t i = 0; i < p->size(); ++i)
        if (!Parameter((*p)[i], "/parameters/" + std::to_string(i), out)) return false;
    }

    auto s = doc.find("states");
    if (s == doc.end()) return Fail("/states", "a controller needs a \"states\" array");
    if (!s->is_array()) return Fail("/states", "expected an array, found " + DescribeJson(*s));
    if (s->empty()) return Fail("/states", "a controller needs at least one state");
    for (size_t i = 0; i < s->size(); ++i)
      if (!State((*s)[i], "/states/" + std::to_string(i), out)) return false;

    // Without this member the index keeps its initial 0, the first state in the file; the check
    // for an empty array above ensures that there is one.
    if (auto d = doc.find("defaultState"); d != doc.end()) {
      if (!d->is_string()) return Fail("/defaultState", "expected a state name, found " + DescribeJson(*d));
      out.defaultState = out.FindState(d->get<std::string>());
      if (out.defaultState < 0) return Fail("/defaultState", "no state is named \"" + d->get<std::string>() + "\"");
    }

    // File order is kept and matters: AnimatorPlayback::EvaluateTransitions takes the first
    // transition that applies, so an earlier entry wins over a later one.
    if (auto t = doc.find("transitions"); t != doc.end()) {
      if (!t->is_array()) return Fail("/transitions", "expected an array, found " + DescribeJson(*t));
      for (size_t i = 0; i < t->size(); ++i)
        if (!Transition((*t)[i], "/transitions/" + std::to_string(i), out)) return false;
    }
    return true;
  }

 private:
  // Escapes a member name for a JSON pointer, where a slash separates the parts: "a/b~c" becomes
  // "a~1b~0c". Working character by character keeps the tilde of a new "~1" from being escaped
  // again.
  static std::string Token(const std::string& key) {
    std::string out;
    for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
  }

  bool Object(const Json& j, const std::string& at, const char* what) {
    return j.is_object() || Fail(at, std::string("expected ") + what + " object, found " + DescribeJson(j));
  }

  // Makes a misspelt member an error instead of a setting that is silently ignored. The value must
  // be an object, so callers put Object before this in the same || chain. A new member of the
  // format has to be added to the list its caller passes.
  bool Known(const Json& j, const std::string& at, std::initializer_list<std::string_view> known) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::find(known.begin(), known.end(), it.key()) == known.end())
        return Fail(at + "/" + Token(it.key()), "unknown member \"" + it.key() + "\"");
    return true;
  }

  bool String(const Json& j, const std::string& at, std::string& out) {
    if (!j.is_string()) return Fail(at, "expected a string, found " + DescribeJson(j));
    out = j.get<std::string>();
    return true;
  }
  bool Name(const Json& j, const std::string& at, const char* what, std::string& out) {
    auto n = j.find("name");
    if (n == j.end()) return Fail(at + "/name", std::string("a ") + what + " needs a \"name\"");
    if (!String(*n, at + "/name", out)) return false;
    return !out.empty() || Fail(at + "/name", std::string("a ") + what + " name cannot be empty");
  }
  bool Bool(const Json& j, const std::string& at, bool& out) {
    std::string err = FieldCodec<bool>::Read(j, out, nullptr);
    return err.empty() || Fail(at, err);
  }
  // Accepts values from the minimum up, or only above it when minExclusive is set: a speed of 0
  // passes, a clip length of 0 does not. The rule text is the message for a value that is too
  // small.
  bool Number(const Json& j, const std::string& at, float& out, float min, bool minExclusive, const char* rule) {
    if (!j.is_number()) return Fail(at, "expected a number, found " + DescribeJson(j));
    out = j.get<float>();
    // The checks look at the float that is stored, not at the number as written. 1e40 does not fit
    // a float and is refused here; 1e-60 rounds to 0 and is refused below as a clip length.
    if (!std::isfinite(out)) return Fail(at, "the number " + j.dump() + " is out of range");
    if (out < min || (minExclusive && out == min)) return Fail(at, std::string(rule) + ", found " + j.dump());
    return true;
  }

  bool Parameter(const Json& j, const std::string& at, AnimatorController& out) {
    if (!Object(j, at, "a parameter") || !Known(j, at, {"name", "type", "default"})) return false;
    AnimatorParameter p;
    if (!Name(j, at, "parameter", p.name)) return false;
    if (out.FindParameter(p.name) >= 0) return Fail(at + "/name", "a second parameter named \"" + p.name + "\"");
    auto t = j.find("type");
    if (t == j.end()) return Fail(at + "/type", "a parameter needs a \"type\" (\"bool\" or \"trigger\")");
    std::string type;
    if (!String(*t, at + "/type", type)) return false;
    if (type == "bool")
      p.type = ParameterType::Bool;
    else if (type == "trigger")
      p.type = ParameterType::Trigger;
    else
      return Fail(at + "/type", "unknown parameter type \"" + type + "\" (expected \"bool\" or \"trigger\")");
    if (auto d = j.find("default"); d != j.end()) {
      if (p.type == ParameterType::Trigger) return Fail(at + "/default", "a trigger has no default");
      if (!Bool(*d, at + "/default", p.defaultValue)) return false;
    }
    // Appended only once complete; the position in this list is the index that conditions store.
    out.parameters.push_back(std::move(p));
    return true;
  }

  bool State(const Json& j, const std::string& at, AnimatorController& out) {
    if (!Object(j, at, "a state") || !Known(j, at, {"name", "tag", "speed", "clip"})) return false;
    AnimatorState s;
    if (!Name(j, at, "state", s.name)) return false;
    if (s.name == kAny) return Fail(at + "/name", "\"Any\" stands for every state and cannot name one");
    if (out.FindState(s.name) >= 0) return Fail(at + "/name", "a second state named \"" + s.name + "\"");
    if (auto t = j.find("tag"); t != j.end() && !String(*t, at + "/tag", s.tag)) return false;
    if (auto sp = j.find("speed");
        sp != j.end() && !Number(*sp, at + "/speed", s.speed, 0, false, "a speed cannot be negative"))
      return false;
    // A state without a clip keeps the default AnimationClip: one second long, not looping, with
    // no curves or events. It animates nothing but still has a length to measure exit times
    // against.
    if (auto c = j.find("clip"); c != j.end() && !Clip(*c, at + "/clip", s.clip)) return false;
    out.states.push_back(std::move(s));
    return true;
  }

  // Curves and events are read before the length, since a missing length is worked out from them
  // and a given one is checked against them.
  bool Clip(const Json& j, const std::string& at, AnimationClip& out) {
    if (!Object(j, at, "a clip") || !Known(j, at, {"length", "loop", "curves", "events"})) return false;
    if (auto l = j.find("loop"); l != j.end() && !Bool(*l, at + "/loop", out.loop)) return false;
    if (auto c = j.find("curves"); c != j.end()) {
      if (!c->is_array()) return Fail(at + "/curves", "expected an array, found " + DescribeJson(*c));
      for (size_t i = 0; i < c->size(); ++i)
        if (!Curve((*c)[i], at + "/curves/" + std::to_string(i), out)) return false;
    }
    if (auto e = j.find("events"); e != j.end()) {
      if (!e->is_array()) return Fail(at + "/events", "expected an array, found " + DescribeJson(*e));
      for (size_t i = 0; i < e->size(); ++i)
        if (!Event((*e)[i], at + "/events/" + std::to_string(i), out)) return false;
    }

    // The length: given, or the latest key or event.
    float latest = 0;
    // back() is the latest key of a curve and exists, because Curve refuses an empty key list and
    // times that step back. With keys up to 0.5 and an event at 0.8, the length becomes 0.8.
    for (const AnimationCurve& curve : out.curves) latest = std::max(latest, curve.keys.back().time);
    for (const AnimationEvent& event : out.events) latest = std::max(latest, event.time);
    if (auto l = j.find("length"); l != j.end()) {
      if (!Number(*l, at + "/length", out.length, 0, true, "a clip length must be above 0")) return false;
      // Say which key or event is too late, where it is.
      for (size_t c = 0; c < out.curves.size(); ++c)
        for (size_t k = 0; k < out.curves[c].keys.size(); ++k)
          if (out.curves[c].keys[k].time > out.length)
            return Fail(at + "/curves/" + std::to_string(c) + "/keys/" + std::to_string(k) + "/time",
                        PastEnd(out.curves[c].keys[k].time, out.length));
      // Must run before the sort below: the error gives the event's place in the file, and after
      // sorting the index could point at another entry.
      for (size_t e = 0; e < out.events.size(); ++e)
        if (out.events[e].time > out.length)
          return Fail(at + "/events/" + std::to_string(e) + "/time", PastEnd(out.events[e].time, out.length));
    } else {
      // With nothing later than time 0, such as a single key that sets a pose, the length falls
      // back to 1. It has to stay above 0 because AnimatorPlayback divides by it.
      out.length = latest > 0 ? latest : 1;
    }
    // Unlike keys, events may stand in any order in the file. The sort is stable, so two events at
    // 0.5 stay in the order they were written.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return true;
  }

  static std::string PastEnd(float time, float length) {
    // The tp:: is needed: inside Reader the plain name finds the member Number, which reads JSON,
    // and not the function that formats a float.
    return "the time " + tp::Number(time) + " is past the clip's length " + tp::Number(length);
  }

  bool Curve(const Json& j, const std::string& at, AnimationClip& clip) {
    if (!Object(j, at, "a curve") || !Known(j, at, {"path", "property", "keys"})) return false;
    AnimationCurve c;
    if (auto p = j.find("path"); p != j.end() && !String(*p, at + "/path", c.path)) return false;
    auto prop = j.find("property");
    if (prop == j.end()) return Fail(at + "/property", "a curve needs a \"property\"");
    std::string name;
    if (!String(*prop, at + "/property", name)) return false;
    auto known = std::find_if(std::begin(kProperties), std::end(kProperties),
                              [&](const PropertyName& p) { return p.name == name; });
    if (known == std::end(kProperties))
      return Fail(at + "/property",
                  "unknown property \"" + name + "\" (expected position, rotation, scale, color, sprite or active)");
    c.property = known->property;
    // Keeps each pair of path and property unique within a clip, so two curves with the same path
    // cannot write the same property, and the search for a source curve in AnimatorPlayback::Enter
    // finds at most one match.
    for (const AnimationCurve& other : clip.curves)
      if (other.path == c.path && other.property == c.property)
        return Fail(at, "a second \"" + name + "\" curve for the path \"" + c.path + "\"");

    auto keys = j.find("keys");
    if (keys == j.end()) return Fail(at + "/keys", "a curve needs \"keys\"");
    if (!keys->is_array()) return Fail(at + "/keys", "expected an array, found " + DescribeJson(*keys));
    if (keys->empty()) return Fail(at + "/keys", "a curve needs at least one key");
    for (size_t i = 0; i < keys->size(); ++i) {
      const std::string keyAt = at + "/keys/" + std::to_string(i);
      Keyframe k;
      if (!Key((*keys)[i], keyAt, c.property, k)) return false;
      // Equal times pass and only a step back is refused: after a key at 0.5, another at 0.5 is
      // fine and one at 0.4 is not.
      if (!c.keys.empty() && k.time < c.keys.back().time)
        return Fail(keyAt + "/time", "keys must be in time order: " + tp::Number(k.time) + " comes after " +
                                         tp::Number(c.keys.back().time));
      c.keys.push_back(std::move(k));
    }
    clip.curves.push_back(std::move(c));
    return true;
  }

  // What a value must look like depends on the curve's property, so Curve settles that before it
  // reads the keys. A sprite key fills the sprite name and leaves the floats at 0; the other kinds
  // use the floats.
  bool Key(const Json& j, const std::string& at, CurveProperty property, Keyframe& out) {
    if (!Object(j, at, "a key") || !Known(j, at, {"time", "value"})) return false;
    auto t = j.find("time");
    if (t == j.end()) return Fail(at + "/time", "a key needs a \"time\"");
    if (!Number(*t, at + "/time", out.time, 0, false, "a time cannot be negative")) return false;
    auto v = j.find("value");
    if (v == j.end()) return Fail(at + "/value", "a key needs a \"value\"");
    const std::string vAt = at + "/value";
    std::string err;
    switch (property) {
      case CurveProperty::Position:
      case CurveProperty::Scale: {
        Vector3 p;
        err = FieldCodec<Vector3>::Read(*v, p, nullptr);
        // A flat scale [x, y] leaves depth alone.
        if (property == CurveProperty::Scale && v->is_array() && v->size() == 2) p.z = 1;
        out.value = {p.x, p.y, p.z, 0};
        break;
      }
      case CurveProperty::Rotation:
        if (!v->is_number()) return Fail(vAt, "expected degrees as a number, found " + DescribeJson(*v));
        // Degrees are kept as written, without wrapping, so keys at 0 and 720 describe two full
        // turns.
        out.value = {v->get<float>(), 0, 0, 0};
        break;
      case CurveProperty::Color: {
        Color c;
        err = FieldCodec<Color>::Read(*v, c, nullptr);
        out.value = {c.r, c.g, c.b, c.a};
        break;
      }
      case CurveProperty::Sprite: {
        SpriteRef sprite;
        err = FieldCodec<SpriteRef>::Read(*v, sprite, nullptr);
        out.sprite = sprite.name;
        break;
      }
      case CurveProperty::Active: {
        bool active = false;
        err = FieldCodec<bool>::Read(*v, active, nullptr);
        out.value = {active ? 1.0f : 0.0f, 0, 0, 0};
        break;
      }
    }
    // The codec's error goes first, since after a failed read the floats may mean nothing. The
    // loop then catches numbers too large for a float, including a rotation, which is read without
    // a codec.
    if (!err.empty()) return Fail(vAt, err);
    for (float x : out.value)
      if (!std::isfinite(x)) return Fail(vAt, v->dump() + " is out of range");
    return true;
  }

  bool Event(const Json& j, const std::string& at, AnimationClip& clip) {
    if (!Object(j, at, "an event") || !Known(j, at, {"time", "method", "arg"})) return false;
    AnimationEvent e;
    auto t = j.find("time");
    if (t == j.end()) return Fail(at + "/time", "an event needs a \"time\"");
    if (!Number(*t, at + "/time", e.time, 0, false, "a time cannot be negative")) return false;
    auto m = j.find("method");
    if (m == j.end()) return Fail(at + "/method", "an event needs a \"method\"");
    if (!String(*m, at + "/method", e.method)) return false;
    if (e.method.empty()) return Fail(at + "/method", "a method name cannot be empty");
    // An "arg" of null is accepted and equals leaving it out: AnimatorPlayback::FireEvent then
    // passes a default for the kind the method takes.
    if (auto a = j.find("arg"); a != j.end()) {
      if (!a->is_number() && !a->is_string() && !a->is_boolean() && !a->is_null())
        return Fail(at + "/arg", "expected a number, string or bool, found " + DescribeJson(*a));
      e.arg = *a;
    }
    clip.events.push_back(std::move(e));
    return true;
  }

  bool StateRef(const Json& j, const std::string& at, const AnimatorController& c, bool allowAny, int& out) {
    std::string name;
    if (!String(j, at, name)) return false;
    // Tested before the lookup because kAnyState is -1, the same number FindState gives for an
    // unknown name. An unknown name let through would read as a transition from every state.
    if (name == kAny) {
      if (!allowAny) return Fail(at, "a transition cannot lead to \"Any\"");
      out = AnimatorTransition::kAnyState;
      return true;
    }
    out = c.FindState(name);
    return out >= 0 || Fail(at, "no state is named \"" + name + "\"");
  }

  bool Transition(const Json& j, const std::string& at, AnimatorController& c) {
    if (!Object(j, at, "a transition") ||
        !Known(j, at,
               {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "fade", "canTransitionToSelf"}))
      return false;
    AnimatorTransition t;
    auto from = j.find("from");
    if (from == j.end()) return Fail(at + "/from", "a transition needs a \"from\" state (or \"Any\")");
    if (!StateRef(*from, at + "/from", c, true, t.from)) return false;
    auto to = j.find("to");
    if (to == j.end()) return Fail(at + "/to", "a transition needs a \"to\" state");
    if (!StateRef(*to, at + "/to", c, false, t.to)) return false;
    if (auto h = j.find("hasExitTime"); h != j.end() && !Bool(*h, at + "/hasExitTime", t.hasExitTime)) return false;
    // Checked and stored even without hasExitTime, but playback reads it only when that flag is
    // true. A transition with just "exitTime": 0.5 and no conditions is therefore refused below.
    if (auto e = j.find("exitTime");
        e != j.end() && !Number(*e, at + "/exitTime", t.exitTime, 0, false, "an exit time cannot be negative"))
      return false;
    if (auto d = j.find("duration");
        d != j.end() && !Number(*d, at + "/duration", t.duration, 0, false, "a duration cannot be negative"))
      return false;
    if (auto f = j.find("fade"); f != j.end()) {
      std::string fade;
      if (!String(*f, at + "/fade", fade)) return false;
      if (fade != "crossfade" && fade != "eased")
        return Fail(at + "/fade", "\"" + fade + "\" is not a fade: \"crossfade\" (the default) or \"eased\"");
      t.easedFade = fade == "eased";
    }
    if (auto s = j.find("canTransitionToSelf");
        s != j.end() && !Bool(*s, at + "/canTransitionToSelf", t.canTransitionToSelf))
      return false;
    if (auto conds = j.find("conditions"); conds != j.end()) {
      if (!conds->is_array()) return Fail(at + "/conditions", "expected an array, found " + DescribeJson(*conds));
      for (size_t i = 0; i < conds->size(); ++i) {
        AnimatorCondition cond;
        if (!Condition((*conds)[i], at + "/conditions/" + std::to_string(i), c, cond)) return false;
        t.conditions.push_back(cond);
      }
    }
    // Without either it would fire every frame, forever.
    if (t.conditions.empty() && !t.hasExitTime) return Fail(at, "a transition needs a condition or an exit time");
    c.transitions.push_back(std::move(t));
    return true;
  }

  bool Condition(const Json& j, const std::string& at, const AnimatorController& c, AnimatorCondition& out) {
    if (!Object(j, at, "a condition") || !Known(j, at, {"param", "mode"})) return false;
    auto p = j.find("param");
    if (p == j.end()) return Fail(at + "/param", "a condition needs a \"param\"");
    std::string name;
    if (!String(*p, at + "/param", name)) return false;
    out.parameter = c.FindParameter(name);
    if (out.parameter < 0) return Fail(at + "/param", "no parameter is named \"" + name + "\"");
    const ParameterType type = c.parameters[static_cast<size_t>(out.parameter)].type;
    // The mode follows from the parameter's type unless the file gives one: a trigger waits to be
    // set, a bool to be true.
    out.mode = type == ParameterType::Trigger ? ConditionMode::Trigger : ConditionMode::If;
    if (auto m = j.find("mode"); m != j.end()) {
      std::string mode;
      if (!String(*m, at + "/mode", mode)) return false;
      if (mode == "if")
        out.mode = ConditionMode::If;
      else if (mode == "ifNot")
        out.mode = ConditionMode::IfNot;
      else if (mode == "trigger")
        out.mode = ConditionMode::Trigger;
      else
        return Fail(at + "/mode", "unknown mode \"" + mode + "\" (expected \"if\", \"ifNot\" or \"trigger\")");
      // True when exactly one of the two is a trigger. They have to match because taking a
      // transition resets the parameters of its Trigger conditions: a bool tested that way would
      // be cleared, and a trigger tested with "if" would stay set.
      if ((out.mode == ConditionMode::Trigger) != (type == ParameterType::Trigger))
        return Fail(at + "/mode", out.mode == ConditionMode::Trigger
                                      ? "\"" + name + "\" is a bool: use \"if\" or \"ifNot\""
                                      : "\"" + name + "\" is a trigger: use \"trigger\"");
    }
    return true;
  }

  std::string file_;
  std::string error_;
};

}  // namespace

// Linear search by exact name. The reader refuses duplicates, so the first match is the sole one
// in a controller that came from Read.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Read(std::string_view text, std::string_view fileLabel,
                                                                   std::string& error) {
  // On a parse failure the error text comes from ParseJsonText, and the reader is not started.
  std::optional<Json> doc = ParseJsonText(text, fileLabel, error);
  if (!doc) return nullptr;
  auto controller = std::make_shared<AnimatorController>();
  controller->file = std::string(fileLabel);
  Reader reader(fileLabel);
  if (!reader.Controller(*doc, *controller)) {
    error = reader.error();
    return nullptr;
  }
  return controller;
}

}  // namespace tp
