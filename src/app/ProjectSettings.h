// Content-wide settings read once at start-up from assets/ProjectSettings.json:
// the layer table and which layers' solid colliders do not collide.
#pragma once

#include <string>

namespace tp {

// Applies the file found under the asset folders; returns "" or the reason it
// could not be read (the defaults stay in place then).
std::string LoadProjectSettings();

}  // namespace tp
