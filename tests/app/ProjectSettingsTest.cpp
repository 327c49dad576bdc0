// The project settings file: a bad one gives one line naming the file, where
// and why, never stops the game, and costs only the settings it could not read.
#include <gtest/gtest.h>

#include <fstream>

#include "app/ProjectSettings.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "platform/Layers.h"
#include "platform/Physics.h"
#include "support/TempDir.h"

namespace tp {
namespace {

// One file text with both of its results: the line reported and the settings in force afterwards.
struct SettingsCase {
  const char* what;
  const char* text;
  const char* message;  // after "<file>: " or "<file>:" for text that is not JSON
  // What is in force afterwards: layer 8's and 9's names, and whether layers
  // 8 and 11 still collide.
  const char* layer8;
  const char* layer9;
  bool collide8And11;
};

// Text that is not JSON or has a wrong version costs the whole file, so layer 8 stays unnamed; a
// single bad entry costs only itself. In ":1:52" the column is that of the last digit of 1e500. Of
// the three bad layer keys "-1" is named because it sorts first, and the others make up "2 more".
// In the last case the good middle pair still applies, so layers 8 and 11 stop colliding.
const SettingsCase kCases[] = {
    {"a good file", R"({"version": 1, "layers": {"8": "Ground", "9": "Number", "11": "Player"},
        "ignoreCollisions": [["Ground", "Player"]]})",
     "", "Ground", "Number", false},
    {"a number beyond a double", R"({"version": 1, "layers": {"8": "Ground"}, "x": 1e500})",
     ":1:52: not JSON: the number 1e500 is out of range", "", "", true},
    {"a version that is text", R"({"version": "1", "layers": {"8": "Ground"}})",
     ": /version: expected version 1, found the string \"1\"", "", "", true},
    {"no version", R"({"layers": {"8": "Ground"}})", ": /version: expected version 1, found none", "", "", true},
    {"a version beyond a double's precision", R"({"version": 1e300})",
     ": /version: expected version 1, found the number 1e+300", "", "", true},
    {"a layer name that is a number", R"({"version": 1, "layers": {"8": "Ground", "9": 5}})",
     ": /layers/9: expected a layer name, found the number 5", "Ground", "", true},
    {"layer keys that are not indexes", R"({"version": 1, "layers": {"8x": "A", "-1": "B", "99999999999": "C",
        "9": "Number"}})",
     ": /layers/-1: expected a layer index 0..31 as the key (and 2 more; those settings keep their defaults)", "",
     "Number", true},
    {"layers of the wrong kind", R"({"version": 1, "layers": [8], "ignoreCollisions": 7})",
     ": /layers: expected an object of \"index\": \"name\", found an array of 1 (and 1 more; those settings keep "
     "their defaults)",
     "", "", true},
    {"a pair naming an unknown layer", R"({"version": 1, "layers": {"8": "Ground", "11": "Player"},
        "ignoreCollisions": [["Ground", "No\npe"], ["Ground", "Player"], [8, 11]]})",
     ": /ignoreCollisions/0/1: no layer is named \"No\\npe\" (and 1 more; those settings keep their defaults)",
     "Ground", "", false},
};

TEST(ProjectSettings, ABadFileGivesOneLineAndKeepsTheDefaultsForWhatDidNotRead) {
  test::TempDir dir("tp-project-settings");
  const std::string file = (dir.Path() / "ProjectSettings.json").string();
  for (const SettingsCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new world because it is judged from the defaults: the second case expects
    // layer 8 to have no name although the first one named it Ground.
    World world;
    world.MakeCurrent();
    // Makes the loader pick up the file written below, which is also why messages are expected to
    // begin with that file's full path.
    Assets::SetOverrideRoot(dir.Path());
    std::ofstream(file) << c.text;
    const std::string line = LoadProjectSettings();
    // An empty `message` stands for success, where the loader returns an empty string with no file
    // name in front.
    EXPECT_EQ(line, *c.message ? file + c.message : "");
    // A layer name may itself contain a line break, as in the last case, and must be shown escaped
    // to keep the report on one line.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(Layers::LayerToName(8), c.layer8);
    EXPECT_EQ(Layers::LayerToName(9), c.layer9);
    // The engine stores which pairs are ignored, so the answer is negated to compare it with
    // "still collide".
    EXPECT_EQ(!Physics2D::GetIgnoreLayerCollision(8, 11), c.collide8And11);
  }
}

}  // namespace
}  // namespace tp
