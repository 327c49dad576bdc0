/*
 * Reads a sprite name from JSON, storing it only once it is known to stay in the sprite folder,
 * and registers the renderer's fields for reflection.
 */
#include <string_view>

#include "platform/Rendering.h"

namespace tp {

namespace {
// A sprite name stays inside the sprite folder: the front end turns it into a
// file path.
bool LeavesSpriteFolder(std::string_view name) {
  // front() needs a non-empty name, which Read checks first.
  if (name.front() == '/' || name.find('\\') != std::string_view::npos) return true;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
    // Only a whole part between slashes counts: "a/../b" is refused at its second part, wherever
    // the path would end up, while "a..b" is one part and passes.
    if (part == "..") return true;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return false;
}
}  // namespace

// An empty result means success; on an error out keeps its old name.
std::string FieldCodec<SpriteRef>::Read(const Json& j, SpriteRef& out, BuildContext*) {
  if (j.is_null()) {
    out.name.clear();
    return "";
  }
  if (!j.is_string()) return "expected a sprite name or null, found " + DescribeJson(j);
  std::string name = j.get<std::string>();
  if (!name.empty() && LeavesSpriteFolder(name)) return "the sprite name \"" + name + "\" leaves the sprite folder";
  out.name = std::move(name);
  return "";
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Field("sprite", &SpriteRenderer::sprite);
  t.Field("color", &SpriteRenderer::color);
  t.Field("flipX", &SpriteRenderer::flipX);
  t.Field("flipY", &SpriteRenderer::flipY);
  t.Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

}  // namespace tp
