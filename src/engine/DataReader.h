// Reads templates and scenes from JSON into checked definitions.
//
//   template: {"version": 1, "object": {...}}
//   scene:    {"version": 1, "name": "LevelGame", "objects": [{...}, ...]}
//   object:   {"name": "Tile", "tag": "Level", "layer": "Ground" | 8, "active": true,
//              "position": [x, y(, z)], "rotation": degrees, "scale": [x, y(, z)],
//              "components": [{"type": "BoxCollider2D", "enabled": true, "<field>": value, ...}],
//              "children": [...]}
//   piece:    {"template": "Prefabs/Track/Tile", "name": "Tile", "position": [3, 4],
//              "rotation": 90, "scale": [1, 1], "active": true}
//
// A piece may stand wherever an object may (a child, a scene's top-level
// object, a template's own object). It is a copy of the named template's
// object with the members given beside "template" set over its root's; only
// name, position, rotation, scale and active may be given (tag, layer,
// components and children belong to the template). The template is read, and
// cached, when the file holding the piece is read, so a piece that names a
// missing or unreadable template fails that file with one message naming the
// template. Pieces may hold pieces, at most kMaxPieceDepth templates deep; a
// template that ends up inside itself (A holds B holds A) is an error, never a
// hang. A template whose objects refer to each other by path cannot be a piece:
// the paths start at its root's name, which the piece may change and which is
// no longer the top of the tree. The copy is taken at read time: changing the
// template afterwards (another --assets folder) does not change a file already
// read.
//
// Everything is checked before anything is built: member names, field names and
// values, and that every reference path names an object of the same file.
// Numbers must be ones the engine can simulate: positions within
// +-kMaxCoordinate, scales within +-kMaxScale (and so is their product down
// the tree, pieces included), rotations within
// +-kMaxRotationDegrees (Box2D works in floats and asserts on values that
// overflow its arithmetic). Objects nest at most kMaxObjectDepth deep, pieces
// counted as the objects they stand for, and no JSON text nests brackets more
// than kMaxJsonDepth deep: reading, copying and building a tree recurse once
// per level, and a file must not be able to run the stack out. Text quoted
// from the file in a message (names, keys, paths) goes through LogQuote. A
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
// How many templates a piece may stand for, counting the pieces inside it.
inline constexpr int kMaxPieceDepth = 8;
// Objects from a file's top object to its deepest one, the top included. The
// shipped scenes nest fewer than 10; this leaves room for any hand-made tree
// while keeping the recursions of reading and building far from the stack's end.
inline constexpr int kMaxObjectDepth = 256;
// Brackets of a JSON text; an object level takes two (the object and its
// "children" array), so this is well above kMaxObjectDepth's needs.
inline constexpr int kMaxJsonDepth = 1024;
// An object's scale, per axis; the shipped content stays below 2.
inline constexpr double kMaxScale = 1e3;
inline constexpr double kMaxRotationDegrees = 1e6;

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
