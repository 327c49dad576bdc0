// The character on a real track in the physics world: tiles and death zones
// laid out as the track geometry says, taps given by frame, contacts reported
// by the physics step.
#include <set>
#include <utility>

#include "level/LevelLoader.h"
#include "player/LevelString.h"
#include "player/PlayerFixture.h"

namespace tp::playertest {
namespace {

class PlayerOnTrack : public PlayerFixture {
 protected:
  using Cell = std::pair<int, int>;

  // Lays tiles on `path` (the cell of `arrowAt` holds an arrow turned
  // `arrowDegrees`) and a death zone in every neighbouring cell off the path.
  void Track(const std::vector<Cell>& path, Cell arrowAt, float arrowDegrees) {
    const std::set<Cell> onPath(path.begin(), path.end());
    std::set<Cell> zones;
    for (const Cell& c : path) {
      if (c == arrowAt)
        Tile("Arrow", "Number", {float(c.first), float(c.second)}, arrowDegrees);
      else
        Tile("Tile", "Ground", {float(c.first), float(c.second)});
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          const Cell n{c.first + dx, c.second + dy};
          if (!onPath.count(n)) zones.insert(n);
        }
    }
    for (const Cell& z : zones) DeathZone({float(z.first), float(z.second)});
  }
};

TEST_F(PlayerOnTrack, ATapInTheWindowTurnsOntoTheRowAndAMissedOrEarlyTapDies) {
  // Up the column x = 0 to the arrow at (0, 3), which points left into the row y = 3.
  std::vector<Cell> path;
  for (int y = -2; y <= 3; ++y) path.push_back({0, y});
  for (int x = -1; x >= -8; --x) path.push_back({x, 3});

  struct Case {
    const char* label;
    float tapAtY;  // the character's centre; a huge value: no tap
    bool survives;
  };
  const float arrowY = 3;
  const std::vector<Case> cases = {
      {"no tap", 1e9f, false},
      {"tap at the arrow centre", arrowY - 0.1f, true},
      {"tap just inside the early edge", arrowY - track::kTurnEarliest + 0.05f, true},
      {"tap too early", arrowY - 0.7f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world.Clear();
    Track(path, {0, 3}, 90);
    Score();
    PlayerController& pc = Character({0, 0});
    bool tapped = false;
    for (int frame = 0; frame < 150 && PlayerController::_instance; ++frame) {
      if (!tapped && pc.transform().position().y >= c.tapAtY) {
        tapped = true;
        Tap();
      } else {
        Step();
      }
    }
    EXPECT_EQ(static_cast<bool>(PlayerController::_instance), c.survives);
    if (c.survives) {
      EXPECT_TRUE(pc.IsLeft);
      EXPECT_LT(pc.transform().position().x, -3);
      EXPECT_NEAR(pc.transform().position().y, arrowY, track::kSafeOffset);
      EXPECT_EQ(ScoreManager::_instance->_score, 40);
    } else {
      EXPECT_EQ(world.Find("0"), nullptr);
    }
  }
}

TEST_F(PlayerOnTrack, AFlyingCharacterPassesOverTheGapsDeathZone) {
  // Up the column, a jump tile at (0, 2), a gap with a death zone at (0, 3), track again from (0, 4).
  Tile("Tile", "Ground", {0, 0});
  Tile("Tile", "Ground", {0, 1});
  Tile("JumpTile", "Jump", {0, 2});
  DeathZone({0, 3});
  for (int y = 4; y <= 12; ++y) Tile("Tile", "Ground", {0, float(y)});
  PlayerController& pc = Character({0, 0});
  bool tapped = false;
  for (int frame = 0; frame < 200 && PlayerController::_instance; ++frame) {
    if (!tapped && pc.transform().position().y >= 1.9f) {
      tapped = true;
      Tap();
    } else {
      Step();
    }
  }
  ASSERT_TRUE(PlayerController::_instance);
  EXPECT_GT(pc.transform().position().y, 4.5f);  // coasting on past the gap
}

TEST_F(PlayerOnTrack, ALevelMarkerLoadsItsLevelWhenTheCharacterEntersIt) {
  world.CreateObject("LevelLoader").AddComponent<LevelLoader>();
  GameObject& markerObject = world.CreateObject("LevelMarker");
  markerObject.transform().SetPosition({0, 1});
  markerObject.AddComponent<BoxCollider2D>().SetIsTrigger(true);
  auto& marker = markerObject.AddComponent<LevelString>();
  marker.levelName = "Level";
  marker.number = 12;
  // Something else running through the marker loads nothing.
  GameObject& other = world.CreateObject("Ball");
  other.AddComponent<Rigidbody2D>().SetVelocity({0, 3});
  other.AddComponent<CircleCollider2D>().SetRadius(0.1f);
  other.transform().SetPosition({0, 0.3f});
  Seconds(0.3);
  EXPECT_EQ(world.FindGameObjectsWithTag("Level").size(), 0u);

  Character({0, 0});
  Seconds(0.5);
  const auto levels = world.FindGameObjectsWithTag("Level");
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0]->name, "Level12");
  EXPECT_EQ(levels[0]->transform().position(), Vector3(0, 20, 0));
  EXPECT_EQ(LevelLoader::_instance->LevelToLoad->name, "Levels/Level1/Level12");
}

}  // namespace
}  // namespace tp::playertest
