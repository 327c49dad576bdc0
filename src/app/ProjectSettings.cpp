/*
 * Reads the project settings in two phases: the JSON is parsed and checked into local tables
 * first, and Layers and Physics2D are touched only at the end. A problem with the document as a
 * whole returns before that second phase, while a bad entry is noted in Problems and skipped. The
 * layer names are read ahead of the collision pairs because a pair refers to its layers by name,
 * and those names may come from the same file.
 */
#include "app/ProjectSettings.h"

#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "engine/Assets.h"
#include "platform/JsonText.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace tp {

namespace {

// What the file says, read in full before any of it is applied. An entry that
// does not read is left out (its default stays) and only the first problem is
// reported, so one typo costs one line and one setting, not the whole file.
struct Problems {
  std::string first;
  int count = 0;
  void Add(std::string where, std::string why) {
    // Every call counts, but only the first one's text is kept.
    if (count++ == 0) first = std::move(where) + ": " + std::move(why);
  }
  std::string Line(const std::string& file) const {
    if (count == 0) return "";
    std::string line = file + ": " + first;
    // Three problems give the first one's text followed by "(and 2 more; ...)".
    if (count > 1) line += " (and " + std::to_string(count - 1) + " more; those settings keep their defaults)";
    return line;
  }
};

// A layer index as the file writes it: the key "0".."31", digits only.
std::optional<int> LayerIndex(const std::string& key) {
  int index = -1;
  const char* end = key.data() + key.size();
  auto [stop, ec] = std::from_chars(key.data(), end, index);
  // The stop test refuses "3x", where from_chars is content with the leading 3, and the range test
  // refuses "-1". "07" reads as 7, so it fills the same slot as "7".
  if (key.empty() || ec != std::errc() || stop != end || index < 0 || index > 31) return std::nullopt;
  return index;
}

}  // namespace

std::string LoadProjectSettings() {
  const auto file = Assets::Locate("ProjectSettings.json");
  if (!file) return "no ProjectSettings.json in the asset folders";
  const std::string label = LogQuote(file->string());
  const auto text = Assets::ReadFile(*file);
  if (!text) return "cannot read " + label;
  std::string error;
  const auto doc = ParseJsonText(*text, file->string(), error);
  if (!doc) return error;
  if (!doc->is_object()) return label + ": /: expected a JSON object, found " + DescribeJson(*doc);
  const auto version = doc->find("version");
  if (version == doc->end() || !version->is_number_integer() || version->get<int64_t>() != 1)
    return label + ": /version: expected version 1, found " +
           (version == doc->end() ? std::string("none") : DescribeJson(*version));

  Problems problems;
  // An empty optional means the file does not mention that layer, and the slot is then left alone
  // when the names are applied.
  std::array<std::optional<std::string>, 32> names;
  if (auto layers = doc->find("layers"); layers != doc->end()) {
    if (!layers->is_object()) {
      problems.Add("/layers", "expected an object of \"index\": \"name\", found " + DescribeJson(*layers));
    } else {
      for (auto it = layers->begin(); it != layers->end(); ++it) {
        const std::string at = "/layers/" + LogQuote(it.key(), 40);
        const std::optional<int> index = LayerIndex(it.key());
        if (!index)
          problems.Add(at, "expected a layer index 0..31 as the key");
        else if (!it->is_string())
          problems.Add(at, "expected a layer name, found " + DescribeJson(*it));
        else
          names[*index] = it->get<std::string>();
      }
    }
  }
  // Names resolve against the table as it will be once the file's names are in.
  auto layerNamed = [&names](const std::string& name) {
    // If the file gives one name to two layers, the lower index wins.
    for (int i = 0; i < 32; ++i)
      if (names[i] && *names[i] == name) return i;
    const int existing = Layers::NameToLayer(name);
    // A name already in the table counts only if the file leaves its slot alone. If slot 8 is
    // "Water" now and the file calls it "Lava", "Water" no longer resolves.
    return existing >= 0 && !names[existing] ? existing : -1;
  };
  std::vector<std::pair<int, int>> ignored;
  if (auto pairs = doc->find("ignoreCollisions"); pairs != doc->end()) {
    if (!pairs->is_array()) {
      problems.Add("/ignoreCollisions", "expected an array of [layer, layer] pairs, found " + DescribeJson(*pairs));
    } else {
      for (size_t i = 0; i < pairs->size(); ++i) {
        const Json& p = (*pairs)[i];
        const std::string at = "/ignoreCollisions/" + std::to_string(i);
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
          problems.Add(at, "expected a pair of layer names, found " + DescribeJson(p));
          continue;
        }
        const int a = layerNamed(p[0].get<std::string>()), b = layerNamed(p[1].get<std::string>());
        if (a < 0 || b < 0) {
          // When both names are unknown, only the first is reported.
          problems.Add(at + (a < 0 ? "/0" : "/1"),
                       "no layer is named \"" + LogQuote(p[a < 0 ? 0 : 1].get<std::string>()) + "\"");
          continue;
        }
        ignored.emplace_back(a, b);
      }
    }
  }

  for (int i = 0; i < 32; ++i)
    if (names[i]) Layers::SetName(i, *names[i]);
  for (auto [a, b] : ignored) Physics2D::IgnoreLayerCollision(a, b, true);
  // A non-empty line here does not mean failure: the entries that did read have been applied by
  // now.
  return problems.Line(label);
}

}  // namespace tp
