#include <gtest/gtest.h>

#include "app/Registration.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "flow/LevelManager.h"
#include "level/LevelLoader.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace tp {
namespace {

// A world whose assets are the small fixture set: templates Level1..Level4
// and a handful of level files, nothing else.
class LevelLoaderTest : public test::GameHarness {
 protected:
  void SetUp() override {
    UseAssets(TP_TEST_FIXTURES "/level");
    loaderObject_ = &world_.CreateObject("LevelLoader");
    loader_ = &loaderObject_->AddComponent<LevelLoader>();
  }
  // Names of the level objects in the scene, in creation order.
  std::vector<std::string> Levels() {
    std::vector<std::string> names;
    for (GameObject* o : world_.FindGameObjectsWithTag("Level")) names.push_back(o->name);
    return names;
  }

  World& world_ = world;
  GameObject* loaderObject_ = nullptr;
  LevelLoader* loader_ = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(LevelLoaderTest, SpawnsOneTemplatePerFrameInFileOrder) {
  loader_->InitiateLevel("Level3");
  // The first copy is made synchronously, the rest one per frame.
  EXPECT_EQ(Levels(), Names({"Level2"}));
  Step();
  EXPECT_EQ(Levels(), Names({"Level2", "Level3"}));
  Step();
  EXPECT_EQ(Levels(), Names({"Level2", "Level3", "Level1"}));
  Step(5);
  EXPECT_EQ(Levels(), Names({"Level2", "Level3", "Level1"}));

  auto levels = world_.FindGameObjectsWithTag("Level");
  EXPECT_EQ(levels[0]->transform().position(), Vector3(1, 2, 0));
  EXPECT_EQ(levels[2]->transform().position(), Vector3(-1, 20, 5));
  for (GameObject* level : levels) {
    EXPECT_EQ(level->transform().parent(), nullptr);
    EXPECT_EQ(level->transform().eulerZ(), 0.0f);
    // Children come along, placed relative to the copy.
    ASSERT_NE(level->transform().Find("Diamond/Diamond"), nullptr);
  }
  EXPECT_EQ(levels[1]->transform().Find("Tile")->position(), Vector3(0, 11, 0));
  ASSERT_TRUE(loader_->LevelToLoad);
  EXPECT_EQ(loader_->LevelToLoad->name, "Levels/Level1/Level3");
  ASSERT_TRUE(loader_->levelData);
  EXPECT_EQ(loader_->levelData->Name, "three entries");
}

TEST_F(LevelLoaderTest, TwoRequestsInOneFrameInterleave) {
  loader_->InitiateLevel("Level3");
  loader_->InitiateLevel("Level4");
  Step(3);
  EXPECT_EQ(Levels(), Names({"Level2", "Level4", "Level3", "Level4", "Level1"}));
  // The later request replaced the shared record; the first walk kept its own list.
  EXPECT_EQ(loader_->levelData->ObjectsToSpawn.size(), 2u);
  EXPECT_EQ(loader_->LevelToLoad->name, "Levels/Level1/Level4");
}

TEST_F(LevelLoaderTest, EmptyLevelSpawnsNothing) {
  loader_->InitiateLevel("Empty");
  Step(3);
  EXPECT_TRUE(Levels().empty());
  ASSERT_TRUE(loader_->levelData);
  EXPECT_EQ(loader_->levelData->Name, "nothing");
}

struct FailureCase {
  const char* label;
  const char* level;
  Names spawned;          // what the request itself places
  bool textFound;         // LevelToLoad after the request
  const char* logNeedle;  // the one line that says why
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class LevelLoaderFailure : public LevelLoaderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LevelLoaderFailure, LogsOneLineAndNeverRespawnsThePreviousLevel) {
  const FailureCase& c = GetParam();
  loader_->InitiateLevel("Level2");
  Step(2);
  ASSERT_EQ(Levels(), Names({"Level2"}));

  test::LogCapture log;
  loader_->InitiateLevel(c.level);
  Step(6);
  Names expected{"Level2"};
  expected.insert(expected.end(), c.spawned.begin(), c.spawned.end());
  EXPECT_EQ(Levels(), expected);
  EXPECT_EQ(loader_->LevelToLoad.has_value(), c.textFound);
  // The earlier record stays as it was.
  ASSERT_TRUE(loader_->levelData);
  if (c.spawned.empty()) {
    EXPECT_EQ(loader_->levelData->ObjectsToSpawn.size(), 1u);
  }
  auto lines = log.Matching(std::string("level \"") + c.level + "\"");
  ASSERT_EQ(lines.size(), 1u) << "log lines about the level";
  EXPECT_NE(lines[0].find(c.logNeedle), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelLoaderFailure,
    ::testing::Values(
        FailureCase{"MissingFile", "Level77", {}, false, "no level file Levels/Level1/Level77"},
        FailureCase{"NotJson", "Broken", {}, true, "Broken does not read: level file:3:1: not JSON"},
        FailureCase{"UnknownPrefab", "WrongCase", {}, true, "entry 1: unknown \"PrefabType\""},
        FailureCase{
            "MissingTemplate", "NoTemplate", {"Level1", "Level2"}, true, "entry 2: no template Prefabs/Level99"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LevelLoaderTest, StopsPlacingWhenTheLoaderIsDestroyed) {
  loader_->InitiateLevel("Level3");
  EXPECT_EQ(Levels().size(), 1u);
  // Asked for between frames, the destroy lands before the next frame runs.
  world_.Destroy(*loaderObject_);
  Step(5);
  EXPECT_EQ(Levels(), Names({"Level2"}));
  EXPECT_FALSE(LevelLoader::_instance);
}

TEST_F(LevelLoaderTest, StartLoadsTheLevelChosenOnTheMapAndFirstLoaderIsTheInstance) {
  GameObject& map = world_.CreateObject("LevelManager");
  map.AddComponent<LevelManager>()._levelIndex = 2;
  GameObject& second = world_.CreateObject("Another loader");
  second.AddComponent<LevelLoader>();
  EXPECT_EQ(LevelLoader::_instance.get(), loader_);
  Step();  // both loaders start; each asks for Level2
  EXPECT_EQ(Levels(), Names({"Level2", "Level2"}));
  EXPECT_EQ(loader_->LevelToLoad->name, "Levels/Level1/Level2");
}

}  // namespace
}  // namespace tp
