#include "headless/ScenarioRunner.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "engine/DataReader.h"
#include "engine/World.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/UI.h"

namespace tp {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kFloatTolerance = 1e-5;
// How much of a failure message is printed: all of it (its quoted inputs are
// cut on their own).
constexpr size_t kWholeMessage = std::string::npos;

using Words = std::vector<std::string>;

// Rebuilds a value that was split into words, with one space between them. Runs of spaces survive
// only inside a quoted word: `a   b` becomes "a b". With `from` at or past the end the result is
// empty.
std::string Join(const Words& w, size_t from) {
  std::string s;
  for (size_t i = from; i < w.size(); ++i) {
    if (i > from) s += ' ';
    s += w[i];
  }
  return s;
}

// Accepts the text only if the whole of it is a number. from_chars stops at the first foreign
// character, so the end check is what refuses "12x"; empty text, a leading + and values beyond 64
// bits fail too.
bool ParseInt(const std::string& s, int64_t& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
  // Without this test empty text would pass, since strtod then stops at the start, which is also
  // the end.
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // isfinite refuses "inf" and "nan", which strtod accepts, and overflow such as "1e999". `out` is
  // written even on failure, so callers must test the result first.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// Script input inside a message: quoted, with control characters and bytes
// that are not UTF-8 escaped and long text cut, so that no input can pass
// for a line of its own.
std::string Quote(std::string_view text) { return "\"" + LogQuote(text) + "\""; }

// JSON text for the script's output and messages. Stored strings, object
// names and typed text come from outside and need not be UTF-8; nlohmann
// throws on such a string unless told what to do, and a dump must never end
// the run (its store would not be saved), so every bad byte is printed as
// U+FFFD, keeping the output JSON.
std::string JsonText(const Json& j, int indent = -1) {
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

constexpr const char* kFloatRange = "past the range of a float (about -3.4e38 to 3.4e38)";
constexpr const char* kIntRange = "outside the range of an int (-2147483648 to 2147483647)";

// Why the game cannot hold `value` (its floats are 32-bit: a number past
// their range would turn into an infinity), as "is ...", or "" when it can.
std::string FloatProblem(double value) {
  if (std::isnan(value)) return "is not a number (NaN)";
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return std::string("is ") + kFloatRange;
  return "";
}

// A number written as text that the game cannot hold ("nan", "-inf",
// "1e500"), or "" when the text is no such number.
std::string TextNumberProblem(const std::string& text) {
  if (text.empty()) return "";
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return "";
  const std::string problem = FloatProblem(value);
  return problem.empty() ? "" : "the number " + LogQuote(text) + " " + problem;
}

// The same for every number inside a JSON value. `intField` when they are
// for an int (or enum) field, which holds int32 values and would wrap.
std::string JsonNumberProblem(const Json& j, bool intField) {
  if (j.is_array() || j.is_object()) {
    for (const Json& e : j)
      if (std::string p = JsonNumberProblem(e, intField); !p.empty()) return p;
    return "";
  }
  if (!j.is_number()) return "";
  const double value = j.get<double>();
  if (std::string p = FloatProblem(value); !p.empty()) return "the number " + j.dump() + " " + p;
  if (!intField) return "";
  bool outside = false;
  if (j.is_number_unsigned())
    outside = j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX);
  else if (j.is_number_integer())
    outside = j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX;
  else
    outside = std::floor(value) == value && (value < INT32_MIN || value > INT32_MAX);
  return outside ? "the number " + j.dump() + " is " + kIntRange : "";
}

// A value written in a script: JSON when it reads as JSON, else a plain
// string. JSON with a number past what a double holds ("1e500") is a plain
// string too, and `problem` says why it is no number.
Json ScriptValue(const std::string& text, std::string& problem) {
  try {
    return Json::parse(text);
  } catch (const Json::out_of_range&) {
    problem = Quote(text) + " holds a number " + kFloatRange;
  } catch (const Json::parse_error&) {
  }
  return Json(text);
}

// Fields of these kinds hold int32 values.
bool IsIntKind(const std::string& kind) {
  return kind == "int" || kind == "enum" || kind == "list<int>" || kind == "list<enum>";
}

// Fields of these kinds hold numbers (and lists of them): text such as "nan"
// given to one is refused as a number; to any other field it is text.
bool HoldsNumbers(std::string kind) {
  if (kind.starts_with("list<") && kind.ends_with(">")) kind = kind.substr(5, kind.size() - 6);
  return kind == "int" || kind == "float" || kind == "enum" || kind == "vector2" || kind == "vector3" ||
         kind == "color" || kind == "layermask" || kind == "layer distances";
}

// References to objects and components: a script has no way to name one
// (object paths are read from data files only), so it can only clear them.
bool IsObjectReferenceKind(const std::string& kind) {
  return kind == "object" || kind == "component" || kind == "list<object>" || kind == "list<component>";
}

bool OnlyNulls(const Json& j) {
  if (!j.is_array()) return j.is_null();
  for (const Json& e : j)
    if (!e.is_null()) return false;
  return true;
}

// Both accepted spellings store the value and return true; the result says whether the text was
// valid, not what it held.
bool ParseBool(const std::string& s, bool& out) {
  if (s == "true") return out = true, true;
  if (s == "false") return !(out = false);
  return false;
}

// Must be checked before a script's operator reaches Compare or CompareFloat, because both treat
// an operator they do not know as >=.
bool IsOp(const std::string& op) {
  return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// Both sides share one type T, so callers convert first. Strings are ordered character by
// character, not as numbers: "10" < "9" holds.
template <class T>
bool Compare(const T& a, const std::string& op, const T& b) {
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  return a >= b;
}

// Values within the tolerance count as equal for every operator, which keeps the six consistent:
// for 1 and 1.000005, == and <= hold while < and != do not.
bool CompareFloat(double a, const std::string& op, double b) {
  const bool equal = std::fabs(a - b) <= kFloatTolerance;
  if (op == "==") return equal;
  if (op == "!=") return !equal;
  if (op == "<") return a < b && !equal;
  if (op == "<=") return a < b || equal;
  if (op == ">") return a > b && !equal;
  return a > b || equal;
}

// Deep equality with the float tolerance for numbers.
bool JsonNear(const Json& a, const Json& b) {
  // Comes before the exact comparison at the end so that an integer and a float, such as 2 and
  // 2.000001, can match.
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= kFloatTolerance;
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!JsonNear(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object() && b.is_object()) {
    // With equal sizes, finding each key of `a` in `b` proves that the key sets are the same, so
    // `b` needs no second pass.
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !JsonNear(*it, b[it.key()])) return false;
    return true;
  }
  return a == b;
}

std::string Show(const Json& j) { return j.is_string() ? Quote(j.get<std::string>()) : JsonText(j); }

GameObject* FindAny(World& world, const std::string& path) {
  // Active objects first, the way the game finds them; then inactive ones too.
  if (GameObject* o = world.Find(path)) return o;
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  std::vector<GameObject*> stack = world.Roots();
  for (GameObject* root : world.Roots()) {
    if (root->name != first) continue;
    if (rest.empty()) return root;
    if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
  }
  if (slash != std::string::npos) return nullptr;
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->name == path) return o;
    for (int i = o->transform().childCount() - 1; i >= 0; --i)
      stack.push_back(&o->transform().GetChild(i).gameObject());
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> SplitScenarioLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string word;
    // A quote opens a quoted word only at the start of a word; in a"b it is an ordinary character.
    // A closing quote ends the word at once, so "a"b gives two words.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // The character after a backslash is taken as it stands, which is how \" avoids closing
        // the word.
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) throw std::invalid_argument("a quoted text is not closed");
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    // Pushed even when empty, so a script can pass "" as an argument.
    words.push_back(std::move(word));
  }
  return words;
}

// Holds references to all four arguments, so they must outlive the runner.
ScenarioRunner::ScenarioRunner(World& world, SettingsStore& store, std::ostream& out, std::ostream& err)
    : world_(world), store_(store), out_(out), err_(err) {
  // Pictures need the window's renderer; headless, the script says so rather
  // than calling the command unknown.
  extra_["screenshot"] = [](const std::vector<std::string>&) -> std::string {
    return "screenshot needs the window: run the script without --headless, on a display";
  };
}

// RunLine looks at these commands after its own, so a handler registered under a built-in name
// such as "wait" is not reached.
void ScenarioRunner::AddCommand(std::string name, Command command) { extra_[std::move(name)] = std::move(command); }

bool ScenarioRunner::StepFrame(const FrameInput& input) {
  if (!stopped_.empty()) return false;
  if (stepper_) {
    stepper_(input);
  } else {
    world_.SetFrameInput(input);
    world_.Step(kFrameSeconds);
  }
  if (frameHook_) stopped_ = frameHook_();
  return stopped_.empty();
}

int ScenarioRunner::RunFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    err_ << LogQuote(path) << ": cannot open the scenario file\n";
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return RunText(ss.str(), path);
}

int ScenarioRunner::RunText(const std::string& text, const std::string& label) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A comment is skipped before the line is split into words: it may hold
    // anything, an unclosed quote too.
    const size_t first = line.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos || line[first] == '#') continue;
    Words words;
    try {
      words = SplitScenarioLine(line);
    } catch (const std::invalid_argument& e) {
      err_ << LogQuote(label) << ": line " << number << ": " << e.what() << "\n";
      return 2;
    }
    std::optional<Failure> failure = RunLine(words);
    // A run that cannot go on ends here, whatever the command made of it.
    if (!stopped_.empty()) {
      err_ << "line " << number << ": " << LogQuote(stopped_, kWholeMessage) << "\n";
      return 2;
    }
    if (failure) {
      // Messages quote input through Quote(); the whole line is made safe as
      // well, for the texts of game code and of added commands.
      err_ << "line " << number << ": " << LogQuote(failure->message, kWholeMessage) << "\n";
      return failure->code;
    }
  }
  return 0;
}

ScenarioRunner::Failure ScenarioRunner::Usage(const std::string& form) { return Failure{2, "usage: " + form}; }

ScenarioRunner::Failure ScenarioRunner::Expected(std::string expected, std::string found) {
  return Failure{1, "expected " + std::move(expected) + ", found " + std::move(found)};
}

std::optional<ScenarioRunner::Failure> ScenarioRunner::ResolveField(const std::string& classField, FieldAt& at) {
  const size_t dot = classField.find('.');
  if (dot == std::string::npos) return Failure{2, Quote(classField) + " is not CLASS.FIELD"};
  const std::string cls = classField.substr(0, dot), name = classField.substr(dot + 1);
  const ComponentType* type = TypeRegistry::Get().Find(cls);
  if (!type) return Failure{2, "no component class is named " + Quote(cls)};
  at.field = type->FindField(name);
  if (!at.field) return Failure{2, cls + " has no field " + Quote(name)};
  at.instance = type->instance ? type->instance() : world_.FindObjectOfType(*type);
  if (!at.instance) return Failure{1, "expected an instance of " + cls + ", found none"};
  return std::nullopt;
}

const std::map<std::string, ScenarioRunner::Builtin, std::less<>>& ScenarioRunner::Builtins() {
  static const std::map<std::string, Builtin, std::less<>> table = {
      {"scene", &ScenarioRunner::Scene},
      {"frames", &ScenarioRunner::Frames},
      {"wait", &ScenarioRunner::Wait},
      {"tap", &ScenarioRunner::Tap},
      {"key", &ScenarioRunner::Key},
      {"type", &ScenarioRunner::Type},
      {"click", &ScenarioRunner::Click},
      {"call", &ScenarioRunner::Call},
      {"set", &ScenarioRunner::Set},
      {"save", &ScenarioRunner::Save},
      {"deleteall", &ScenarioRunner::DeleteAll},
      {"expect", &ScenarioRunner::Expect},
      {"dump", &ScenarioRunner::Dump},
  };
  return table;
}

std::optional<ScenarioRunner::Failure> ScenarioRunner::RunLine(const Words& w) {
  const std::string& cmd = w[0];
  // Whatever a command or the game under it throws ends the script as a
  // script error, here: an exception that left the runner would skip the
  // orderly exit, and with it the save of what the run wrote.
  try {
    if (auto it = Builtins().find(cmd); it != Builtins().end()) return (this->*(it->second))(w);
    if (auto it = extra_.find(cmd); it != extra_.end()) {
      std::string err = it->second(Words(w.begin() + 1, w.end()));
      if (!err.empty()) return Failure{err.starts_with("expected") ? 1 : 2, err};
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    return Failure{2, Quote(cmd) + " failed: " + e.what()};
  } catch (...) {
    return Failure{2, Quote(cmd) + " failed on an exception of an unknown kind"};
  }
  return Failure{2, "unknown command " + Quote(cmd)};
}

// `scene`
std::optional<ScenarioRunner::Failure> ScenarioRunner::Scene(const Words& w) {
  if (w.size() != 2) return Usage("scene NAME");
  if (!world_.LoadSceneNow(w[1])) return Failure{2, "scene " + Quote(w[1]) + " cannot be loaded (see the log)"};
  StepFrame();
  return std::nullopt;
}

// `frames`
std::optional<ScenarioRunner::Failure> ScenarioRunner::Frames(const Words& w) {
  int64_t n = 0;
  if (w.size() != 2 || !ParseInt(w[1], n) || n < 0) return Usage("frames N");
  for (int64_t i = 0; i < n; ++i)
    if (!StepFrame()) break;
  return std::nullopt;
}

// `wait`
constexpr double kMaxWaitSeconds = 1e6;

std::optional<ScenarioRunner::Failure> ScenarioRunner::Wait(const Words& w) {
  double seconds = 0;
  // A wait is game time to pass: at most kMaxWaitSeconds (longer would not
  // end, and its frame count would not fit the counter below).
  if (w.size() != 2 || !ParseDouble(w[1], seconds) || !(seconds >= 0) || seconds > kMaxWaitSeconds)
    return Usage("wait SECONDS (0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) + ")");
  const double start = world_.time();
  // Game time stands still at a time scale of 0; do not spin for ever.
  const int64_t limit = static_cast<int64_t>(seconds / kFrameSeconds) * 100 + 600;
  for (int64_t i = 0; world_.time() - start + 1e-9 < seconds; ++i) {
    if (i >= limit) return Failure{1, "game time to pass " + w[1] + " s, found it stuck (time scale 0?)"};
    if (!StepFrame()) break;
  }
  return std::nullopt;
}

// `tap`
std::optional<ScenarioRunner::Failure> ScenarioRunner::Tap(const Words& w) {
  if (w.size() != 1) return Usage("tap");
  FrameInput input;
  input.tap = true;
  StepFrame(input);
  return std::nullopt;
}

// `key`
std::optional<ScenarioRunner::Failure> ScenarioRunner::Key(const Words& w) {
  if (w.size() != 2) return Usage("key NAME");
  FrameInput input;
  input.keys.push_back(w[1]);
  // The editing keys type as they do in the window.
  if (w[1] == "Backspace") input.text += '\b';
  if (w[1] == "Return") input.text += '\n';
  StepFrame(input);
  return std::nullopt;
}

// `type`
std::optional<ScenarioRunner::Failure> ScenarioRunner::Type(const Words& w) {
  if (w.size() != 2) return Usage("type \"TEXT\"");
  FrameInput input;
  input.text = w[1];
  StepFrame(input);
  return std::nullopt;
}

// `click`
std::optional<ScenarioRunner::Failure> ScenarioRunner::Click(const Words& w) {
  if (w.size() != 2) return Usage("click PATH");
  GameObject* obj = FindAny(world_, w[1]);
  if (!obj) return Expected("a UI object at " + LogQuote(w[1]), "none");
  std::string why;
  if (!UiEvents::CanClick(*obj, why)) return Expected(LogQuote(w[1]) + " to be clickable", why);
  FrameInput input;
  input.clicks.push_back(PathOf(*obj));
  input.tap = true;  // a tap on a button is a tap too
  StepFrame(input);
  return std::nullopt;
}

// `call`
std::optional<ScenarioRunner::Failure> ScenarioRunner::Call(const Words& w) {
  if (w.size() < 2) return Usage("call CLASS.METHOD [ARG]");
  const size_t dot = w[1].find('.');
  if (dot == std::string::npos) return Failure{2, Quote(w[1]) + " is not CLASS.METHOD"};
  const std::string cls = w[1].substr(0, dot), name = w[1].substr(dot + 1);
  const ComponentType* type = TypeRegistry::Get().Find(cls);
  if (!type) return Failure{2, "no component class is named " + Quote(cls)};
  const MethodInfo* method = type->FindMethod(name);
  if (!method) return Failure{2, cls + " has no bound method " + Quote(name)};
  Component* instance = type->instance ? type->instance() : world_.FindObjectOfType(*type);
  if (!instance) return Expected("an instance of " + cls, "none");
  Json arg;
  const std::string raw = Join(w, 2);
  switch (method->arg) {
    case ArgKind::None:
      if (w.size() > 2) return Failure{2, cls + "." + name + " takes no argument"};
      break;
    case ArgKind::Int: {
      int64_t v;
      if (!ParseInt(raw, v)) return Failure{2, cls + "." + name + " takes an int, not " + Quote(raw)};
      arg = v;
      break;
    }
    case ArgKind::Float: {
      double v;
      if (std::string problem = TextNumberProblem(raw); !problem.empty())
        return Failure{2, cls + "." + name + " takes a float: " + problem};
      if (!ParseDouble(raw, v)) return Failure{2, cls + "." + name + " takes a float, not " + Quote(raw)};
      arg = v;
      break;
    }
    case ArgKind::Bool: {
      bool v;
      if (!ParseBool(raw, v)) return Failure{2, cls + "." + name + " takes true or false, not " + Quote(raw)};
      arg = v;
      break;
    }
    case ArgKind::String:
      arg = raw;
      break;
  }
  if (std::string err = method->call(*instance, arg); !err.empty()) return Failure{2, err};
  return std::nullopt;
}

// `set`
std::optional<ScenarioRunner::Failure> ScenarioRunner::Set(const Words& w) {
  if (w.size() >= 2 && w[1] == "pos") {
    double x, y, z;
    if (w.size() != 6 || !ParseDouble(w[3], x) || !ParseDouble(w[4], y) || !ParseDouble(w[5], z))
      return Usage("set pos KEY X Y Z");
    const double xyz[] = {x, y, z};
    for (int i = 0; i < 3; ++i)
      if (std::string problem = FloatProblem(xyz[i]); !problem.empty())
        return Failure{2, "set pos: the number " + LogQuote(w[3 + i]) + " " + problem};
    store_.SetPosition(w[2], Vector3(float(x), float(y), float(z)));
    return std::nullopt;
  }
  if (w.size() >= 2 && w[1] == "field") {
    if (w.size() < 4) return Usage("set field CLASS.FIELD VALUE");
    FieldAt at;
    if (auto f = ResolveField(w[2], at)) return f;
    const std::string raw = Join(w, 3);
    std::string problem;  // why a number in the value is not one the game holds
    Json value = ScriptValue(raw, problem);
    if (problem.empty()) problem = JsonNumberProblem(value, IsIntKind(at.field->kind));
    if (problem.empty() && value.is_string() && HoldsNumbers(at.field->kind)) problem = TextNumberProblem(raw);
    if (IsObjectReferenceKind(at.field->kind) && !OnlyNulls(value))
      return Failure{2, w[2] + " refers to " + (at.field->kind.starts_with("list") ? "objects" : "an object") +
                            ": a script can only clear it (null), not set it to " + Quote(raw)};
    if (!problem.empty()) {
      // Such text is still a fine value for a field that holds text.
      if (at.field->set(*at.instance, Json(raw), nullptr).empty()) return std::nullopt;
      return Failure{2, w[2] + " (" + at.field->kind + "): " + problem};
    }
    std::string err = at.field->set(*at.instance, value, nullptr);
    if (!err.empty() && !value.is_string()) err = at.field->set(*at.instance, Json(raw), nullptr).empty() ? "" : err;
    if (!err.empty()) return Failure{2, w[2] + ": " + err};
    return std::nullopt;
  }
  if (w.size() < 4) return Usage("set int|float|string KEY VALUE");
  const std::string& kind = w[1];
  const std::string raw = Join(w, 3);
  if (kind == "int") {
    int64_t v;
    if (!ParseInt(raw, v)) return Usage("set int KEY INT32");
    if (v < INT32_MIN || v > INT32_MAX) return Failure{2, "set int: " + raw + " is " + kIntRange};
    store_.SetInt(w[2], static_cast<int32_t>(v));
  } else if (kind == "float") {
    if (std::string problem = TextNumberProblem(raw); !problem.empty()) return Failure{2, "set float: " + problem};
    double v;
    if (!ParseDouble(raw, v)) return Usage("set float KEY NUMBER");
    store_.SetFloat(w[2], static_cast<float>(v));
  } else if (kind == "string") {
    store_.SetString(w[2], raw);
  } else {
    return Usage("set int|float|string KEY VALUE");
  }
  return std::nullopt;
}

// `save`
std::optional<ScenarioRunner::Failure> ScenarioRunner::Save(const Words&) {
  store_.Save();
  return std::nullopt;
}

// `deleteall`
std::optional<ScenarioRunner::Failure> ScenarioRunner::DeleteAll(const Words&) {
  store_.DeleteAll();
  return std::nullopt;
}

// `expect`
// `expect WHAT ...`: one function for each WHAT.
std::optional<ScenarioRunner::Failure> ScenarioRunner::Expect(const Words& w) {
  if (w.size() < 2) return Usage("expect WHAT ...");
  static const std::map<std::string, Builtin, std::less<>> kinds = {
      {"int", &ScenarioRunner::ExpectStored},    {"float", &ScenarioRunner::ExpectStored},
      {"string", &ScenarioRunner::ExpectStored}, {"pos", &ScenarioRunner::ExpectPos},
      {"has", &ScenarioRunner::ExpectHas},       {"field", &ScenarioRunner::ExpectField},
      {"text", &ScenarioRunner::ExpectText},     {"active", &ScenarioRunner::ExpectActive},
      {"sound", &ScenarioRunner::ExpectSound},   {"count", &ScenarioRunner::ExpectCount},
  };
  if (auto it = kinds.find(w[1]); it != kinds.end()) return (this->*(it->second))(w);
  return Failure{2, "unknown expectation " + Quote(w[1])};
}

// `expect int|float|string`
std::optional<ScenarioRunner::Failure> ScenarioRunner::ExpectStored(const Words& w) {
  const std::string& what = w[1];
  if (w.size() < 5 || !IsOp(w[3])) return Usage("expect " + what + " KEY OP VALUE");
  const std::string& key = w[2];
  const std::string& op = w[3];
  const std::string raw = Join(w, 4);
  const std::string expected = what + " " + LogQuote(key) + " " + op + " " + LogQuote(raw);
  if (what == "int") {
    int64_t v;
    if (!ParseInt(raw, v)) return Usage("expect int KEY OP INT");
    const int32_t found = store_.GetInt(key);
    if (!Compare<int64_t>(found, op, v)) return Expected(expected, std::to_string(found));
  } else if (what == "float") {
    double v;
    if (!ParseDouble(raw, v)) return Usage("expect float KEY OP NUMBER");
    const float found = store_.GetFloat(key);
    if (!CompareFloat(found, op, v)) return Expected(expected, Json(found).dump());
  } else {
    const std::string found = store_.GetString(key);
    if (!Compare(found, op, raw)) return Expected(expected, Quote(found));
  }
  return std::nullopt;
}

// `expect pos`
std::optional<ScenarioRunner::Failure> ScenarioRunner::ExpectPos(const Words& w) {
  double x, y, z;
  if (w.size() != 7 || w[3] != "==" || !ParseDouble(w[4], x) || !ParseDouble(w[5], y) || !ParseDouble(w[6], z))
    return Usage("expect pos KEY == X Y Z");
  const Vector3 p = store_.GetPosition(w[2]);
  if (!CompareFloat(p.x, "==", x) || !CompareFloat(p.y, "==", y) || !CompareFloat(p.z, "==", z))
    return Expected("pos " + LogQuote(w[2]) + " == " + Join(w, 4), JsonText(Json::array({p.x, p.y, p.z})));
  return std::nullopt;
}

// `expect has`
std::optional<ScenarioRunner::Failure> ScenarioRunner::ExpectHas(const Words& w) {
  bool v;
  if (w.size() != 4 || !ParseBool(w[3], v)) return Usage("expect has KEY true|false");
  const bool found = store_.HasKey(w[2]);
  if (found != v) return Expected("has " + LogQuote(w[2]) + " " + w[3], found ? "true" : "false");
  return std::nullopt;
}

// `expect field`
std::optional<ScenarioRunner::Failure> ScenarioRunner::ExpectField(const Words& w) {
  if (w.size() < 5 || !IsOp(w[3])) return Usage("expect field CLASS.FIELD OP VALUE");
  FieldAt at;
  if (auto f = ResolveField(w[2], at)) return f;
  const Json found = ReadableFieldValue(at.field->get(*at.instance));
  const std::string& op = w[3];
  const std::string raw = Join(w, 4);
  std::string ignored;  // a number past range compares as the text it is
  Json expected = ScriptValue(raw, ignored);
  bool ok;
  if (found.is_number() && expected.is_number()) {
    ok = CompareFloat(found.get<double>(), op, expected.get<double>());
  } else if (found.is_string()) {
    const std::string e = expected.is_string() ? expected.get<std::string>() : raw;
    ok = Compare(found.get<std::string>(), op, e);
  } else if (op == "==" || op == "!=") {
    ok = JsonNear(found, expected) == (op == "==");
  } else {
    return Failure{2, w[2] + " holds " + Show(found) + ", which has no order"};
  }
  if (!ok) return Expected("field " + w[2] + " " + op + " " + LogQuote(raw), Show(found));
  return std::nullopt;
}

// `expect text`
std::optional<ScenarioRunner::Failure> ScenarioRunner::ExpectText(const Words& w) {
  if (w.size() != 5 || w[3] != "==") return Usage("expect text PATH == \"TEXT\"");
  GameObject* obj = FindAny(world_, w[2]);
  if (!obj) return Expected("a text label at " + LogQuote(w[2]), "no object there");
  Component* label = obj->GetComponent("Text");
  const FieldInfo* field = label ? label->type().FindField("text") : nullptr;
  if (!field) return Expected("a text label at " + LogQuote(w[2]), "an object without a Text");
  const std::string found = field->get(*label).get<std::string>();
  if (found != w[4]) return Expected("text " + LogQuote(w[2]) + " == " + Quote(w[4]), Quote(found));
  return std::nullopt;
}

// `expect active`
std::optional<ScenarioRunner::Failure> ScenarioRunner::ExpectActive(const Words& w) {
  bool v;
  if (w.size() != 4 || !ParseBool(w[3], v)) return Usage("expect active PATH true|false");
  GameObject* obj = FindAny(world_, w[2]);
  if (!obj) return Expected("an object at " + LogQuote(w[2]), "none");
  const bool found = obj->activeInHierarchy();
  if (found != v) return Expected("active " + LogQuote(w[2]) + " " + w[3], found ? "true" : "false");
  return std::nullopt;
}

// `expect sound`
std::optional<ScenarioRunner::Failure> ScenarioRunner::ExpectSound(const Words& w) {
  // Whether CLIP was played (or played once) since the script began or the
  // last `expect sound`; each check starts a new window.
  bool v;
  if (w.size() != 4 || !ParseBool(w[3], v)) return Usage("expect sound CLIP true|false");
  auto* recorder = dynamic_cast<RecordingAudioBackend*>(&AudioBackend::Current());
  if (!recorder) return Failure{2, "expect sound needs the headless audio backend"};
  std::string heard;
  bool found = false;
  for (const AudioEvent& e : recorder->events()) {
    if (e.kind != AudioEvent::Kind::Play && e.kind != AudioEvent::Kind::PlayOneShot) continue;
    if (!heard.empty()) heard += ", ";
    heard += LogQuote(e.clip);
    found = found || e.clip == w[2];
  }
  recorder->Clear();
  if (found != v)
    return Expected("sound " + LogQuote(w[2]) + " " + w[3], heard.empty() ? "no sound" : "sounds: " + heard);
  return std::nullopt;
}

// `expect count`
std::optional<ScenarioRunner::Failure> ScenarioRunner::ExpectCount(const Words& w) {
  int64_t n;
  if (w.size() != 5 || !IsOp(w[3]) || !ParseInt(w[4], n)) return Usage("expect count TAG OP N");
  const auto found = static_cast<int64_t>(world_.FindGameObjectsWithTag(w[2]).size());
  if (!Compare(found, w[3], n))
    return Expected("count " + LogQuote(w[2]) + " " + w[3] + " " + w[4], std::to_string(found));
  return std::nullopt;
}

// `dump`
std::optional<ScenarioRunner::Failure> ScenarioRunner::Dump(const Words& w) {
  if (w.size() == 2 && w[1] == "store") {
    out_ << JsonText(store_.Dump(), 2) << "\n";
    return std::nullopt;
  }
  if (w.size() == 3 && w[1] == "field") {
    FieldAt at;
    if (auto f = ResolveField(w[2], at)) return f;
    out_ << JsonText(ReadableFieldValue(at.field->get(*at.instance)), 2) << "\n";
    return std::nullopt;
  }
  if (w.size() == 3 && w[1] == "object") {
    GameObject* obj = FindAny(world_, w[2]);
    if (!obj) return Expected("an object at " + LogQuote(w[2]), "none");
    out_ << JsonText(DumpObject(*obj), 2) << "\n";
    return std::nullopt;
  }
  return Usage("dump store | dump field CLASS.FIELD | dump object PATH");
}

}  // namespace tp
