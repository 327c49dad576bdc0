// Reads templates and scenes from JSON into checked definitions.
//
//   template: {"version": 1, "object": {...}}
//   scene:    {"version": 1, "name": "LevelGame", "objects": [{...}, ...]}
//   object:   {"name": "Tile", "tag": "Level", "layer": "Ground" | 8, "active": true,
//              "position": [x, y(, z)], "rotation": degrees, "scale": [x, y(, z)],
//              "components": [{"type": "BoxCollider2D", "enabled": true, "<field>": value, ...}],
//              "children": [...]}
//
// Everything is checked before anything is built: member names, field names and
// values, and that every reference path names an object of the same file. A
// file that does not read gives one message "FILE: LOCATION: REASON", where the
// location is a line and column for text that is not JSON, and a JSON pointer
// ("/object/children/2/components/0/size") otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/JsonText.h"
#include "platform/ObjectDef.h"

namespace tp {

inline constexpr int kDataVersion = 1;

std::optional<ObjectDef> ReadTemplate(std::string_view text, std::string_view fileLabel, std::string& error);
std::optional<SceneDef> ReadScene(std::string_view text, std::string_view fileLabel, std::string& error);

// Writes a live-object dump in the same shape as a template's object, with
// reference fields shown as the paths of their targets.
Json DumpObject(const class GameObject& object);
// The "/"-separated path of a live object from its top-level ancestor.
std::string PathOf(const class GameObject& object);
// Field value as JSON with captured references turned into paths.
Json ReadableFieldValue(const Json& value);

}  // namespace tp
