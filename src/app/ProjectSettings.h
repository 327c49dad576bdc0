// Content-wide settings read once at start-up from assets/ProjectSettings.json:
// the layer table and which layers' solid colliders do not collide.
#pragma once

#include <string>

namespace tp {

// Applies the file found under the asset folders; returns "" or one line
// naming the file, the JSON pointer and the reason. A file that does not read
// at all (not JSON, wrong version) changes nothing; an entry that does not read
// keeps its default while the others apply.
std::string LoadProjectSettings();

}  // namespace tp
