// The look-ahead measurement's safe frames, found on copies of the running
// process, against the plain truth: the same little track played from the
// start once per candidate frame with a single tap in that frame.
#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "bot/AutoPlayer.h"
#include "bot/LookAheadRecorder.h"
#include "player/PlayerFixture.h"

namespace tp::playertest {
namespace {

using lookahead::LookAheadRecorder;
using lookahead::TileRecord;

class LookAheadProbe : public PlayerFixture {
 protected:
  static constexpr uint32_t kSeed = 4711;

  struct Track {
    const char* label;
    bool jump;  // a jump tile at (0, 2) over a gap at (0, 3); else an arrow at (0, 3) turning left
    float speed;
    float animationSpeed;
  };

  // The character runs up x = 0 from y = -3 to the tile; everything around
  // the path is a death zone.
  void Build(const Track& t) {
    world.Clear();
    // Six frames of 1/60 s hold five fixed steps of 0.02 s: every run starts
    // at the same place in that cycle, so that the fixed steps fall on the
    // same frames of each.
    while (world.frameCount() % 6 != 0) Step();
    world.Seed(kSeed);
    std::set<std::pair<int, int>> path, gaps;
    auto column = [&](int fromY, int toY) {
      for (int y = fromY; y <= toY; ++y) path.insert({0, y});
    };
    if (t.jump) {
      column(-4, 1);
      Tile("JumpTile", "Jump", {0, 2});
      path.insert({0, 2});
      gaps.insert({0, 3});
      column(4, 16);
    } else {
      column(-4, 2);
      Tile("Arrow", "Number", {0, 3}, 90);
      path.insert({0, 3});
      for (int x = -1; x >= -10; --x) path.insert({x, 3});
    }
    for (const auto& [x, y] : path)
      if (!(x == 0 && y == 3 && !t.jump) && !(x == 0 && y == 2 && t.jump)) Tile("Tile", "Ground", {float(x), float(y)});
    std::set<std::pair<int, int>> zones = gaps;
    for (const auto& [x, y] : path)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if (!path.count({x + dx, y + dy})) zones.insert({x + dx, y + dy});
    for (const auto& [x, y] : zones) DeathZone({float(x), float(y)});
    Score();
    PlayerController& pc = Character({0, -3});
    pc.SpeedUp = t.speed;
    pc.GetComponent<Animator>()->speed = t.animationSpeed;
  }

  // Where the run has to get to for the tap to count as survived: along the
  // row after the turn, or well past the gap.
  static bool Through(const Track& t) {
    PlayerController* pc = PlayerController::_instance.get();
    if (!pc) return false;
    const Vector3 p = pc->transform().position();
    return t.jump ? p.y > 12 : p.x < -6;
  }
  static constexpr int kFrames = 360;
};

TEST_F(LookAheadProbe, SafeFramesAreTheFramesInWhichASingleTapSurvives) {
  const Track tracks[] = {
      {"arrow at the start speed", false, 2.9f, 1.0f},
      {"arrow at a fast gate's speed", false, 5.3f, 1.0f},
      {"jump at the start speed", true, 2.9f, 1.0f},
      {"jump fast, with a quick animation", true, 4.35f, 1.9f},
  };
  for (const Track& t : tracks) {
    SCOPED_TRACE(t.label);

    // The measurement, on a run the bot plays.
    Build(t);
    const int base = world.frameCount();
    AutoPlayer bot;
    LookAheadRecorder recorder({[&](bool press) {
                                  world.input().pointerPressed = press;
                                  Step();
                                },
                                [&] { return bot.Look(); }, [&] { return !PlayerController::_instance; }});
    bool tap = false;
    for (int i = 0; i < kFrames && PlayerController::_instance && !Through(t); ++i) {
      const bool pressed = tap;
      world.input().pointerPressed = tap;
      Step();
      tap = bot.Look();
      recorder.AfterFrame(pressed, 1);
    }
    recorder.Finish();
    ASSERT_TRUE(Through(t)) << "the bot's own run did not get through";
    const std::vector<TileRecord> records = recorder.TappedRecords();
    ASSERT_EQ(records.size(), 1u);
    const TileRecord& r = records.front();
    ASSERT_EQ(r.error, "");
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.jump, t.jump);
    std::set<int> measured;
    for (const auto& f : r.frames)
      if (f.tapSurvives) measured.insert(f.frame - base);
    ASSERT_FALSE(measured.empty());
    EXPECT_TRUE(measured.count(r.botTap - base)) << "the bot's own tap, which survived, is not among the safe frames";

    // The truth: from a fresh start, one tap in frame k and nothing else.
    // The candidates reach a few frames past the measured ones on both sides.
    const int from = r.frames.front().frame - base - 3, to = r.frames.back().frame - base + 3;
    std::set<int> survived;
    for (int k = from; k <= to; ++k) {
      Build(t);
      const int start = world.frameCount();
      for (int i = 0; i < kFrames && PlayerController::_instance && !Through(t); ++i) {
        world.input().pointerPressed = world.frameCount() + 1 - start == k;
        Step();
      }
      if (Through(t)) survived.insert(k);
    }
    EXPECT_EQ(measured, survived);
    // Some candidates die, or the comparison says little.
    EXPECT_GT(to - from + 1, static_cast<int>(survived.size()) + 4);
  }
}

}  // namespace
}  // namespace tp::playertest
