/*
 * Turns the JSON text of scenes and templates into definition trees, and live objects back into
 * JSON for reading. Text passes a bracket depth scan, then the parser, then a Reader that walks
 * the document, checks its values and keeps the first error it meets. References are checked in a
 * second walk, once the whole tree exists, because a path may name an object that comes later. A
 * piece inside an object is fetched through Assets::LoadTemplate, which may come back here with a
 * Reader of its own. The dump functions at the end share nothing with the Reader.
 */
#include "engine/DataReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/Assets.h"
#include "platform/Component.h"
#include "platform/Layers.h"
#include "platform/Log.h"

namespace tp {

namespace {

// First error wins; reading stops there.
struct Reader {
  std::string file;
  std::string error;
  int pieceDepth = 0;  // deepest piece read so far, in templates

  // `reason` quotes what it takes from the file itself (LogQuote); the
  // pointer is made of the file's member names, so it is quoted here.
  bool Fail(const std::string& pointer, const std::string& reason) {
    if (error.empty()) error = file + ": " + (pointer.empty() ? "/" : LogQuote(pointer)) + ": " + reason;
    return false;
  }

  // A member name as a JSON pointer token ("a/b" -> "a~1b").
  static std::string Token(const std::string& key) {
    std::string out;
    // One pass over the characters, so the "~" of an escape just written is not escaped again:
    // "a~/b" gives "a~0~1b".
    for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
  }

  // Needs `j` to be an object. An unknown member is an error, so a misspelt name is reported
  // instead of quietly leaving a default in place.
  bool KnownMembers(const Json& j, const std::string& at, const std::set<std::string>& known) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!known.count(it.key()))
        return Fail(at + "/" + Token(it.key()), "unknown member \"" + LogQuote(it.key()) + "\"");
    return true;
  }

  // A number out of range is reported at its own element ("/position/1").
  bool ReadVec(const Json& j, const std::string& at, Vector3& out, double limit) {
    // Only numbers in an array of up to three are checked here. A wrong type or a longer array is
    // left to the codec, whose message is reported for the vector as a whole.
    if (j.is_array() && j.size() <= 3)
      for (size_t i = 0; i < j.size(); ++i)
        if (j[i].is_number())
          if (std::string err = CheckNumber(j[i], limit); !err.empty()) return Fail(at + "/" + std::to_string(i), err);
    std::string err = FieldCodec<Vector3>::Read(j, out, nullptr);
    return err.empty() || Fail(at, err);
  }

  // Checks one component and keeps, for each field given, the field and a copy of its JSON. The
  // values set on the scratch instance are thrown away with it; the kept JSON is what remains for
  // building the object.
  bool ReadComponent(const Json& j, const std::string& at, ComponentDef& out) {
    if (!j.is_object()) return Fail(at, "expected a component object, found " + DescribeJson(j));
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) return Fail(at, "a component needs a \"type\" string");
    const std::string typeName = typeIt->get<std::string>();
    const ComponentType* type = TypeRegistry::Get().Find(typeName);
    if (!type) return Fail(at + "/type", "no component kind is named \"" + LogQuote(typeName) + "\"");
    if (!type->create) return Fail(at + "/type", "\"" + typeName + "\" cannot be placed on an object");
    out.type = type;
    // A scratch instance checks the values without touching any world.
    std::unique_ptr<Component> scratch = type->create();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const std::string fieldAt = at + "/" + Token(key);
      if (key == "type") continue;
      // "type" and "enabled" are taken before the field lookup, so a component field of either
      // name could not be set from a file.
      if (key == "enabled") {
        if (!it->is_boolean()) return Fail(fieldAt, "expected true or false, found " + DescribeJson(*it));
        out.enabled = it->get<bool>();
        continue;
      }
      const FieldInfo* field = type->FindField(key);
      if (!field) return Fail(fieldAt, typeName + " has no field \"" + LogQuote(key) + "\"");
      // There are no objects to point at yet, so only the form of a reference is checked here;
      // CheckReferences follows the paths later.
      if (field->isReference) {
        if (std::string err = ReferenceShapeError(*it); !err.empty()) return Fail(fieldAt, err);
      } else if (std::string err = field->set(*scratch, *it, nullptr); !err.empty()) {
        return Fail(fieldAt, err);
      }
      out.fields.emplace_back(field, *it);
    }
    return true;
  }

  // A list element may also be a binding {"target": path or null, ...}; the
  // field's own reader checks its other members when the tree is built.
  static bool IsBinding(const Json& e) {
    // A "target" that is missing or of another type makes this false, so {"target": 5} is reported
    // as a bad element rather than followed.
    if (!e.is_object()) return false;
    auto target = e.find("target");
    return target != e.end() && (target->is_string() || target->is_null());
  }

  // Returns an empty string when the form is right. A binding counts only as a list element: the
  // same object as the whole value is refused by the last line.
  static std::string ReferenceShapeError(const Json& j) {
    if (j.is_null() || j.is_string()) return "";
    if (j.is_array()) {
      for (size_t i = 0; i < j.size(); ++i)
        if (!j[i].is_null() && !j[i].is_string() && !IsBinding(j[i]))
          return "element " + std::to_string(i) + ": expected an object path, null or {\"target\": path, ...}, found " +
                 DescribeJson(j[i]);
      return "";
    }
    return "expected an object path or null, found " + DescribeJson(j);
  }

  // Name, active flag and pose: read alike for every object, and the only
  // members a piece may set over its template's root.
  bool ReadPose(const Json& j, const std::string& at, ObjectDef& out) {
    if (auto name = j.find("name"); name != j.end()) {
      if (!name->is_string()) return Fail(at + "/name", "expected a string, found " + DescribeJson(*name));
      out.name = name->get<std::string>();
    }
    if (auto active = j.find("active"); active != j.end()) {
      if (!active->is_boolean()) return Fail(at + "/active", "expected true or false, found " + DescribeJson(*active));
      out.active = active->get<bool>();
    }
    if (auto p = j.find("position"); p != j.end() && !ReadVec(*p, at + "/position", out.position, kMaxCoordinate))
      return false;
    if (auto s = j.find("scale"); s != j.end()) {
      if (!ReadVec(*s, at + "/scale", out.scale, kMaxScale)) return false;
      if (s->size() == 2) out.scale.z = 1;  // a 2D scale leaves depth alone
    }
    if (auto r = j.find("rotation"); r != j.end()) {
      if (!r->is_number()) return Fail(at + "/rotation", "expected degrees as a number, found " + DescribeJson(*r));
      if (std::string err = CheckNumber(*r, kMaxRotationDegrees); !err.empty()) return Fail(at + "/rotation", err);
      out.rotation = r->get<float>();
    }
    return true;
  }

  // Where a definition holds a reference by path, as "Kind.field on \"path\"";
  // empty when it holds none. Null references are fine: they point nowhere.
  static std::string FirstPathReference(const ObjectDef& def, const std::string& path) {
    for (const ComponentDef& c : def.components)
      for (const auto& [field, value] : c.fields) {
        if (!field->isReference) continue;
        bool hasPath = value.is_string();
        // IsBinding is asked first because reading a missing member of a const Json is undefined
        // in the library.
        if (value.is_array())
          for (const Json& e : value) hasPath = hasPath || e.is_string() || (IsBinding(e) && e["target"].is_string());
        if (hasPath) return c.type->name + "." + field->name + " on \"" + LogQuote(path) + "\"";
      }
    for (const ObjectDef& child : def.children)
      if (std::string where = FirstPathReference(child, path + "/" + child.name); !where.empty()) return where;
    return "";
  }

  // {"template": path, ...}: a copy of that template's object with the pose
  // members given here set over its root's.
  bool ReadPiece(const Json& j, const std::string& at, ObjectDef& out, int depth, double parentScale) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      static const std::set<std::string> kPieceMembers = {"template", "name",  "position",
                                                          "rotation", "scale", "active"};
      if (!kPieceMembers.count(it.key()))
        return Fail(at + "/" + Token(it.key()),
                    "a piece takes only \"name\", \"position\", \"rotation\", \"scale\" and \"active\" beside "
                    "\"template\", not \"" +
                        LogQuote(it.key()) + "\"");
    }
    const Json& t = j["template"];
    if (!t.is_string() || t.get<std::string>().empty())
      return Fail(at + "/template", "expected a template path, found " + DescribeJson(t));
    const std::string path = t.get<std::string>();
    ObjectDef pose;  // checked before the template is looked up, so a typo is reported as such
    if (!ReadPose(j, at, pose)) return false;
    std::string reason;
    // When the template is not cached, this reads its file with a new Reader while this one waits.
    // The pointer belongs to the cache, so the object is copied below and not changed in place.
    const ObjectDef* original = Assets::LoadTemplate(path, reason);
    if (!original) return Fail(at + "/template", reason);
    const std::string quoted = LogQuote(path);
    // A template without pieces has pieceDepth 0 and gives 1 here; one that holds such a template
    // gives 2.
    const int templates = original->pieceDepth + 1;
    if (templates > kMaxPieceDepth)
      return Fail(at + "/template", "template \"" + quoted + "\" would nest pieces " + std::to_string(templates) +
                                        " templates deep here; at most " + std::to_string(kMaxPieceDepth) +
                                        " are allowed");
    // The template's root takes the place of this object, hence the minus 1: at depth 3 a template
    // of height 2 reaches 3 - 1 + 2 = 4.
    if (const int reach = depth - 1 + Height(*original); reach > kMaxObjectDepth)
      return Fail(at + "/template", "template \"" + quoted + "\" would nest objects " + std::to_string(reach) +
                                        " deep here; at most " + std::to_string(kMaxObjectDepth) + " are allowed");
    // The template was read as if nothing stood above it, so its scales are checked again under
    // this parent. With 2 above, a root scale of [3, 1] and 4 below, the product is 2 * 3 * 4 =
    // 24.
    const Vector3 rootScale = j.contains("scale") ? pose.scale : original->scale;
    // Reported at the piece's own scale when it gives one, else at the template it takes it from.
    if (!ScaleFits(at + (j.contains("scale") ? "/scale" : "/template"),
                   parentScale * Largest(rootScale) * ScaleBelow(*original)))
      return false;
    if (std::string where = FirstPathReference(*original, original->name); !where.empty())
      return Fail(at + "/template", "template \"" + quoted + "\" cannot be a piece: " + where +
                                        " refers to an object by path, and its paths would not survive the move");
    // A full copy, so the changes below leave the cached template as it was. Only a template's top
    // definition carries pieceDepth, set by ReadTemplate; the Reader keeps the running maximum,
    // and the copy goes back to 0.
    out = *original;
    out.pieceDepth = 0;
    // Tested against the JSON, not against `pose`, whose untouched members hold defaults that
    // would wipe out the template's own values. A given member replaces the root's value; a scale
    // is not multiplied with it.
    if (j.contains("name")) out.name = pose.name;
    if (j.contains("active")) out.active = pose.active;
    if (j.contains("position")) out.position = pose.position;
    if (j.contains("rotation")) out.rotation = pose.rotation;
    if (j.contains("scale")) out.scale = pose.scale;
    pieceDepth = std::max(pieceDepth, templates);
    return true;
  }

  // Depth is left out and the sign does not count: (-3, 2, 9) gives 3.
  static double Largest(const Vector3& scale) { return std::max(std::fabs(scale.x), std::fabs(scale.y)); }

  // The largest product of scales from `def`'s children down (1 without any).
  static double ScaleBelow(const ObjectDef& def) {
    // `def`'s own scale is not included. Starting from 1 covers the path that ends at `def`
    // itself: a lone child of scale 0.5 gives 1, but 0.5 with a child of 4 below it gives 2.
    double most = 1;
    for (const ObjectDef& child : def.children) most = std::max(most, Largest(child.scale) * ScaleBelow(child));
    return most;
  }

  // Scales multiply down a tree: a body's size, mass and inertia grow with
  // their product, and Box2D asserts once those overflow a float.
  bool ScaleFits(const std::string& pointer, double product) {
    if (product <= kMaxScale) return true;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", product);
    return Fail(pointer, std::string("the scales down to here multiply to ") + shown + "; at most " +
                             std::to_string(static_cast<int>(kMaxScale)) + " is allowed");
  }

  // Objects on the longest path from `def` down, `def` included. Definitions
  // are read within kMaxObjectDepth, so this recursion is bounded too.
  static int Height(const ObjectDef& def) {
    int below = 0;
    for (const ObjectDef& child : def.children) below = std::max(below, Height(child));
    return below + 1;
  }

  // `depth` counts objects from the file's top: 1 for a root.
  // `parentScale`: the product of the scales above (see ScaleFits).
  bool ReadObject(const Json& j, const std::string& at, ObjectDef& out, int depth, double parentScale) {
    if (!j.is_object()) return Fail(at, "expected an object, found " + DescribeJson(j));
    // Tested before the children are read, so this limit also bounds the recursion of ReadObject
    // and of the walks over the finished tree.
    if (depth > kMaxObjectDepth)
      return Fail(at, "objects nest more than " + std::to_string(kMaxObjectDepth) + " deep here");
    if (j.contains("template")) return ReadPiece(j, at, out, depth, parentScale);
    static const std::set<std::string> kKnown = {"name",     "tag",   "layer",      "active",  "position",
                                                 "rotation", "scale", "components", "children"};
    if (!KnownMembers(j, at, kKnown)) return false;
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) return Fail(at + "/name", "an object needs a \"name\" string");
    out.name = name->get<std::string>();
    if (auto tag = j.find("tag"); tag != j.end()) {
      if (!tag->is_string()) return Fail(at + "/tag", "expected a string, found " + DescribeJson(*tag));
      out.tag = tag->get<std::string>();
    }
    if (auto layer = j.find("layer"); layer != j.end()) {
      // A name that is not known comes back negative. A number is compared as 64 bits before it is
      // narrowed: 4294967296 cast to int first would become 0 and pass.
      if (layer->is_string()) {
        out.layer = Layers::NameToLayer(layer->get<std::string>());
        if (out.layer < 0)
          return Fail(at + "/layer", "no layer is named \"" + LogQuote(layer->get<std::string>()) + "\"");
      } else if (layer->is_number_integer() && layer->get<int64_t>() >= 0 && layer->get<int64_t>() < 32) {
        out.layer = static_cast<int>(layer->get<int64_t>());
      } else {
        return Fail(at + "/layer", "expected a layer name or 0..31, found " + DescribeJson(*layer));
      }
    }
    if (!ReadPose(j, at, out)) return false;
    // The product so far, handed to each child as its parentScale. It is checked at every level,
    // so the error points at the first object on the way down that goes over.
    const double scale = parentScale * Largest(out.scale);
    if (!ScaleFits(at + "/scale", scale)) return false;
    if (auto comps = j.find("components"); comps != j.end()) {
      if (!comps->is_array()) return Fail(at + "/components", "expected an array, found " + DescribeJson(*comps));
      // Sized once before reading, so the references to elements handed down stay valid. On a
      // failure the rest stay blank, which does not matter because ReadTemplate and ReadScene then
      // return no definition.
      out.components.resize(comps->size());
      for (size_t i = 0; i < comps->size(); ++i)
        if (!ReadComponent((*comps)[i], at + "/components/" + std::to_string(i), out.components[i])) return false;
    }
    if (auto kids = j.find("children"); kids != j.end()) {
      if (!kids->is_array()) return Fail(at + "/children", "expected an array, found " + DescribeJson(*kids));
      out.children.resize(kids->size());
      for (size_t i = 0; i < kids->size(); ++i)
        if (!ReadObject((*kids)[i], at + "/children/" + std::to_string(i), out.children[i], depth + 1, scale))
          return false;
    }
    return true;
  }

  // ---- reference paths must name objects of the same file ----

  static const ObjectDef* FindDef(const std::vector<const ObjectDef*>& tops, std::string_view path) {
    // The first part of a path names a root, the rest children step by step. Roots of the same
    // name are tried in turn, but among children only the first of a name is followed: with one
    // root A and two children B under it, "A/B/C" fails if just the second B has a C.
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const ObjectDef* top : tops) {
      if (top->name != first) continue;
      const ObjectDef* cur = top;
      std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
      while (cur && !rest.empty()) {
        const size_t s = rest.find('/');
        const std::string_view part = rest.substr(0, s);
        const ObjectDef* next = nullptr;
        for (const ObjectDef& c : cur->children)
          if (c.name == part) {
            next = &c;
            break;
          }
        cur = next;
        rest = s == std::string_view::npos ? std::string_view() : rest.substr(s + 1);
      }
      if (cur) return cur;
    }
    return nullptr;
  }

  // Runs after the whole file is read, with `tops` holding its roots. Objects that came in with a
  // piece hold no paths, as ReadPiece refuses such templates, so the pointer in an error names a
  // place in this file.
  bool CheckReferences(const std::vector<const ObjectDef*>& tops, const ObjectDef& def, const std::string& at) {
    for (size_t i = 0; i < def.components.size(); ++i)
      for (const auto& entry : def.components[i].fields) {
        // Named apart rather than bound: the lambda below captures them.
        const auto& field = entry.first;
        const auto& value = entry.second;
        if (!field->isReference) continue;
        const std::string fieldAt = at + "/components/" + std::to_string(i) + "/" + field->name;
        auto check = [&](const Json& element) {
          const Json& v = IsBinding(element) ? element["target"] : element;
          if (!v.is_string()) return true;
          const ObjectDef* target = FindDef(tops, v.get<std::string>());
          if (!target)
            return Fail(fieldAt, "no object at the path \"" + LogQuote(v.get<std::string>()) + "\" in this file");
          if (field->referenceKind && !Carries(*target, *field->referenceKind()))
            return Fail(fieldAt, "the object at \"" + LogQuote(v.get<std::string>()) + "\" has no " +
                                     field->referenceKind()->name);
          return true;
        };
        if (value.is_array()) {
          for (const Json& v : value)
            if (!check(v)) return false;
        } else if (!check(value)) {
          return false;
        }
      }
    for (size_t i = 0; i < def.children.size(); ++i)
      if (!CheckReferences(tops, def.children[i], at + "/children/" + std::to_string(i))) return false;
    return true;
  }

  // Whether an object of the file will carry a component of `kind` (or derived).
  static bool Carries(const ObjectDef& def, const ComponentType& kind) {
    for (const ComponentDef& cd : def.components) {
      // The same type is settled without making anything. A derived kind is found by asking an
      // instance, made only for the question; `create` is set for each component here, as
      // ReadComponent refuses kinds without it.
      if (cd.type == &kind) return true;
      std::unique_ptr<Component> probe = cd.type->create();
      if (kind.isInstance && kind.isInstance(probe.get())) return true;
    }
    return false;
  }

  // Has to run before KnownMembers, which takes an object for granted. The version must be exactly
  // kDataVersion and written as an integer: a value such as 1.0 is refused.
  bool CheckVersion(const Json& doc) {
    if (!doc.is_object()) return Fail("", "expected a JSON object at the top, found " + DescribeJson(doc));
    auto v = doc.find("version");
    if (v == doc.end()) return Fail("/version", "missing \"version\"");
    if (!v->is_number_integer() || v->get<int64_t>() != kDataVersion)
      return Fail("/version", "version " + LogQuote(v->dump(), 40) + " is not supported (this build reads version " +
                                  std::to_string(kDataVersion) + ")");
    return true;
  }
};

std::pair<int, int> LineColumn(std::string_view text, size_t byte) {
  int line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// A reader that throws is a fault of ours, not of the file; the file still
// gives its one line and the game goes on.
std::string UnexpectedFault(const std::exception& e) { return "cannot be read: " + LogQuote(e.what()); }

// The byte at which brackets first nest deeper than kMaxJsonDepth, or npos.
// Counted before parsing: the parser itself copes, but the readers, copies and
// dumps of the document recurse once per level.
size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  // A backslash skips the next character, so an escaped quote does not end a string. Brackets that
  // do not match are left to the parser; surplus closing ones only take the depth below 0.
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// Builds nothing: used only to find where and why text that did not parse
// went wrong, with the position for every kind of failure (the parser's own
// exceptions carry none for a number out of range).
struct ErrorFinder : nlohmann::json_sax<Json> {
  size_t byte = 0;
  std::string token;
  std::string what;
  int id = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  // The handlers above return true to read on; false here stops at the first fault. If the parser
  // does not call this, `what` stays empty, which ShortReason takes as the sign of a document too
  // large to hold.
  bool parse_error(std::size_t position, const std::string& lastToken, const Json::exception& e) override {
    byte = position;
    token = lastToken;
    what = e.what();
    id = e.id;
    return false;
  }
};

// The library's reason without its prefix and without the text it last read,
// which may be a whole file's worth of string.
std::string ShortReason(const ErrorFinder& f) {
  if (f.what.empty()) return "the document is too large";  // the parser saw no fault: the tree could not be held
  // 406 is the library's id for a number too large to hold; the token is then the number as
  // written.
  if (f.id == 406) return "the number " + LogQuote(f.token, 40) + " is out of range";
  std::string reason = f.what;
  if (size_t p = reason.find(": syntax error"); p != std::string::npos)
    reason = reason.substr(p + 2);
  else if (size_t q = reason.find("] "); q != std::string::npos)
    reason = reason.substr(q + 2);
  const std::string lastRead = "; last read: '" + f.token + "'";
  if (size_t at = reason.find(lastRead); at != std::string::npos) reason.erase(at, lastRead.size());
  return LogQuote(reason);
}

}  // namespace

std::optional<Json> ParseJsonText(std::string_view text, std::string_view fileLabel, std::string& error) {
  const std::string label = LogQuote(fileLabel);
  if (const size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
    auto [line, column] = LineColumn(text, deep);
    error = label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": brackets nest more than " +
            std::to_string(kMaxJsonDepth) + " deep";
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception&) {
    // Failing text is parsed a second time, so good text pays nothing for the error report.
    ErrorFinder finder;
    Json::sax_parse(text.begin(), text.end(), &finder);
    // Point at the last byte read (the library counts from 1).
    auto [line, column] = LineColumn(text, finder.byte > 0 ? finder.byte - 1 : 0);
    error = label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": not JSON: " + ShortReason(finder);
    return std::nullopt;
  }
}

std::optional<ObjectDef> ReadTemplate(std::string_view text, std::string_view fileLabel, std::string& error) {
  std::optional<Json> doc = ParseJsonText(text, fileLabel, error);
  if (!doc) return std::nullopt;
  Reader r{LogQuote(fileLabel), {}};
  ObjectDef def;
  try {
    // The version comes first, so a file of another version is reported as that and not by the
    // first member this build does not know.
    if (r.CheckVersion(*doc) && r.KnownMembers(*doc, "", {"version", "object"})) {
      auto obj = doc->find("object");
      if (obj == doc->end()) {
        r.Fail("/object", "a template needs an \"object\"");
      } else if (r.ReadObject(*obj, "/object", def, 1, 1)) {
        // The result is not needed: a failure is held in r.error, which is tested below for every
        // way out of this block. The template's root is the one allowed start of its paths.
        r.CheckReferences({&def}, def, "/object");
        def.pieceDepth = r.pieceDepth;
      }
    }
  } catch (const std::exception& e) {
    r.Fail("", UnexpectedFault(e));
  }
  if (!r.error.empty()) {
    error = r.error;
    return std::nullopt;
  }
  return def;
}

namespace {

void ReadSceneBody(Reader& r, const Json& doc, SceneDef& scene) {
  if (!r.CheckVersion(doc) || !r.KnownMembers(doc, "", {"version", "name", "objects"})) return;
  auto n = doc.find("name");
  // A scene without a name passes; LoadScene then gives it the file's stem.
  if (n != doc.end() && n->is_string()) scene.name = n->get<std::string>();
  auto objs = doc.find("objects");
  if (n != doc.end() && !n->is_string()) {
    r.Fail("/name", "expected a string, found " + DescribeJson(*n));
  } else if (objs == doc.end() || !objs->is_array()) {
    r.Fail("/objects", "a scene needs an \"objects\" array");
  } else {
    scene.objects.resize(objs->size());
    bool ok = true;
    for (size_t i = 0; ok && i < objs->size(); ++i)
      ok = r.ReadObject((*objs)[i], "/objects/" + std::to_string(i), scene.objects[i], 1, 1);
    if (ok) {
      // Collected only now: all roots are read and the array no longer changes size, so the
      // pointers hold and a root may refer to one that comes after it.
      std::vector<const ObjectDef*> tops;
      for (const ObjectDef& o : scene.objects) tops.push_back(&o);
      for (size_t i = 0; ok && i < scene.objects.size(); ++i)
        ok = r.CheckReferences(tops, scene.objects[i], "/objects/" + std::to_string(i));
    }
  }
}

}  // namespace

std::optional<SceneDef> ReadScene(std::string_view text, std::string_view fileLabel, std::string& error) {
  std::optional<Json> doc = ParseJsonText(text, fileLabel, error);
  if (!doc) return std::nullopt;
  Reader r{LogQuote(fileLabel), {}};
  SceneDef scene;
  try {
    ReadSceneBody(r, *doc, scene);
  } catch (const std::exception& e) {
    r.Fail("", UnexpectedFault(e));
  }
  if (!r.error.empty()) {
    error = r.error;
    return std::nullopt;
  }
  return scene;
}

std::string PathOf(const GameObject& object) {
  std::string path = object.name;
  // Built from the object up: C under B under A gives "A/B/C", the same form that FindDef takes
  // apart.
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

Json ReadableFieldValue(const Json& value) {
  // A "$ref" must hold three numbers, which make up a slot id. An object that does not resolve
  // gives null, so dumping a field with a stale reference does not fail.
  if (value.is_object() && value.contains("$ref")) {
    const Json& r = value["$ref"];
    SlotId id{r[0].get<uint32_t>(), r[1].get<uint32_t>(), r[2].get<uint32_t>()};
    const GameObject* o = detail::ResolveObject(id);
    return o ? Json(PathOf(*o)) : Json();
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& v : value) out.push_back(ReadableFieldValue(v));
    return out;
  }
  if (value.is_object()) {  // e.g. a binding, whose "target" is a reference
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = ReadableFieldValue(it.value());
    return out;
  }
  return value;
}

// Recurses once per level of the live tree. The result is for reading, not for loading: it has
// "localPosition", which ReadObject refuses as an unknown member. "position" comes from
// t.position(), while "scale" is the local one.
Json DumpObject(const GameObject& object) {
  const Transform& t = object.transform();
  Json j{{"name", object.name},
         {"tag", object.tag},
         {"layer", Layers::LayerToName(object.layer()).empty() ? Json(object.layer())
                                                               : Json(Layers::LayerToName(object.layer()))},
         {"active", object.activeSelf()},
         {"position", FieldCodec<Vector3>::Write(t.position())},
         {"localPosition", FieldCodec<Vector3>::Write(t.localPosition())},
         {"rotation", t.eulerZ()},
         {"scale", FieldCodec<Vector3>::Write(t.localScale())}};
  Json comps = Json::array();
  for (const auto& c : object.components()) {
    Json cj{{"type", c->type().name}, {"enabled", c->enabled()}};
    for (const FieldInfo& f : c->type().fields) cj[f.name] = ReadableFieldValue(f.get(*c));
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  Json kids = Json::array();
  for (int i = 0; i < t.childCount(); ++i) kids.push_back(DumpObject(t.GetChild(i).gameObject()));
  j["children"] = std::move(kids);
  return j;
}

}  // namespace tp
