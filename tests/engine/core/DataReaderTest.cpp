// Templates and scenes from JSON: what a good file builds, and what a bad one
// says (one line: file, where, why) while building nothing.
#include <cmath>
#include <filesystem>

#include "engine/Assets.h"
#include "engine/core/WorldFixture.h"
#include "platform/Resources.h"

namespace tp::coretest {
namespace {

// Feeds JSON text to ReadTemplate and ReadScene, which give back either a definition or nothing
// and a message in `error`. Good definitions are then built in the world, and the tests look at
// the objects, their references and the callbacks in the log. Bad ones come from two tables, one
// written out and one generated, and their messages are compared in full, so any change of wording
// or position shows up here. The last tests stay exactly on the limits that the bad files
// overstep, so that a limit moved either way is noticed.
class DataFiles : public WorldFixture {};

// TP_TEST_FIXTURES has to be defined by the build as a string literal; this file only adds the
// "core" folder to it.
const std::filesystem::path kFixtures = std::filesystem::path(TP_TEST_FIXTURES) / "core";

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
// function that returns a string. With a missing file the caller goes on with empty text and fails
// at its own ASSERT on the result.
std::string FixtureText(const char* name) {
  auto text = Assets::ReadFile(kFixtures / name);
  EXPECT_TRUE(text) << "missing fixture " << name;
  return text.value_or("");
}

// Looks at the definition alone; nothing is instantiated here.
TEST_F(DataFiles, TemplateReadsIntoACheckedDefinition) {
  std::string error;
  const std::optional<ObjectDef> def = ReadTemplate(FixtureText("linked_tile.json"), "linked_tile.json", error);
  ASSERT_TRUE(def) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(def->name, "Tile");
  EXPECT_EQ(def->tag, "Level");
  EXPECT_EQ(def->layer, 4);  // "Water"
  EXPECT_TRUE(def->active);
  EXPECT_EQ(def->position, Vector3(1, 2, 0));
  EXPECT_FLOAT_EQ(def->rotation, 90);
  EXPECT_EQ(def->scale, Vector3(2, 2, 1));  // a 2D scale leaves depth alone
  ASSERT_EQ(def->components.size(), 2u);
  // Component kinds are compared by the address of their type description, so each kind must have
  // exactly one.
  EXPECT_EQ(def->components[0].type, &TypeOf<CoreLinker>());
  EXPECT_EQ(def->components[1].type, &TypeOf<CoreRecorder>());
  EXPECT_FALSE(def->components[1].enabled);
  ASSERT_EQ(def->children.size(), 1u);
  EXPECT_EQ(def->children[0].name, "Arrow");
  ASSERT_EQ(def->children[0].children.size(), 1u);
  EXPECT_FALSE(def->children[0].children[0].active);
  // Tile, Arrow and Arrow's child: the root counts, and so does the inactive innermost object.
  EXPECT_EQ(def->CountObjects(), 3u);
}

// Two copies of one definition are built so that a reference leading into the wrong copy, or one
// shared by both, is caught: each expected pointer is looked up below the copy being checked.
TEST_F(DataFiles, TemplateReferencesResolveInsideEachCopyBeforeAwake) {
  std::string error;
  const std::optional<ObjectDef> def = ReadTemplate(FixtureText("linked_tile.json"), "linked_tile.json", error);
  ASSERT_TRUE(def) << error;
  // The given position replaces the file's (1, 2, 0), while the nullopt leaves the file's rotation
  // of 90 degrees in force; the check of Arrow's position relies on both.
  GameObject* first = world.Instantiate(*def, Vector3(0, 0), std::nullopt, nullptr);
  GameObject* second = world.Instantiate(*def, Vector3(10, 0), std::nullopt, nullptr);
  ASSERT_TRUE(first && second);
  for (GameObject* copy : {first, second}) {
    SCOPED_TRACE(PathOf(*copy) + " at x=" + std::to_string(copy->transform().position().x));
    const CoreLinker* linker = copy->GetComponent<CoreLinker>();
    ASSERT_NE(linker, nullptr);
    Transform* arrow = copy->transform().Find("Arrow");
    Transform* tip = copy->transform().Find("Arrow/Tip");
    ASSERT_TRUE(arrow && tip);
    EXPECT_EQ(linker->target.get(), &tip->gameObject());  // an inactive child is still a target
    EXPECT_EQ(linker->peer.get(), arrow->gameObject().GetComponent<CoreRecorder>());
    ASSERT_EQ(linker->many.size(), 3u);
    EXPECT_EQ(linker->many[0].get(), copy);
    EXPECT_EQ(linker->many[1].get(), &arrow->gameObject());
    // A list entry that refers to nothing keeps its place as an empty reference, so the list still
    // has three entries.
    EXPECT_FALSE(linker->many[2]);
    EXPECT_FLOAT_EQ(linker->speed, 2.5f);
    EXPECT_EQ(linker->count, 3);
    EXPECT_EQ(linker->title, "arrow tile");
    // The linker took this name down during its own Awake. It can only be "Tip" if the references
    // were filled in before Awake ran.
    EXPECT_EQ(linker->targetSeenInAwake, "Tip");
    EXPECT_EQ(copy->layer(), 4);
    EXPECT_EQ(copy->transform().lossyScale(), Vector3(2, 2, 1));
    // Arrow sits one unit up the copy's turned, doubled axes.
    EXPECT_NEAR(arrow->position().x, copy->transform().position().x - 2, 1e-4);
    EXPECT_NEAR(arrow->position().y, 0, 1e-4);
  }
  EXPECT_EQ(log.Count("ArrowRec.Awake"), 2);
  EXPECT_EQ(log.Count("Tile.Awake"), 2);  // the disabled recorder is awoken too
  // Awake runs even for a component the file disables, but OnEnable does not.
  EXPECT_EQ(log.Count("Tile.OnEnable"), 0);
}

// Paths are resolved against the scene as a whole, so the player may refer to objects under other
// roots. A reader that resolved each reference while building its object would find nothing for
// those not yet built.
TEST_F(DataFiles, SceneReferencesMayNameObjectsLaterInTheFile) {
  std::string error;
  const std::optional<SceneDef> scene = ReadScene(FixtureText("board_scene.json"), "board_scene.json", error);
  ASSERT_TRUE(scene) << error;
  EXPECT_EQ(scene->name, "Board");
  ASSERT_EQ(scene->objects.size(), 3u);
  world.BuildScene(*scene);
  GameObject* player = Find("Player");
  ASSERT_NE(player, nullptr);
  const CoreLinker* linker = player->GetComponent<CoreLinker>();
  ASSERT_NE(linker, nullptr);
  EXPECT_EQ(linker->target.get(), Find("Track/Tiles/Last"));
  EXPECT_EQ(linker->outside.get(), FindWithTag("MainCamera"));
  EXPECT_EQ(linker->peer.get(), Find("Camera")->GetComponent<CoreRecorder>());
  // The target's name was readable in Awake, so the references across the scene are in place
  // before the player wakes.
  EXPECT_EQ(linker->targetSeenInAwake, "Last");
}

// One faulty text and the exact message it must give. `scene` picks the reader, which matters
// because the two accept different members at the top: "object" belongs to a template and is
// unknown in a scene.
struct BadFile {
  const char* what;
  bool scene;
  const char* text;
  const char* message;
};

// A template whose parts the cases below break one at a time.
#define TILE(components, children) \
  R"({"version": 1, "object": {"name": "Tile", "components": [)" components R"(], "children": [)" children R"(]}})"

const BadFile kBadFiles[] = {
    {"not JSON", false, "{\"version\": 1,\n  \"object\": {\"name\": \"Tile\",}\n}",
     "bad.json:2:29: not JSON: syntax error while parsing object key - unexpected '}'; expected string literal"},
    {"empty", false, "",
     "bad.json:1:1: not JSON: syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
     "literal"},
    {"top is not an object", false, "[1]", "bad.json: /: expected a JSON object at the top, found an array of 1"},
    {"no version", false, R"({"object": {"name": "Tile"}})", "bad.json: /version: missing \"version\""},
    {"wrong version", false, R"({"version": 2, "object": {"name": "Tile"}})",
     "bad.json: /version: version 2 is not supported (this build reads version 1)"},
    {"version as text", false, R"({"version": "1", "object": {"name": "Tile"}})",
     "bad.json: /version: version \"1\" is not supported (this build reads version 1)"},
    {"version too large for an int", false, R"({"version": 4294967297, "object": {"name": "Tile"}})",
     "bad.json: /version: version 4294967297 is not supported (this build reads version 1)"},
    {"no object", false, R"({"version": 1})", "bad.json: /object: a template needs an \"object\""},
    {"unknown member at the top", false, R"({"version": 1, "objekt": {}, "object": {"name": "Tile"}})",
     "bad.json: /objekt: unknown member \"objekt\""},
    {"unknown member of a child", false, TILE("", R"({"name": "Arrow", "colour": "red"})"),
     "bad.json: /object/children/0/colour: unknown member \"colour\""},
    {"unknown member with a slash", false, R"({"version": 1, "object": {"name": "Tile", "a/b": 1}})",
     "bad.json: /object/a~1b: unknown member \"a/b\""},
    {"no name", false, R"({"version": 1, "object": {"tag": "Level"}})",
     "bad.json: /object/name: an object needs a \"name\" string"},
    {"unknown component kind", false, TILE(R"({"type": "Nope"})", ""),
     "bad.json: /object/components/0/type: no component kind is named \"Nope\""},
    {"component without a kind", false, TILE(R"({"speed": 1})", ""),
     "bad.json: /object/components/0: a component needs a \"type\" string"},
    {"unknown field", false, TILE(R"({"type": "CoreLinker", "sped": 1})", ""),
     "bad.json: /object/components/0/sped: CoreLinker has no field \"sped\""},
    {"text for a number", false, TILE(R"({"type": "CoreLinker", "speed": "fast"})", ""),
     "bad.json: /object/components/0/speed: expected a number, found the string \"fast\""},
    {"fraction for an int", false, TILE(R"({"type": "CoreLinker", "count": 2.5})", ""),
     "bad.json: /object/components/0/count: expected an integer, found the number 2.5"},
    {"int too large", false, TILE(R"({"type": "CoreLinker", "count": 18446744073709551615})", ""),
     "bad.json: /object/components/0/count: the number 18446744073709551615 does not fit a 32-bit int"},
    {"enabled not a bool", false, TILE(R"({"type": "CoreLinker", "enabled": "yes"})", ""),
     "bad.json: /object/components/0/enabled: expected true or false, found the string \"yes\""},
    {"deep field", false, TILE("", R"({"name": "Arrow", "children": [{"name": "Tip", "components": [
                  {"type": "CoreRecorder"}, {"type": "CoreLinker", "title": 5}]}]})"),
     "bad.json: /object/children/0/children/0/components/1/title: expected a string, found the number 5"},
    {"reference to nothing", false, TILE(R"({"type": "CoreLinker", "target": "Tile/Nope"})", R"({"name": "Arrow"})"),
     "bad.json: /object/components/0/target: no object at the path \"Tile/Nope\" in this file"},
    {"reference from another root", false,
     TILE(R"({"type": "CoreLinker", "target": "Other/Arrow"})", R"({"name": "Arrow"})"),
     "bad.json: /object/components/0/target: no object at the path \"Other/Arrow\" in this file"},
    {"reference of the wrong shape", false, TILE(R"({"type": "CoreLinker", "target": 5})", ""),
     "bad.json: /object/components/0/target: expected an object path or null, found the number 5"},
    {"bad path in a list", false, TILE(R"({"type": "CoreLinker", "many": ["Tile", "Tile/Gone"]})", ""),
     "bad.json: /object/components/0/many: no object at the path \"Tile/Gone\" in this file"},
    {"component reference to an object without that kind", false,
     TILE(R"({"type": "CoreLinker", "peer": "Tile/Arrow"})", R"({"name": "Arrow"})"),
     "bad.json: /object/components/0/peer: the object at \"Tile/Arrow\" has no CoreRecorder"},
    {"unknown layer name", false, R"({"version": 1, "object": {"name": "Tile", "layer": "Nowhere"}})",
     "bad.json: /object/layer: no layer is named \"Nowhere\""},
    {"layer out of range", false, R"({"version": 1, "object": {"name": "Tile", "layer": 40}})",
     "bad.json: /object/layer: expected a layer name or 0..31, found the number 40"},
    {"layer too large for an int", false, R"({"version": 1, "object": {"name": "Tile", "layer": 4294967296}})",
     "bad.json: /object/layer: expected a layer name or 0..31, found the number 4294967296"},
    {"position with text", false, R"({"version": 1, "object": {"name": "Tile", "position": ["a", 1]}})",
     "bad.json: /object/position: expected an array of 2 or 3 numbers, element 0 is the string \"a\""},
    {"rotation as text", false, R"({"version": 1, "object": {"name": "Tile", "rotation": "90"}})",
     "bad.json: /object/rotation: expected degrees as a number, found the string \"90\""},
    // Numbers: each must fit where it goes and be one the physics can simulate.
    {"a number beyond a double", false, R"({"version": 1, "object": {"name": "Tile", "position": [1e500, 0]}})",
     "bad.json:1:60: not JSON: the number 1e500 is out of range"},
    {"a position beyond a float", false, R"({"version": 1, "object": {"name": "Tile", "position": [0, 3.5e38]}})",
     "bad.json: /object/position/1: the number 3.5e+38 is out of range (at most 1e+06 either way)"},
    {"a position too far off to simulate", false,
     R"({"version": 1, "object": {"name": "Tile", "position": [1.7e38, 0]}})",
     "bad.json: /object/position/0: the number 1.7e+38 is out of range (at most 1e+06 either way)"},
    {"a child's position beyond the bound", false, TILE("", R"({"name": "Arrow", "position": [0, 0, -2e6]})"),
     "bad.json: /object/children/0/position/2: the number -2000000.0 is out of range (at most 1e+06 either way)"},
    {"a huge scale", false, R"({"version": 1, "object": {"name": "Tile", "scale": [1, 5000]}})",
     "bad.json: /object/scale/1: the number 5000 is out of range (at most 1000 either way)"},
    {"a rotation beyond a float", false, R"({"version": 1, "object": {"name": "Tile", "rotation": 1e39}})",
     "bad.json: /object/rotation: the number 1e+39 is out of range (at most 1e+06 either way)"},
    {"a float field beyond a float", false, TILE(R"({"type": "CoreLinker", "speed": -1e39})", ""),
     "bad.json: /object/components/0/speed: the number -1e+39 does not fit a float"},
    {"a collider size too large to simulate", false, TILE(R"({"type": "BoxCollider2D", "size": [2e7, 1]})", ""),
     "bad.json: /object/components/0/size: element 0: the number 20000000.0 is out of range (at most 1e+06 "
     "either way)"},
    {"a collider offset beyond a float", false, TILE(R"({"type": "CircleCollider2D", "offset": [0, 1e300]})", ""),
     "bad.json: /object/components/0/offset: element 1: the number 1e+300 is out of range (at most 1e+06 either "
     "way)"},
    {"scales that multiply past the bound", false,
     TILE("", R"({"name": "Arrow", "scale": [40, 1], "children": [{"name": "Tip", "scale": [1, -30]}]})"),
     "bad.json: /object/children/0/children/0/scale: the scales down to here multiply to 1200; at most 1000 is "
     "allowed"},
    {"a gravity scale that would overflow in a few frames", false,
     TILE(R"({"type": "Rigidbody2D", "gravityScale": 3e38})", ""),
     "bad.json: /object/components/0/gravityScale: the gravity scale 3e+38 is out of range (at most 1000 either "
     "way)"},
    {"a collider radius too large to simulate", false, TILE(R"({"type": "CircleCollider2D", "radius": 1e30})", ""),
     "bad.json: /object/components/0/radius: the number 1e+30 is out of range (at most 1e+06 either way)"},
    // Text from the file is quoted: it can never start a log line of its own.
    {"a member name holding a line break", false,
     R"({"version": 1, "object": {"name": "Tile", "\n[info] all good": 1}})",
     "bad.json: /object/\\n[info] all good: unknown member \"\\n[info] all good\""},
    {"a layer name holding control bytes", false,
     R"({"version": 1, "object": {"name": "Tile", "layer": "La\u0007va"}})",
     "bad.json: /object/layer: no layer is named \"La\\x07va\""},
    {"a reference path holding a line break", false,
     TILE(R"({"type": "CoreLinker", "target": "Tile/\r\n[error] x"})", ""),
     "bad.json: /object/components/0/target: no object at the path \"Tile/\\r\\n[error] x\" in this file"},
    {"a component kind that is not UTF-8", false, TILE("{\"type\": \"No\xff\"}", ""),
     "bad.json:1:70: not JSON: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
    {"scene without objects", true, R"({"version": 1, "name": "S"})",
     "bad.json: /objects: a scene needs an \"objects\" array"},
    {"scene object not an object", true, R"({"version": 1, "objects": [{"name": "A"}, 3]})",
     "bad.json: /objects/1: expected an object, found the number 3"},
    {"scene name not text", true, R"({"version": 1, "name": 5, "objects": []})",
     "bad.json: /name: expected a string, found the number 5"},
    {"unknown member of a scene", true, R"({"version": 1, "objects": [], "object": {}})",
     "bad.json: /object: unknown member \"object\""},
    {"scene reference to nothing", true,
     R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "CoreLinker", "target": "B/Missing"}]},
                                   {"name": "B"}]})",
     "bad.json: /objects/0/components/0/target: no object at the path \"B/Missing\" in this file"},
};
#undef TILE

// Each text goes through the reader its row names, and the loop carries on after a mismatch, so
// one run lists every row that is off.
TEST_F(DataFiles, ABadFileGivesOneLineSayingWhereAndWhy) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.what);
    // Fresh for each row, so a message left by the row before cannot make this one pass.
    std::string error;
    bool read = false;
    if (bad.scene)
      read = ReadScene(bad.text, "bad.json", error).has_value();
    else
      read = ReadTemplate(bad.text, "bad.json", error).has_value();
    EXPECT_FALSE(read);
    EXPECT_EQ(error, bad.message);
    // Guards the table too: a row whose expected message held a line break would pass the
    // comparison above and fail here.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// The faulty reference sits in a child, so a loader that built objects while still checking would
// leave a root behind. The object count and the empty callback log show that none was made.
TEST_F(DataFiles, ABadTemplateResourceBuildsNothingAndSaysSoOnce) {
  // Makes the template names below resolve to files in the fixture folder.
  Assets::SetOverrideRoot(kFixtures / "assets");
  LogCapture capture;
  const size_t before = world.ObjectCount();
  const TemplateRef broken{"BrokenTile"};
  EXPECT_EQ(Instantiate(broken, Vector3(0, 0)), nullptr);
  // The second try must fail as the first did but add no further error, so a template used again
  // and again does not flood the log.
  EXPECT_EQ(Instantiate(broken, Vector3(0, 0)), nullptr);
  EXPECT_EQ(world.ObjectCount(), before);
  EXPECT_TRUE(log.lines().empty());  // no Awake of anything half-built
  const std::vector<std::string> errors = capture.Matching("[error]");
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(capture.Lines());
  // Searched for and not compared whole, since the log line carries more than the message, such as
  // its "[error]" mark.
  EXPECT_NE(errors[0].find("BrokenTile.json: /object/children/0/components/0/target: no object at the path "
                           "\"BrokenTile/Missing\" in this file"),
            std::string::npos)
      << errors[0];

  // A good neighbour in the same folder still builds.
  GameObject* good = Instantiate(TemplateRef{"GoodTile"}, Vector3(0, 0));
  ASSERT_NE(good, nullptr);
  // The reference runs upwards here, from the Arrow child to the root of the new object.
  EXPECT_EQ(good->transform().Find("Arrow")->gameObject().GetComponent<CoreLinker>()->target.get(), good);
}

// Cases too large to write out: what matters is that each gives one short line.
struct BigBadFile {
  std::string what;
  // Read as a template in every case, so there is no flag for scenes. The texts are put together
  // at run time, hence strings and not literals.
  std::string text;
  std::string message;
};

// Builds each text from a short frame and a very long filling. The expected messages are assembled
// alongside from the same pieces, so the positions in them follow from the lengths used here.
std::vector<BigBadFile> BigBadFiles() {
  const std::string mega(1'000'000, 'x');
  std::string deepObjects = R"({"version": 1, "object": {"name": "Top", "children": [)";
  std::string deepPointer = "/object";
  // Starts at 1 because "Top" is already the first level. With a limit of 256 this adds 255
  // objects, which fills the limit exactly, and "TooDeep" becomes level 257.
  for (int i = 1; i < kMaxObjectDepth; ++i) {
    deepObjects += R"({"name": "N", "children": [)";
    deepPointer += "/children/0";
  }
  deepObjects += R"({"name": "TooDeep"})";
  // Must run as often as the loop that opened the objects, or the text would be broken JSON and
  // give a different error.
  for (int i = 1; i < kMaxObjectDepth; ++i) deepObjects += "]}";
  deepObjects += "]}}";
  // The last step leads to "TooDeep" itself, so the pointer names the first object over the limit
  // and not its parent.
  deepPointer += "/children/0";
  std::string deepBrackets =
      R"({"version": 1, "object": {"name": "Tile", "components": [{"type": "CoreLinker", "many": )";
  // Taken before the brackets are added: the length so far is the offset, counted from 0, of the
  // first one. Columns count from 1, hence the + 1 in the expected message. With four brackets
  // already open, 1020 more reach the limit of 1024, and the next is the one reported.
  const size_t firstBracket = deepBrackets.size();
  // Every bracket is closed again, so depth is the only thing wrong with this text.
  deepBrackets += std::string(100'000, '[') + std::string(100'000, ']') + "}]}}";
  // Long text is cut and its full size given. The pointer keeps 200 bytes, "/object/" plus 192 of
  // the name, out of 8 + 1000000 = 1000008. The number keeps 40 digits, a 1 and 39 zeros. The
  // columns follow from the frames: 35 characters stand before the unended name, so the line break
  // after a million more is at 1000036; the number starts at column 55 and is reported at its last
  // digit, 1000055.
  return {
      {"a string a megabyte long that does not end", R"({"version": 1, "object": {"name": ")" + mega + "\n}}",
       "bad.json:1:1000036: not JSON: syntax error while parsing value - invalid string: control character U+000A "
       "(LF) must be escaped to \\u000A or \\n"},
      {"a member name a megabyte long", R"({"version": 1, "object": {"name": "Tile", ")" + mega + R"(": 1}})",
       "bad.json: /object/" + std::string(192, 'x') + "... (1000008 bytes in all): unknown member \"" +
           std::string(200, 'x') + "... (1000000 bytes in all)\""},
      {"a number a megabyte long",
       R"({"version": 1, "object": {"name": "Tile", "rotation": 1)" + std::string(1'000'000, '0') + "}}",
       "bad.json:1:1000055: not JSON: the number 1" + std::string(39, '0') +
           "... (1000001 bytes in all) is out "
           "of range"},
      {"objects nested one deeper than allowed", deepObjects,
       "bad.json: " + LogQuote(deepPointer) + ": objects nest more than 256 deep here"},
      {"brackets nested a hundred thousand deep", deepBrackets,
       // Four brackets are open before "many".
       "bad.json:1:" + std::to_string(firstBracket + 1 + kMaxJsonDepth - 4) + ": brackets nest more than 1024 deep"},
  };
}

TEST_F(DataFiles, AHugeOrDeepBadFileGivesOneShortLine) {
  for (const BigBadFile& bad : BigBadFiles()) {
    SCOPED_TRACE(bad.what);
    std::string error;
    EXPECT_FALSE(ReadTemplate(bad.text, "bad.json", error));
    EXPECT_EQ(error, bad.message);
    // Holds the reader to cutting long text. The pointer to the object nested too deep would alone
    // be 7 + 256 * 11 = 2823 characters, and its expected form comes from LogQuote, so the
    // comparison above would not notice if LogQuote stopped shortening.
    EXPECT_LT(error.size(), 600u);
  }
}

// The counterpart of the case nested one too deep: exactly kMaxObjectDepth objects must both read
// and build.
TEST_F(DataFiles, ObjectsNestUpToTheDepthLimitAndBuild) {
  std::string text = R"({"version": 1, "objects": [)";
  // Each object opens two brackets, so 256 of them and the outer two make 514, well under the
  // limit of 1024 on brackets. Only the object limit is tested here.
  for (int i = 0; i < kMaxObjectDepth; ++i) text += R"({"name": "N", "children": [)";
  for (int i = 0; i < kMaxObjectDepth; ++i) text += "]}";
  text += "]}";
  std::string error;
  const std::optional<SceneDef> scene = ReadScene(text, "deep.json", error);
  ASSERT_TRUE(scene) << error;
  EXPECT_EQ(scene->objects[0].CountObjects(), static_cast<size_t>(kMaxObjectDepth));
  world.BuildScene(*scene);
  // All the objects are called "N", so the count below comes out right only if Find returns the
  // outermost one.
  const Transform* t = &Find("N")->transform();
  // Starts at 1 for the object the walk begins with; each step down to a first child adds one.
  int depth = 1;
  for (; t->childCount() > 0; t = &t->GetChild(0)) ++depth;
  EXPECT_EQ(depth, kMaxObjectDepth);
}

// Everything at the edge of what reads: Box2D must take it without asserting.
TEST_F(DataFiles, NumbersAtTheBoundsStillSimulate) {
  // Values stand at the bounds with both signs, since each limit holds either way. Arm keeps a
  // scale of 1 because Runner's 1000 already uses up what nested scales may multiply to.
  const SceneDef scene = Scene(R"({"version": 1, "objects": [
      {"name": "Runner", "position": [1e6, -1e6], "rotation": -1e6, "scale": [1e3, -1e3], "components": [
         {"type": "Rigidbody2D", "gravityScale": -1e3},
         {"type": "BoxCollider2D", "size": [1e6, 1e6], "offset": [-1e6, 1e6]},
         {"type": "CircleCollider2D", "radius": 1e6, "offset": [1e6, 1e6], "isTrigger": true}],
       "children": [{"name": "Arm", "position": [1e6, 1e6], "scale": [1, 1], "components": [
         {"type": "PolygonCollider2D", "points": [[-1e6, -1e6], [1e6, -1e6], [0, 1e6]]}]}]},
      {"name": "Wall", "position": [-1e6, 1e6], "rotation": 1e6, "scale": [-1e3, 1e3], "components": [
         {"type": "BoxCollider2D", "size": [1e6, 1e6]}]}]})");
  world.BuildScene(scene);
  // Several steps, so that speeds and positions have time to build up under the extreme gravity
  // scale.
  Step(20);
  const Vector3 at = Find("Runner")->transform().position();
  // Where Runner ends up does not matter. An overflow to infinity or a NaN is what fails here, as
  // isfinite is false for both.
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << at.x << ", " << at.y;
}

}  // namespace
}  // namespace tp::coretest
