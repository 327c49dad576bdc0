// The person-model bot on hand-built pictures: a camera, a runner moved by
// the test at a known speed and tiles at known places, so that a test knows,
// without asking the bot, when a tile came on screen and when the runner was
// at its centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Registration.h"
#include "bot/HumanPlayer.h"
#include "engine/World.h"
#include "platform/Camera.h"
#include "platform/Rendering.h"

namespace tp {
namespace {

constexpr double kFrame = 1.0 / 60;

class HumanPicture : public ::testing::Test {
 protected:
  HumanPicture() { RegisterAllComponents(); }

  Camera& MakeCamera(Vector2 at, float degrees = 0, float size = 4) {
    GameObject& o = world.CreateObject("Main Camera");
    o.tag = "MainCamera";
    o.transform().SetPosition(at);
    o.transform().SetEulerZ(degrees);
    Camera& camera = o.AddComponent<Camera>();
    camera.orthographicSize = size;
    return camera;
  }

  GameObject& Sprite(std::string name, std::string sprite, Vector2 at, float degrees = 0, Transform* parent = nullptr) {
    GameObject& o = world.CreateObject(std::move(name), parent);
    o.transform().SetPosition(at);
    o.transform().SetEulerZ(degrees);
    o.AddComponent<SpriteRenderer>().sprite = {std::move(sprite)};
    return o;
  }

  // The character as its templates build it: the tag on the root, the
  // picture on a child.
  GameObject& Runner(Vector2 at) {
    GameObject& root = world.CreateObject("0");
    root.tag = "Player";
    root.transform().SetPosition(at);
    Sprite("Body", "Animal0", at, 0, &root.transform());
    return root;
  }

  std::vector<std::string> Seen(const Camera& camera) {
    std::vector<std::string> names;
    for (const SeenSprite& s : SeePicture(world.Roots(), camera)) names.push_back(s.object.get()->name);
    return names;
  }

  World world;
};

TEST_F(HumanPicture, SeesOnlySpritesInsideTheTurnedViewAndDrawn) {
  // A 9:16 view of size 4 is 2.25 wide and 4 high each side of its centre,
  // along the camera's own axes.
  struct Case {
    float cameraDegrees;
    Vector2 at;
    bool seen;
  };
  const Case cases[] = {
      {0, {0, 3.9f}, true},
      {0, {2.2f, 0}, true},
      {0, {2.3f, 0}, false},
      {0, {0, 4.1f}, false},
      {0, {-2.2f, -3.9f}, true},
      // Turned a quarter: the long side lies along x.
      {90, {3.9f, 0}, true},
      {90, {0, 3.9f}, false},
      {90, {0, 2.2f}, true},
      {270, {-3.9f, 0}, true},
      // Turned 45 degrees: (-2.5, 2.5) lies 3.54 up the view's own axis, in
      // (out of the unturned view); (0, 3.5) lies 2.47 across it, out (in the
      // unturned view); (3, -3) lies 4.24 down it, out.
      {45, {-2.5f, 2.5f}, true},
      {45, {0, 3.5f}, false},
      {45, {3, -3}, false},
  };
  for (const Case& c : cases) {
    world.Clear();
    const Camera& camera = MakeCamera({10, 20}, c.cameraDegrees);
    Sprite("Arrow", "TileArrow", Vector2{10, 20} + c.at);
    const std::vector<std::string> seen = Seen(camera);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Arrow"), c.seen ? 1 : 0)
        << "camera turned " << c.cameraDegrees << ", tile at (" << c.at.x << ", " << c.at.y << ") from its centre";
  }
}

TEST_F(HumanPicture, HiddenSpritesAreNotSeen) {
  const Camera& camera = MakeCamera({0, 0});
  Sprite("Shown", "TileArrow", {0, 1});
  Sprite("Inactive", "TileArrow", {0, 2}).SetActive(false);
  GameObject& parent = world.CreateObject("HiddenGroup");
  parent.SetActive(false);
  Sprite("UnderInactive", "TileArrow", {0, 3}, 0, &parent.transform());
  Sprite("Disabled", "TileArrow", {0, -1}).GetComponent<SpriteRenderer>()->SetEnabled(false);
  Sprite("Transparent", "TileArrow", {0, -2}).GetComponent<SpriteRenderer>()->color.a = 0;
  Sprite("NoSprite", "", {0, -3});
  EXPECT_EQ(Seen(camera), std::vector<std::string>{"Shown"});

  // Shown again, it is seen again.
  parent.SetActive(true);
  EXPECT_EQ(Seen(camera), (std::vector<std::string>{"Shown", "UnderInactive"}));
}

TEST_F(HumanPicture, TheRunnerIsTheCharactersPicture) {
  const Camera& camera = MakeCamera({0, 0});
  Runner({0, -1});
  Sprite("Tile", "Tile", {0, 0});
  const std::vector<SeenSprite> picture = SeePicture(world.Roots(), camera);
  ASSERT_EQ(picture.size(), 2u);
  EXPECT_TRUE(picture[0].runner);
  EXPECT_EQ(picture[0].object.get()->name, "Body");
  EXPECT_FALSE(picture[1].runner);
}

// A runner going up the column x = 0 at a steady speed, with the camera
// `cameraAhead` above it, past arrow tiles the test lays; the test knows when
// each came on screen and when the runner crossed its centre.
class HumanTiming : public HumanPicture {
 protected:
  struct Timeline {
    std::vector<HumanPlayer::Tap> taps;
    std::vector<double> seenAt;    // by tile, from the geometry
    std::vector<double> centreAt;  // by tile
  };

  Timeline Run(uint64_t seed, const std::vector<float>& tileYs, float speed, float cameraAhead = 1.5f,
               float tileDegrees = 90, double seconds = 0) {
    world.Clear();
    Camera& camera = MakeCamera({0, cameraAhead});
    GameObject& runner = Runner({0, 0});
    std::vector<GameObject*> tiles;
    for (float y : tileYs) tiles.push_back(&Sprite("Arrow", "TileArrow", {0, y}, tileDegrees));
    Timeline line;
    line.seenAt.assign(tileYs.size(), -1);
    for (float y : tileYs) line.centreAt.push_back(y / speed);
    if (seconds <= 0) seconds = (tileYs.empty() ? 5 : tileYs.back() / speed) + 1;

    HumanPlayer person(seed);
    for (int frame = 0; frame * kFrame <= seconds; ++frame) {
      const double now = frame * kFrame;
      const float y = static_cast<float>(now * speed);
      runner.transform().SetPosition({0, y});
      camera.transform().SetPosition({0, y + cameraAhead});
      for (size_t i = 0; i < tileYs.size(); ++i)
        if (line.seenAt[i] < 0 && tileYs[i] - (y + cameraAhead) <= camera.orthographicSize) line.seenAt[i] = now;
      person.Look(SeePicture(world.Roots(), camera), now, kFrame);
    }
    line.taps = person.taps();
    return line;
  }

  static size_t TileOf(const HumanPlayer::Tap& tap, const std::vector<float>& tileYs) {
    for (size_t i = 0; i < tileYs.size(); ++i)
      if (std::fabs(tap.tile.centre.y - tileYs[i]) < 1e-4f) return i;
    ADD_FAILURE() << "a tap on a tile that is not there, at y " << tap.tile.centre.y;
    return 0;
  }
};

TEST_F(HumanTiming, TapsAtTheCentreWithinTheErrorWhenTheTileWasSeenInTime) {
  // Tiles 8 apart at 4 units a second: each is on screen 5.5 units (1.4 s)
  // before the runner reaches it, far more than any reaction time.
  std::vector<float> ys;
  for (int i = 1; i <= 40; ++i) ys.push_back(8.0f * i);
  const Timeline line = Run(11, ys, 4.0f);
  ASSERT_EQ(line.taps.size(), ys.size()) << "one tap a tile";
  double earliest = 1, latest = -1;
  for (const HumanPlayer::Tap& tap : line.taps) {
    const size_t i = TileOf(tap, ys);
    const double off = tap.at - line.centreAt[i];
    // The error, then the press lands in the first frame at or after the aim.
    EXPECT_GE(off, -HumanPlayer::kTimingErrorSeconds - 1e-6) << "tile " << i;
    EXPECT_LE(off, HumanPlayer::kTimingErrorSeconds + kFrame + 1e-6) << "tile " << i;
    EXPECT_GE(tap.tile.errorSeconds, -HumanPlayer::kTimingErrorSeconds);
    EXPECT_LE(tap.tile.errorSeconds, HumanPlayer::kTimingErrorSeconds);
    earliest = std::min(earliest, off);
    latest = std::max(latest, off);
  }
  // Forty draws spread over the error: some early, some late.
  EXPECT_LT(earliest, -0.02);
  EXPECT_GT(latest, 0.02 + kFrame);
}

TEST_F(HumanTiming, NeverTapsBeforeTheTileWasOnScreenPlusTheReactionTime) {
  // The camera barely looks ahead: a tile comes on screen 0.25 units
  // (0.125 s at 2 a second) before the runner reaches its centre, so every
  // tap waits for the reaction and comes after the centre.
  std::vector<float> ys;
  for (int i = 1; i <= 40; ++i) ys.push_back(3.0f * i);
  const float speed = 2.0f;
  const Timeline line = Run(12, ys, speed, /*cameraAhead=*/-3.75f);
  ASSERT_EQ(line.taps.size(), ys.size());
  double minReaction = 1, maxReaction = 0;
  for (const HumanPlayer::Tap& tap : line.taps) {
    const size_t i = TileOf(tap, ys);
    ASSERT_GE(line.seenAt[i], 0);
    EXPECT_NEAR(tap.tile.seenAt, line.seenAt[i], 1e-9) << "the bot saw tile " << i << " when it came on screen";
    const double reaction = tap.tile.reactionSeconds;
    EXPECT_GE(reaction, HumanPlayer::kReactionMinSeconds);
    EXPECT_LE(reaction, HumanPlayer::kReactionMaxSeconds);
    EXPECT_GE(tap.at, line.seenAt[i] + HumanPlayer::kReactionMinSeconds - 1e-9) << "tile " << i;
    EXPECT_GE(tap.at, line.seenAt[i] + reaction - 1e-9) << "tile " << i;
    // Bound by the reaction alone: the first frame after it.
    EXPECT_LT(tap.at, line.seenAt[i] + reaction + kFrame + 1e-9) << "tile " << i;
    minReaction = std::min(minReaction, reaction);
    maxReaction = std::max(maxReaction, reaction);
  }
  EXPECT_LT(minReaction, 0.22);
  EXPECT_GT(maxReaction, 0.28);
}

TEST_F(HumanTiming, TheSameSeedGivesTheSameTaps) {
  std::vector<float> ys;
  for (int i = 1; i <= 20; ++i) ys.push_back(4.0f * i);
  auto key = [](const Timeline& line) {
    std::vector<std::tuple<double, double, double>> out;
    for (const HumanPlayer::Tap& t : line.taps) out.emplace_back(t.at, t.tile.reactionSeconds, t.tile.errorSeconds);
    return out;
  };
  const auto first = key(Run(5, ys, 4.5f, 0));
  const auto again = key(Run(5, ys, 4.5f, 0));
  const auto other = key(Run(6, ys, 4.5f, 0));
  ASSERT_EQ(first.size(), ys.size());
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  // A try's seed depends on the run's seed and on the level.
  EXPECT_EQ(HumanPlayer::TrySeed(1, 30), HumanPlayer::TrySeed(1, 30));
  EXPECT_NE(HumanPlayer::TrySeed(1, 30), HumanPlayer::TrySeed(2, 30));
  EXPECT_NE(HumanPlayer::TrySeed(1, 30), HumanPlayer::TrySeed(1, 31));
}

TEST_F(HumanTiming, NoTapsOnPlainTrackOrOnAnArrowThatPointsTheWayItRuns) {
  // Plain track only.
  world.Clear();
  EXPECT_TRUE(Run(3, {}, 4.0f, 1.5f, 90, 5).taps.empty());
  // Arrows pointing up while the runner runs up.
  EXPECT_TRUE(Run(3, {5, 10, 15}, 4.0f, 1.5f, /*tileDegrees=*/0).taps.empty());
}

TEST_F(HumanTiming, AnArrowHiddenUntilCloseIsTappedOnlyAReactionTimeAfterItShows) {
  world.Clear();
  Camera& camera = MakeCamera({0, 1.5f});
  GameObject& runner = Runner({0, 0});
  GameObject& arrow = Sprite("Arrow", "TileArrow", {0, 3}, 270);
  arrow.SetActive(false);
  HumanPlayer person(9);
  const float speed = 4.0f;
  double shownAt = -1;
  for (int frame = 0; frame < 120; ++frame) {
    const double now = frame * kFrame;
    const float y = static_cast<float>(now * speed);
    runner.transform().SetPosition({0, y});
    camera.transform().SetPosition({0, y + 1.5f});
    // Shown when the runner is one unit before its centre.
    if (shownAt < 0 && y >= 2.0f) {
      arrow.SetActive(true);
      shownAt = now;
    }
    person.Look(SeePicture(world.Roots(), camera), now, kFrame);
  }
  ASSERT_EQ(person.taps().size(), 1u);
  EXPECT_GE(person.taps()[0].at, shownAt + HumanPlayer::kReactionMinSeconds - 1e-9);
  EXPECT_NEAR(person.taps()[0].tile.seenAt, shownAt, 1e-9);
}

}  // namespace
}  // namespace tp
