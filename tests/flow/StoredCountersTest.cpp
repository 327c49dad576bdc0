// Stored counters near the int limits: what the game adds to them stops at
// the limit instead of wrapping to the other end (a total of diamonds gone
// negative, a level index turned into the last one).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "characters/CharacterManager.h"
#include "core/SaturatingInt.h"
#include "core/StoreKeys.h"
#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "shop/Shop.h"

namespace tp {
namespace {

TEST(SaturatingAdd, StopsAtTheIntLimitsWhateverTheDelta) {
  struct Case {
    int32_t value;
    int64_t delta;
    int32_t sum;
  };
  constexpr int64_t kSpan = int64_t{1} << 32;  // the whole int32 range
  const Case cases[] = {
      {5, -3, 2},
      {0, 0, 0},
      {INT_MAX - 7, 7, INT_MAX},
      {INT_MAX - 2, 7, INT_MAX},
      {INT_MAX, 1, INT_MAX},
      {INT_MIN + 1, -1, INT_MIN},
      {INT_MIN, -1, INT_MIN},
      {INT_MIN, -5, INT_MIN},
      // A best far below zero taken from a new result: the difference alone
      // is past the int range.
      {-10, int64_t{10} - INT_MIN, INT_MAX},
      {INT_MIN, int64_t{INT_MAX} - INT_MIN, INT_MAX},
      {INT_MAX, int64_t{INT_MIN} - INT_MAX, INT_MIN},
      {INT_MIN, kSpan - 2, INT_MAX - 1},
      {INT_MIN, kSpan - 1, INT_MAX},
      {INT_MAX, -kSpan + 1, INT_MIN},
      {INT_MAX, -kSpan, INT_MIN},
      {INT_MIN, INT64_MAX, INT_MAX},
      {INT_MAX, INT64_MIN, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " + " + std::to_string(c.delta));
    EXPECT_EQ(SaturatingAdd(c.value, c.delta), c.sum);
  }
}

class StoredCountersTest : public flowtest::FlowFixture {};

// The snail's finish steps the level in play back by one, never below the
// first level.
TEST_F(StoredCountersTest, TheSnailsStepBackOfTheLevelInPlayStaysInRange) {
  const int32_t cases[][2] = {{5, 4}, {0, 0}, {INT_MAX, INT_MAX - 1}, {INT_MIN, 0}, {INT_MIN + 1, 0}};
  for (const auto& [stored, after] : cases) {
    SCOPED_TRACE(stored);
    store.SetInt(key::kValueMaxLevel, 1);
    store.SetInt(key::kValuePlayLevel, stored);
    Load("Play");
    GameManager* game = GameManager::_instance.get();
    ASSERT_NE(game, nullptr);
    game->isInstance = true;
    Step();
    EXPECT_EQ(store.GetInt(key::kValuePlayLevel), after);
    world.Clear();
  }
}

TEST_F(StoredCountersTest, SnailsBoughtOrEarnedStopAtTheIntMaximum) {
  struct Case {
    const char* how;
    int32_t snails;
    int32_t after;
  };
  const Case cases[] = {
      {"bought", 3, 5},
      {"bought", INT_MAX - 1, INT_MAX},
      {"bought", INT_MAX, INT_MAX},
      {"video", INT_MAX - 1, INT_MAX},
      {"video", INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " with " + std::to_string(c.snails));
    store.SetInt(key::kSnail, c.snails);
    store.SetInt(key::kDiamondTotal, 1000);
    Shop& shop = world.CreateObject("Shop").AddComponent<Shop>();
    Step();  // Start reads the stored snails
    if (std::string(c.how) == "bought") {
      shop.MinusDiamond();
      EXPECT_EQ(store.GetInt(key::kDiamondTotal), 1000 - Shop::kSnailPrice);
    } else {
      shop.FreeVideo();
    }
    EXPECT_EQ(store.GetInt(key::kSnail), c.after);
    EXPECT_EQ(shop.snailValue, c.after);
    world.Clear();
  }
}

// A level chosen on the map is stored as the level in play, one below its
// number: the lowest number does not wrap to the highest index.
TEST_F(StoredCountersTest, ALevelChosenAtTheIntMinimumStaysThere) {
  const int32_t cases[][2] = {{3, 2}, {1, 0}, {INT_MIN, INT_MIN}, {INT_MIN + 1, INT_MIN}};
  for (const auto& [level, stored] : cases) {
    SCOPED_TRACE(level);
    LevelManager& map = world.CreateObject("Map").AddComponent<LevelManager>();
    map.Selectlevel(level);
    EXPECT_EQ(store.GetInt(key::kValuePlayLevel), stored);
    world.Clear();
  }
}

// The number of selected characters, kept in "Check", counts up and down by
// one and stops at the limits.
TEST_F(StoredCountersTest, TheSelectedCharacterCountStopsAtTheIntLimits) {
  struct Case {
    int32_t stored;
    bool alreadyChosen;  // character 2 is chosen: a select takes it out
    int32_t after;
  };
  const Case cases[] = {
      {2, false, 3},
      {INT_MAX - 1, false, INT_MAX},
      {INT_MAX, false, INT_MAX},
      {3, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.alreadyChosen ? " chosen" : " not chosen"));
    store.DeleteAll();
    store.SetInt(key::kCheck, c.stored);
    store.SetInt(key::Choosed(0), 1);
    store.SetInt(key::Choosed(2), c.alreadyChosen ? 1 : 0);
    CharacterManager& roster = world.CreateObject("Roster").AddComponent<CharacterManager>();
    Step();  // Start reads the stored count and the choices
    roster.SelectCharacter2();
    EXPECT_EQ(store.GetInt(key::kCheck), c.after);
    world.Clear();
  }
}

}  // namespace
}  // namespace tp
