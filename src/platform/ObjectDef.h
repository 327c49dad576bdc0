// Definitions: scene objects as read from data, checked, not yet built.
// Templates and scenes are definitions; Instantiate builds live objects from
// them. A definition that exists has passed every check, so building one never
// fails half-way.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Reflection.h"

namespace tp {

struct ComponentDef {
  const ComponentType* type = nullptr;
  bool enabled = true;
  // Field values in file order; reference fields are applied after the tree exists.
  std::vector<std::pair<const FieldInfo*, Json>> fields;
};

struct ObjectDef {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vector3 position;    // local to the parent (the root's is its world position)
  float rotation = 0;  // degrees about the depth axis, local
  Vector3 scale = Vector3::one();
  std::vector<ComponentDef> components;
  std::vector<ObjectDef> children;
  // How many templates deep the pieces inside this tree nest: 0 when it holds
  // no piece, 1 when its pieces hold none themselves, and so on. The reader
  // keeps it so that a template used as a piece elsewhere adds its own depth.
  int pieceDepth = 0;

  // Number of objects in this tree, the root included.
  size_t CountObjects() const;
};

struct SceneDef {
  std::string name;
  std::vector<ObjectDef> objects;
};

}  // namespace tp
