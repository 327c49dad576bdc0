// Resources by resource path ("Prefabs/Level12", "Levels/Level1/Level5"),
// looked up under assets/Resources/, with an optional override folder searched
// first. Results are cached in the current world (its engine context).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ObjectDef.h"
#include "platform/Reflection.h"

namespace tp {

// A text resource as loaded: its resource path and its text.
struct TextAsset {
  std::string name;
  std::string text;
  bool operator==(const TextAsset&) const = default;
};

struct Resources {
  // An object template; nullptr when missing or unreadable (logged once per path).
  static const ObjectDef* LoadTemplate(std::string_view path);
  // A text resource; nullopt when missing. Text is returned as stored.
  static std::optional<std::string> LoadText(std::string_view path);
  static std::optional<TextAsset> LoadTextAsset(std::string_view path);
};

// In data and dumps a text resource is its resource path (null for none).
template <>
struct FieldCodec<std::optional<TextAsset>> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "text"; }
  static std::string Read(const Json& j, std::optional<TextAsset>& out, BuildContext*);
  static Json Write(const std::optional<TextAsset>& v) { return v ? Json(v->name) : Json(); }
};

}  // namespace tp
