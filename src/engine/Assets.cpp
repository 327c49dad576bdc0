/*
 * Finds asset files under up to three root folders and caches the scenes, templates and texts read
 * from them. Roots, caches and the list of templates being read all live in the current
 * EngineContext. Loading a template is re-entrant: reading its file asks for the pieces inside it,
 * which comes back to the same function one level deeper. The Assets functions hand back a
 * template's failure as a reason, and the Resources functions on top add logging and the text
 * lookups.
 */
#include "engine/Assets.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/DataReader.h"
#include "engine/EngineContext.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace tp {

namespace {
AssetState& S() { return EngineContext::Current().assets; }

// A template on the "being read" list for as long as its file is read, however
// the read ends: a path left there by a read that threw would later be taken for
// a template used inside itself, and the list would grow until every template
// failed as nested too deep.
class ReadingGuard {
 public:
  ReadingGuard(std::vector<std::string>& list, std::string key) : list_(list) { list_.push_back(std::move(key)); }
  ~ReadingGuard() { list_.pop_back(); }
  ReadingGuard(const ReadingGuard&) = delete;
  ReadingGuard& operator=(const ReadingGuard&) = delete;

 private:
  std::vector<std::string>& list_;
};

// Looks only at the text of the path, not at the disk. A ".." is refused wherever it stands, so
// "a/../b" fails though it would stay inside, while a name such as "a..b" passes.
bool SafeRelative(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  std::filesystem::path p{std::string(relative)};
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}
}  // namespace

namespace Assets {

void SetBuiltinRoot(std::filesystem::path root) {
  // Compared before `root` is moved from below. Both sides are normalized as text, so "x/./y" and
  // "x/y" count as the same folder; links are not followed.
  const bool gameAssets = root.lexically_normal() == std::filesystem::path(TP_BUILTIN_ASSETS).lexically_normal();
  S().builtin = std::move(root);
  S().generated = gameAssets ? AssetState::DefaultGeneratedRoot() : std::nullopt;
}
void SetOverrideRoot(std::optional<std::filesystem::path> root) { S().override = std::move(root); }
void SetGeneratedRoot(std::optional<std::filesystem::path> root) { S().generated = std::move(root); }
const std::filesystem::path& BuiltinRoot() { return S().builtin; }
const std::optional<std::filesystem::path>& GeneratedRoot() { return S().generated; }

std::optional<std::filesystem::path> Locate(std::string_view relative) {
  if (!SafeRelative(relative)) return std::nullopt;
  // The error_code overload turns a candidate that cannot be examined into "not here" instead of
  // an exception, and the search goes on with the next root.
  std::error_code ec;
  if (S().override) {
    auto candidate = *S().override / std::string(relative);
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  auto candidate = S().builtin / std::string(relative);
  if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  if (S().generated) {
    candidate = *S().generated / std::string(relative);
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const SceneDef* LoadScene(std::string_view nameOrFile) {
  const std::string key(nameOrFile);
  auto& scenes = S().scenes;
  if (auto it = scenes.find(key); it != scenes.end()) return it->second.get();
  std::optional<std::filesystem::path> file;
  std::error_code ec;
  if (key.ends_with(".json") && std::filesystem::is_regular_file(key, ec))
    file = key;
  else
    file = Locate("Scenes/" + key + ".json");
  std::unique_ptr<SceneDef> result;
  if (!file) {
    Log().error("scene \"{}\": no such scene (looked for Scenes/{}.json)", LogQuote(key), LogQuote(key));
  } else if (auto text = ReadFile(*file)) {
    std::string error;
    if (auto scene = ReadScene(*text, file->string(), error)) {
      if (scene->name.empty()) scene->name = file->stem().string();
      result = std::make_unique<SceneDef>(std::move(*scene));
    } else {
      Log().error("{}", error);
    }
  } else {
    Log().error("scene \"{}\": cannot read {}", LogQuote(key), LogQuote(file->string()));
  }
  // A failure is stored as a null entry, so later calls return nullptr without reading or logging
  // again. Callers get a pointer to the SceneDef on the heap, which stays put when the map grows.
  return (scenes[key] = std::move(result)).get();
}

const ObjectDef* LoadTemplate(std::string_view path, std::string& reason) {
  AssetState& s = S();
  const std::string key(path);
  if (auto it = s.templates.find(key); it != s.templates.end()) {
    reason = it->second.error;
    return it->second.def.get();
  }
  if (std::find(s.reading.begin(), s.reading.end(), key) != s.reading.end()) {
    std::string chain;
    // With A using B and B using A, the list is A, B when A is asked for again, and the chain
    // reads "A -> B -> A". Starting at the first match leaves out the templates that merely led to
    // the cycle.
    for (auto it = std::find(s.reading.begin(), s.reading.end(), key); it != s.reading.end(); ++it)
      chain += LogQuote(*it) + " -> ";
    reason = "template \"" + LogQuote(key) + "\" is used inside itself: " + chain + LogQuote(key);
    return nullptr;
  }
  // A chain this long is already deeper than a valid piece can be (see
  // kMaxPieceDepth), so the outermost template fails anyway; stopping here keeps
  // a runaway chain from recursing on.
  if (s.reading.size() > static_cast<size_t>(kMaxPieceDepth)) {
    reason = "pieces nest more than " + std::to_string(kMaxPieceDepth) + " templates deep: ";
    for (const std::string& r : s.reading) reason += LogQuote(r) + " -> ";
    reason += LogQuote(key);
    s.depthCut = true;
    return nullptr;
  }
  AssetState::TemplateEntry entry;
  const auto file = Locate("Resources/" + key + ".json");
  if (!file) {
    entry.error =
        "no template \"" + LogQuote(key) + "\" in the resources (looked for Resources/" + LogQuote(key) + ".json)";
  } else if (auto text = ReadFile(*file)) {
    std::string error;
    std::optional<ObjectDef> def;
    {
      // The block ends the guard before the list is tested for empty further down; otherwise the
      // outermost load would still find itself on it and not reset depthCut.
      ReadingGuard reading(s.reading, key);
      def = ReadTemplate(*text, file->string(), error);
    }
    if (def)
      entry.def = std::make_unique<ObjectDef>(std::move(*def));
    else
      entry.error = "template \"" + LogQuote(key) + "\" does not read: " + error;
  } else {
    entry.error = "template \"" + LogQuote(key) + "\" does not read: cannot open " + LogQuote(file->string());
  }
  // A failure met after a depth cut may come only from how deep this load started, so it is not
  // cached and the same template can still load from a shallower start. The flag is read before
  // the outermost load resets it, so that load's own failure is not cached either.
  const bool remember = entry.def || !s.depthCut;
  if (s.reading.empty()) s.depthCut = false;
  reason = entry.error;
  if (!remember) return nullptr;
  // Nested loads may have grown the map meanwhile; insert only now.
  return (s.templates[key] = std::move(entry)).def.get();
}

void ClearCaches() { S().ClearCaches(); }

}  // namespace Assets

const ObjectDef* Resources::LoadTemplate(std::string_view path) {
  std::string reason;
  const ObjectDef* def = Assets::LoadTemplate(path, reason);
  if (!def && S().loggedTemplates.insert(std::string(path)).second) Log().error("{}", reason);
  return def;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto& texts = S().texts;
  const std::string key(path);
  if (auto it = texts.find(key); it != texts.end()) return it->second;
  std::optional<std::string> result;
  // The extension is the outer choice and the root the inner one: a .json in any root wins over a
  // .txt in the override folder.
  for (const char* ext : {".json", ".txt"}) {
    if (auto file = Assets::Locate("Resources/" + key + ext)) {
      result = Assets::ReadFile(*file);
      break;
    }
  }
  return texts[key] = result;
}

std::optional<TextAsset> Resources::LoadTextAsset(std::string_view path) {
  std::optional<std::string> text = LoadText(path);
  if (!text) return std::nullopt;
  return TextAsset{std::string(path), std::move(*text)};
}

// Returns an empty string on success, else the reason. Null is a valid value meaning no text; a
// path that finds nothing is an error and leaves `out` empty.
std::string FieldCodec<std::optional<TextAsset>>::Read(const Json& j, std::optional<TextAsset>& out, BuildContext*) {
  if (j.is_null()) {
    out.reset();
    return "";
  }
  if (!j.is_string()) return "expected a text resource path, found " + DescribeJson(j);
  out = Resources::LoadTextAsset(j.get<std::string>());
  if (!out) return "no text resource \"" + LogQuote(j.get<std::string>()) + "\"";
  return "";
}

}  // namespace tp
