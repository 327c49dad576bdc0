// Checks one level template, as the engine reads it (pieces expanded), against
// the contract the game's contact handlers and the autoplay bot rely on. Each
// violation is one line "OBJECT PATH: what is wrong"; the caller prefixes the
// file.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "LevelPath.h"
#include "platform/ObjectDef.h"

namespace tp::levelgen {

struct TemplateFacts {
  std::set<GridPos> track;    // cells of the path walked from the level-up marker
  std::set<GridPos> hazards;  // death zone cells
  bool hasLevelUp = false;
  bool walked = false;  // the walk reached the finish
  GridPos finish;       // relative to the root
};

// `number` is the level number the file name gives.
std::vector<std::string> CheckTemplate(const ObjectDef& root, int number, TemplateFacts& facts);

}  // namespace tp::levelgen
