// The sprite model: which sprite an object shows, tinted how, flipped how and
// drawn in which order. Nothing is drawn here; the front end reads these
// components every frame it renders, so a change made in Update or by an
// animator shows in the same frame.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Reflection.h"

namespace tp {

// A sprite asset by name ("GreenArrow", "UI/Play"). The desktop front end
// rasterises assets/Sprites/<name>.svg; an empty name is no sprite (nothing
// is drawn). Names are "/"-separated paths inside the sprite folder.
struct SpriteRef {
  std::string name;

  explicit operator bool() const { return !name.empty(); }
  bool operator==(const SpriteRef&) const = default;
};

// In data a sprite is its name, or null for none. A name that tries to leave
// the sprite folder (a ".." segment, a leading "/", a backslash) does not read.
template <>
struct FieldCodec<SpriteRef> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "sprite"; }
  static std::string Read(const Json& j, SpriteRef& out, BuildContext*);
  static Json Write(const SpriteRef& v) { return v.name.empty() ? Json() : Json(v.name); }
};

// Draws `sprite` at its object's transform, multiplied by `color`, mirrored
// about the object's local axes by flipX/flipY. Renderers draw in ascending
// sortingOrder (higher on top); equal orders draw in scene order. A disabled
// renderer, or one on an inactive object, draws nothing. Game code and
// animators set the members directly.
class SpriteRenderer : public Component {
 public:
  SpriteRef sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  int32_t sortingOrder = 0;

  static void Reflect(TypeBuilder<SpriteRenderer>& t);
};

}  // namespace tp
