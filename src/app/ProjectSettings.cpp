/*
 * Reads the project settings JSON and pushes it into the global layer table and the 2D physics
 * layer rules. Both sections are optional, and their entries take effect one by one as they are
 * read. A bad entry ends the load with a message giving its path in the document.
 */
#include "app/ProjectSettings.h"

#include "engine/Assets.h"
#include "platform/JsonText.h"
#include "platform/Layers.h"
#include "platform/Physics.h"

namespace tp {

std::string LoadProjectSettings() {
  const auto file = Assets::Locate("ProjectSettings.json");
  if (!file) return "no ProjectSettings.json in the asset folders";
  const auto text = Assets::ReadFile(*file);
  if (!text) return "cannot read " + file->string();
  std::string error;
  const auto doc = ParseJsonText(*text, file->string(), error);
  if (!doc) return error;
  const std::string where = file->string() + ": ";
  // A missing version reads as 0 and is refused.
  if (!doc->is_object() || doc->value("version", 0) != 1) return where + "/version: expected version 1";
  if (auto layers = doc->find("layers"); layers != doc->end()) {
    if (!layers->is_object()) return where + "/layers: expected an object of \"index\": \"name\"";
    for (auto it = layers->begin(); it != layers->end(); ++it) {
      // stoi throws on a key that does not start with a number; index then stays -1 and fails the
      // range check.
      int index = -1;
      try {
        index = std::stoi(it.key());
      } catch (...) {
      }
      if (index < 0 || index > 31 || !it->is_string())
        return where + "/layers/" + it.key() + ": expected a layer index 0..31 naming a string";
      Layers::SetName(index, it->get<std::string>());
    }
  }
  // Must follow the layers section, since the pairs name layers and are looked up in that table.
  if (auto pairs = doc->find("ignoreCollisions"); pairs != doc->end()) {
    if (!pairs->is_array()) return where + "/ignoreCollisions: expected an array of [layer, layer] pairs";
    for (size_t i = 0; i < pairs->size(); ++i) {
      const Json& p = (*pairs)[i];
      const std::string at = where + "/ignoreCollisions/" + std::to_string(i) + ": ";
      if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
        return at + "expected a pair of layer names";
      const int a = Layers::NameToLayer(p[0].get<std::string>()), b = Layers::NameToLayer(p[1].get<std::string>());
      if (a < 0 || b < 0) return at + "unknown layer name";
      Physics2D::IgnoreLayerCollision(a, b, true);
    }
  }
  return "";
}

}  // namespace tp
