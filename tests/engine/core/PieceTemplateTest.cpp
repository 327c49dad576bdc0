// Pieces: an object entry {"template": path, ...} stands for a copy of another
// template's object. What good pieces build, and the one line a bad one gives
// (the file using it, where, and the template's name), without ever hanging on
// a template that ends up inside itself.
#include <fstream>

#include "engine/Assets.h"
#include "engine/core/WorldFixture.h"
#include "platform/Resources.h"
#include "support/TempDir.h"

namespace tp::coretest {
namespace {

// An override folder of its own with a few templates; the built-in assets are
// never consulted for the paths used here.
class Pieces : public WorldFixture {
 protected:
  Pieces() {
    Write("T/Tile", R"({"version": 1, "object": {"name": "Tile", "tag": "Level", "layer": "Water",
        "position": [5, 5], "rotation": 45, "scale": [3, 3],
        "components": [{"type": "CoreRecorder", "label": "tile"}],
        "children": [{"name": "Mark", "position": [0, 0.5]}]}})");
    Write("T/Row", R"({"version": 1, "object": {"name": "Row", "children": [
        {"template": "T/Tile", "position": [0, 0], "rotation": 0, "scale": [1, 1]},
        {"template": "T/Tile", "name": "Second", "position": [1, 0], "rotation": 90, "scale": [1, 1],
         "active": false}]}})");
    Assets::SetOverrideRoot(dir_.Path());
  }

  // Resources/<path>.json in the override folder.
  void Write(const std::string& path, const std::string& text) {
    const std::filesystem::path file = dir_.Path() / "Resources" / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string FileOf(const std::string& path) const { return (dir_.Path() / "Resources" / (path + ".json")).string(); }
  // A chain Prefix1 -> Prefix2 -> ... -> PrefixN, the last one holding no piece.
  void WriteChain(const std::string& prefix, int length) {
    for (int i = 1; i <= length; ++i) {
      const std::string name = prefix + std::to_string(i);
      const std::string child =
          i == length ? R"({"name": "Leaf"})" : R"({"template": ")" + prefix + std::to_string(i + 1) + R"("})";
      Write(name, R"({"version": 1, "object": {"name": ")" + name + R"(", "children": [)" + child + "]}}");
    }
  }

  test::TempDir dir_{"tp-pieces"};
};

TEST_F(Pieces, APieceIsTheTemplatesObjectWithItsPoseSetOver) {
  std::string error;
  const ObjectDef* row = Assets::LoadTemplate("T/Row", error);
  ASSERT_NE(row, nullptr) << error;
  EXPECT_EQ(row->pieceDepth, 1);
  ASSERT_EQ(row->children.size(), 2u);
  const ObjectDef& first = row->children[0];
  const ObjectDef& second = row->children[1];
  // Tag, layer, components and children come from the template...
  for (const ObjectDef* piece : {&first, &second}) {
    EXPECT_EQ(piece->tag, "Level");
    EXPECT_EQ(piece->layer, 4);
    ASSERT_EQ(piece->components.size(), 1u);
    EXPECT_EQ(piece->components[0].type, &TypeOf<CoreRecorder>());
    ASSERT_EQ(piece->children.size(), 1u);
    EXPECT_EQ(piece->children[0].name, "Mark");
    EXPECT_EQ(piece->children[0].position, Vector3(0, 0.5f, 0));
  }
  // ...the pose from the piece entry.
  EXPECT_EQ(first.name, "Tile");
  EXPECT_EQ(first.position, Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(first.rotation, 0);
  EXPECT_EQ(first.scale, Vector3(1, 1, 1));
  EXPECT_TRUE(first.active);
  EXPECT_EQ(second.name, "Second");
  EXPECT_EQ(second.position, Vector3(1, 0, 0));
  EXPECT_FLOAT_EQ(second.rotation, 90);
  EXPECT_FALSE(second.active);

  // Built, each piece sits where its entry says, turned with its own rotation.
  GameObject* built = Instantiate(TemplateRef{"T/Row"}, Vector3(10, 0));
  ASSERT_NE(built, nullptr);
  Transform* mark = built->transform().Find("Second/Mark");
  ASSERT_NE(mark, nullptr);
  EXPECT_NEAR(mark->position().x, 10 + 1 - 0.5f, 1e-4);  // (0, 0.5) turned 90 degrees is (-0.5, 0)
  EXPECT_NEAR(mark->position().y, 0, 1e-4);
  EXPECT_FALSE(built->transform().Find("Second")->gameObject().activeSelf());
}

TEST_F(Pieces, APieceWithoutPoseKeepsTheTemplateRootsOwn) {
  const ObjectDef def = Template(R"({"version": 1, "object": {"name": "Holder", "children": [
      {"template": "T/Tile"}]}})");
  ASSERT_EQ(def.children.size(), 1u);
  EXPECT_EQ(def.children[0].name, "Tile");
  EXPECT_EQ(def.children[0].position, Vector3(5, 5, 0));
  EXPECT_FLOAT_EQ(def.children[0].rotation, 45);
  EXPECT_EQ(def.children[0].scale, Vector3(3, 3, 1));
}

TEST_F(Pieces, TheFileUsingPiecesMayReferToObjectsInsideThem) {
  // A reference is checked against the tree as expanded, pieces included.
  const SceneDef scene = Scene(R"({"version": 1, "objects": [
      {"name": "Board", "children": [{"template": "T/Row"}]},
      {"name": "Pointer", "components": [{"type": "CoreLinker", "target": "Board/Row/Second/Mark"}]}]})");
  ASSERT_EQ(scene.objects.size(), 2u);
  world.SetSceneLoader([&scene](std::string_view) { return &scene; });
  ASSERT_TRUE(world.LoadSceneNow("Board"));
  const CoreLinker* linker = world.Find("Pointer")->GetComponent<CoreLinker>();
  ASSERT_NE(linker, nullptr);
  ASSERT_TRUE(linker->target);
  EXPECT_EQ(PathOf(*linker->target.get()), "Board/Row/Second/Mark");
}

TEST_F(Pieces, AFileReadEarlierKeepsItsCopyWhenTheCacheIsCleared) {
  std::string error;
  const std::optional<ObjectDef> def = ReadTemplate(
      R"({"version": 1, "object": {"name": "Holder", "children": [{"template": "T/Tile"}]}})", "holder.json", error);
  ASSERT_TRUE(def) << error;
  Assets::ClearCaches();
  Write("T/Tile", R"({"version": 1, "object": {"name": "Changed"}})");
  EXPECT_EQ(def->children[0].name, "Tile");
  EXPECT_EQ(def->children[0].components.size(), 1u);
}

// Chains of pieces: a piece may stand for up to kMaxPieceDepth templates.
TEST_F(Pieces, PiecesNestUpToTheDepthLimitAndNoFurther) {
  WriteChain("D", kMaxPieceDepth);  // D1 holds 7 more templates: as a piece it stands for 8
  std::string error;
  const std::optional<SceneDef> fits =
      ReadScene(R"({"version": 1, "objects": [{"template": "D1"}]})", "fits.json", error);
  ASSERT_TRUE(fits) << error;
  const ObjectDef* walk = &fits->objects[0];
  for (int i = 1; i < kMaxPieceDepth; ++i) {
    ASSERT_EQ(walk->children.size(), 1u);
    walk = &walk->children[0];
  }
  EXPECT_EQ(walk->name, "D" + std::to_string(kMaxPieceDepth));
  ASSERT_EQ(walk->children.size(), 1u);
  EXPECT_EQ(walk->children[0].name, "Leaf");

  WriteChain("E", kMaxPieceDepth + 1);
  // E1 itself reads (it is a root, not a piece), but standing as a piece it is one too deep.
  ASSERT_NE(Assets::LoadTemplate("E1", error), nullptr) << error;
  EXPECT_FALSE(ReadScene(R"({"version": 1, "objects": [{"template": "E1"}]})", "deep.json", error));
  EXPECT_EQ(error,
            "deep.json: /objects/0/template: template \"E1\" would nest pieces 9 templates deep here; "
            "at most 8 are allowed");
}

TEST_F(Pieces, ATooLongChainIsCutShortAndItsInnerTemplatesStillReadOnTheirOwn) {
  WriteChain("R", 200);
  std::string error;
  // R1 stands for 200 templates: refused without following the chain to its end.
  EXPECT_EQ(Assets::LoadTemplate("R1", error), nullptr);
  EXPECT_NE(error.find("pieces nest more than 8 templates deep: R1 -> R2 -> R3 -> R4 -> R5 -> R6 -> R7 -> R8 -> "
                       "R9 -> R10"),
            std::string::npos)
      << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);

  // Q2 holds 8 more templates and is fine as a root, but it failed while Q1 was
  // read (cut off at Q10): that failure belongs to Q1 and must not stick to Q2.
  WriteChain("Q", 10);
  EXPECT_EQ(Assets::LoadTemplate("Q1", error), nullptr);
  const ObjectDef* inner = Assets::LoadTemplate("Q2", error);
  ASSERT_NE(inner, nullptr) << error;
  EXPECT_EQ(inner->pieceDepth, 8);
  EXPECT_EQ(Assets::LoadTemplate("Q1", error), nullptr);  // and Q1 still fails, now on Q2's depth
  EXPECT_NE(error.find("template \"Q2\" would nest pieces 9 templates deep here"), std::string::npos) << error;
}

// A bad piece: one line "FILE: POINTER: REASON" for the file that uses it.
struct BadPiece {
  const char* what;
  const char* templateFile;  // the file read, as a template at Resources/Bad.json
  // The expected message after "<Bad.json path>: "; "@" stands for the override folder's Resources/.
  const char* message;
};

const BadPiece kBadPieces[] = {
    {"a member beside template that a piece may not set",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "T/Tile", "tag": "Level"}]}})",
     "/object/children/0/tag: a piece takes only \"name\", \"position\", \"rotation\", \"scale\" and \"active\" "
     "beside \"template\", not \"tag\""},
    {"components beside template",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "T/Tile", "components": []}]}})",
     "/object/children/0/components: a piece takes only \"name\", \"position\", \"rotation\", \"scale\" and "
     "\"active\" beside \"template\", not \"components\""},
    {"a template path that is not a string",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": 12}]}})",
     "/object/children/0/template: expected a template path, found the number 12"},
    {"an override of the wrong kind",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "T/Tile", "rotation": "90"}]}})",
     "/object/children/0/rotation: expected degrees as a number, found the string \"90\""},
    {"a name that is not a string",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "T/Tile", "name": 3}]}})",
     "/object/children/0/name: expected a string, found the number 3"},
    {"a template that is not there",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "T/Nope"}]}})",
     "/object/children/0/template: no template \"T/Nope\" in the resources (looked for Resources/T/Nope.json)"},
    {"a template that does not read",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"name": "Group", "children": [
         {"template": "T/Broken", "position": [1, 2]}]}]}})",
     "/object/children/0/children/0/template: template \"T/Broken\" does not read: @T/Broken.json: "
     "/object/children/0/layer: no layer is named \"Lava\""},
    {"a template that uses itself", R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "Bad"}]}})",
     "/object/children/0/template: template \"Bad\" is used inside itself: Bad -> Bad"},
    {"two templates that use each other",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "T/Other"}]}})",
     "/object/children/0/template: template \"T/Other\" does not read: @T/Other.json: /object/children/0/template: "
     "template \"Bad\" is used inside itself: Bad -> T/Other -> Bad"},
    {"a piece placed too far off to simulate",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "T/Tile", "position": [3e6, 0]}]}})",
     "/object/children/0/position/0: the number 3000000.0 is out of range (at most 1e+06 either way)"},
    {"a piece turned by a rotation beyond a float",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "T/Tile", "rotation": -4e38}]}})",
     "/object/children/0/rotation: the number -4e+38 is out of range (at most 1e+06 either way)"},
    {"a piece whose template's own scale multiplies past the bound",
     R"({"version": 1, "object": {"name": "Bad", "scale": [400, 1], "children": [{"template": "T/Tile"}]}})",
     "/object/children/0/template: the scales down to here multiply to 1200; at most 1000 is allowed"},
    {"a piece scaled past the bound",
     R"({"version": 1, "object": {"name": "Bad", "scale": [1, 20], "children": [{"template": "T/Tile",
         "scale": [60, 1]}]}})",
     "/object/children/0/scale: the scales down to here multiply to 1200; at most 1000 is allowed"},
    {"a template path holding a line break",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "T/\n[info] Nope"}]}})",
     "/object/children/0/template: no template \"T/\\n[info] Nope\" in the resources (looked for "
     "Resources/T/\\n[info] Nope.json)"},
    {"a piece that takes its objects past the depth limit",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"name": "A", "children": [{"template": "T/Tall"}]}]}})",
     "/object/children/0/children/0/template: template \"T/Tall\" would nest objects 257 deep here; at most 256 "
     "are allowed"},
    {"a template whose objects refer to each other by path",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "T/Linked"}]}})",
     "/object/children/0/template: template \"T/Linked\" cannot be a piece: CoreLinker.target on \"Linked/Arm\" "
     "refers to an object by path, and its paths would not survive the move"},
    {"a template whose list of references holds a path",
     R"({"version": 1, "object": {"name": "Bad", "children": [{"template": "T/Listed"}]}})",
     "/object/children/0/template: template \"T/Listed\" cannot be a piece: CoreLinker.many on \"Listed\" "
     "refers to an object by path, and its paths would not survive the move"},
};

TEST_F(Pieces, ABadPieceStopsTheFileWithOneLineNamingTheTemplate) {
  Write("T/Broken", R"({"version": 1, "object": {"name": "Broken", "children": [{"name": "X", "layer": "Lava"}]}})");
  Write("T/Other", R"({"version": 1, "object": {"name": "Other", "children": [{"template": "Bad"}]}})");
  Write("T/Linked", R"({"version": 1, "object": {"name": "Linked", "children": [{"name": "Arm",
      "components": [{"type": "CoreLinker", "target": "Linked", "outside": null}]}]}})");
  Write("T/Listed", R"({"version": 1, "object": {"name": "Listed",
      "components": [{"type": "CoreLinker", "many": [null, "Listed"]}]}})");
  // 255 objects deep: fine on its own, one too many two levels down.
  std::string tall = R"({"version": 1, "object": {"name": "Tall", "children": [)";
  for (int i = 2; i < kMaxObjectDepth; ++i) tall += R"({"name": "T", "children": [)";
  for (int i = 2; i < kMaxObjectDepth; ++i) tall += "]}";
  Write("T/Tall", tall + "]}}");
  const std::string folder = (dir_.Path() / "Resources").string() + "/";
  for (const BadPiece& bad : kBadPieces) {
    SCOPED_TRACE(bad.what);
    Assets::ClearCaches();
    Write("Bad", bad.templateFile);
    std::string expected = FileOf("Bad") + ": " + bad.message;
    for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@'))
      expected.replace(at, 1, folder);
    std::string error;
    EXPECT_EQ(Assets::LoadTemplate("Bad", error), nullptr);
    EXPECT_EQ(error, "template \"Bad\" does not read: " + expected);
    EXPECT_EQ(error.find('\n'), std::string::npos);

    // Through the game's path: nothing is built, and the line is logged once.
    Assets::ClearCaches();
    LogCapture capture;
    const size_t before = world.ObjectCount();
    EXPECT_EQ(Instantiate(TemplateRef{"Bad"}), nullptr);
    EXPECT_EQ(Instantiate(TemplateRef{"Bad"}), nullptr);
    EXPECT_EQ(world.ObjectCount(), before);
    const std::vector<std::string> errors = capture.Matching("[error]");
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(capture.Lines());
    std::string line = errors[0];
    while (!line.empty() && line.back() == '\n') line.pop_back();
    EXPECT_EQ(line, "[error] template \"Bad\" does not read: " + expected);
  }
}

// Templates that do not read, one after another (more than kMaxPieceDepth of
// them), leave nothing behind: each says what is wrong with itself, and the
// good templates and levels read after them still load.
TEST_F(Pieces, ManyBadTemplatesInARowLeaveTheGoodOnesLoading) {
  const char* kBadPositions[] = {"[1e500, 0]", "[0, -1e400]", "[3.5e38, 0]", "[1.7e38, 1.7e38]", "[0, 0, 1e39]",
                                 "[2e6, 0]",   "[1e308, 0]",  "[0, 1e10]",   "[-1e7, 0]",        "[0, 9e99]"};
  std::vector<std::string> paths;
  for (const char* position : kBadPositions) {
    const std::string path = "Broken/B" + std::to_string(paths.size());
    Write(path, std::string(R"({"version": 1, "object": {"name": "Bad", "children": [
        {"name": "Part", "position": )") +
                    position + "}]}}");
    paths.push_back(path);
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_EQ(Assets::LoadTemplate(path, error), nullptr);
    EXPECT_EQ(error.rfind("template \"" + path + "\" does not read: " + FileOf(path) + ":", 0), 0u) << error;
    EXPECT_EQ(error.find("used inside itself"), std::string::npos) << error;
    EXPECT_EQ(error.find("nest more than"), std::string::npos) << error;
  }
  // A template whose pieces are good reads, as does one reached through them.
  std::string error;
  const ObjectDef* row = Assets::LoadTemplate("T/Row", error);
  ASSERT_NE(row, nullptr) << error;
  EXPECT_EQ(row->children.size(), 2u);
  WriteChain("G", kMaxPieceDepth);
  EXPECT_NE(Assets::LoadTemplate("G1", error), nullptr) << error;
  // And a scene holding a bad piece says so about the bad template alone.
  EXPECT_FALSE(ReadScene(R"({"version": 1, "objects": [{"template": "Broken/B0"}]})", "scene.json", error));
  EXPECT_NE(error.find("the number 1e500 is out of range"), std::string::npos) << error;
}

TEST_F(Pieces, NullReferencesInATemplateDoNotStopItBeingAPiece) {
  Write("T/Unlinked", R"({"version": 1, "object": {"name": "Unlinked",
      "components": [{"type": "CoreLinker", "target": null, "many": [null]}]}})");
  const ObjectDef def = Template(R"({"version": 1, "object": {"name": "Holder", "children": [
      {"template": "T/Unlinked"}]}})");
  ASSERT_EQ(def.children.size(), 1u);
  EXPECT_EQ(def.children[0].name, "Unlinked");
}

}  // namespace
}  // namespace tp::coretest
