// The play scene is written by tools/scenes/levelgame.py, which cannot read
// the game's headers; these hold the scene it writes against the game's own
// facts: one level button per level, and the character starting level 1 with
// the speeds the level generator plans the first straights with.
#include <gtest/gtest.h>

#include <string>

#include "core/Levels.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "flow/LevelButtonPress.h"
#include "flow/LevelManager.h"
#include "levelgen/GateSpeeds.h"
#include "platform/Animation.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "player/PlayerController.h"
#include "support/GameHarness.h"
#include "support/ShippedGame.h"

namespace tp {
namespace {

class LevelGameSceneTest : public test::GameHarness {
 protected:
  LevelGameSceneTest() {
    test::UseShippedGame();
    UseStore(store);
    world.SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
  }

  MemorySettingsStore store;
};

TEST_F(LevelGameSceneTest, TheMapHasOneButtonPerLevel) {
  ASSERT_TRUE(world.LoadSceneNow("LevelGame"));
  Step();
  LevelManager* map = LevelManager::_instance.get();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->Level.size(), static_cast<size_t>(levels::kLevelCount))
      << "LEVEL_COUNT in tools/scenes/levelgame.py differs from the game's level count";
  for (size_t i = 0; i < map->Level.size(); ++i) EXPECT_NE(map->Level[i].get(), nullptr) << "level " << i + 1;
}

TEST_F(LevelGameSceneTest, TheCharacterStartsLevel1WithTheGeneratorsStartSpeeds) {
  store.SetInt("HelpPanel", 1);
  ASSERT_TRUE(world.LoadSceneNow("LevelGame"));
  Step();
  ASSERT_EQ(PressLevelButton(1), "");
  // The character finds its animator on start, a frame after it is placed.
  PlayerController* player = nullptr;
  for (int frame = 0; frame < 60 && !(player && player->Anim); ++frame) {
    Step();
    player = PlayerController::_instance.get();
  }
  ASSERT_NE(player, nullptr) << "no character placed within a second of pressing level 1";
  ASSERT_NE(player->Anim.get(), nullptr);
  EXPECT_EQ(player->SpeedUp, levelgen::kStartSpeed.speedUp);
  EXPECT_EQ(player->Anim->speed, levelgen::kStartSpeed.animSpeed);
}

}  // namespace
}  // namespace tp
