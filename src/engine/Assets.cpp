#include "engine/Assets.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "engine/DataReader.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace tp {

namespace {
struct Store {
  std::filesystem::path builtin = TP_BUILTIN_ASSETS;
  std::optional<std::filesystem::path> override;
  // nullptr entries remember a failure so it is logged once.
  std::unordered_map<std::string, std::unique_ptr<ObjectDef>> templates;
  std::unordered_map<std::string, std::optional<std::string>> texts;
  std::unordered_map<std::string, std::unique_ptr<SceneDef>> scenes;
};

Store& S() {
  static Store store;
  return store;
}

bool SafeRelative(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  std::filesystem::path p{std::string(relative)};
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}
}  // namespace

namespace Assets {

void SetBuiltinRoot(std::filesystem::path root) { S().builtin = std::move(root); }
void SetOverrideRoot(std::optional<std::filesystem::path> root) { S().override = std::move(root); }
const std::filesystem::path& BuiltinRoot() { return S().builtin; }

std::optional<std::filesystem::path> Locate(std::string_view relative) {
  if (!SafeRelative(relative)) return std::nullopt;
  std::error_code ec;
  if (S().override) {
    auto candidate = *S().override / std::string(relative);
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  auto candidate = S().builtin / std::string(relative);
  if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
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
    Log().error("scene \"{}\": no such scene (looked for Scenes/{}.json)", key, key);
  } else if (auto text = ReadFile(*file)) {
    std::string error;
    if (auto scene = ReadScene(*text, file->string(), error)) {
      if (scene->name.empty()) scene->name = file->stem().string();
      result = std::make_unique<SceneDef>(std::move(*scene));
    } else {
      Log().error("{}", error);
    }
  } else {
    Log().error("scene \"{}\": cannot read {}", key, file->string());
  }
  return (scenes[key] = std::move(result)).get();
}

void ClearCaches() {
  S().templates.clear();
  S().texts.clear();
  S().scenes.clear();
}

}  // namespace Assets

const ObjectDef* Resources::LoadTemplate(std::string_view path) {
  auto& templates = S().templates;
  const std::string key(path);
  if (auto it = templates.find(key); it != templates.end()) return it->second.get();
  std::unique_ptr<ObjectDef> result;
  const auto file = Assets::Locate("Resources/" + key + ".json");
  if (!file) {
    Log().error("template \"{}\": no such resource", key);
  } else if (auto text = Assets::ReadFile(*file)) {
    std::string error;
    if (auto def = ReadTemplate(*text, file->string(), error))
      result = std::make_unique<ObjectDef>(std::move(*def));
    else
      Log().error("{}", error);
  }
  return (templates[key] = std::move(result)).get();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto& texts = S().texts;
  const std::string key(path);
  if (auto it = texts.find(key); it != texts.end()) return it->second;
  std::optional<std::string> result;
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

std::string FieldCodec<std::optional<TextAsset>>::Read(const Json& j, std::optional<TextAsset>& out, BuildContext*) {
  if (j.is_null()) {
    out.reset();
    return "";
  }
  if (!j.is_string()) return "expected a text resource path, found " + DescribeJson(j);
  out = Resources::LoadTextAsset(j.get<std::string>());
  if (!out) return "no text resource \"" + j.get<std::string>() + "\"";
  return "";
}

}  // namespace tp
