// The look-ahead measurement's safe frames, found on copies of the running
// process, against the plain truth: the same little track played from the
// start once per candidate frame with a single tap in that frame.
#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "bot/AutoPlayer.h"
#include "bot/LookAheadRecorder.h"
#include "player/PlayerFixture.h"

namespace tp::playertest {
namespace {

using lookahead::LookAheadRecorder;
using lookahead::TileRecord;

// The death zone of a gap as the shipped track piece has it (local to the
// gap cell, the running way up): the tracks here use its numbers, so the
// highlight is checked against the game's own geometry.
struct GapZone {
  Vector2 offset, size;
};
GapZone ShippedGapZone() {
  std::ifstream in(TP_BUILTIN_ASSETS "/Resources/Prefabs/Track/DeadGap.json");
  const nlohmann::json box = nlohmann::json::parse(in)["object"]["components"][0];
  return {{box["offset"][0].get<float>(), box["offset"][1].get<float>()},
          {box["size"][0].get<float>(), box["size"][1].get<float>()}};
}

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
      tile_ = ObjectRef(Tile("JumpTile", "Jump", {0, 2}));
      path.insert({0, 2});
      gaps.insert({0, 3});
      column(4, 16);
    } else {
      column(-4, 2);
      tile_ = ObjectRef(Tile("Arrow", "Number", {0, 3}, 90));
      path.insert({0, 3});
      for (int x = -1; x >= -10; --x) path.insert({x, 3});
    }
    for (const auto& [x, y] : path)
      if (!(x == 0 && y == 3 && !t.jump) && !(x == 0 && y == 2 && t.jump)) Tile("Tile", "Ground", {float(x), float(y)});
    std::set<std::pair<int, int>> zones;
    for (const auto& [x, y] : path)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if (!path.count({x + dx, y + dy}) && !gaps.count({x + dx, y + dy})) zones.insert({x + dx, y + dy});
    for (const auto& [x, y] : zones) DeathZone({float(x), float(y)});
    static const GapZone gapZone = ShippedGapZone();
    for (const auto& [x, y] : gaps) {
      auto& box = *DeathZone({float(x), float(y)}).GetComponent<BoxCollider2D>();
      box.SetSize(gapZone.size);
      box.SetOffset(gapZone.offset);
    }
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
  ObjectRef tile_;  // the arrow or jump tile of the last Build

  // From a fresh start, one tap in frame k (counted from the start) and
  // nothing else, for k in [from, to]: the frames whose tap gets through.
  std::set<int> SurvivingTapFrames(const Track& t, int from, int to) {
    std::set<int> survived;
    for (int k = from; k <= to; ++k) {
      Build(t);
      const int start = world.frameCount();
      for (int i = 0; i < kFrames && PlayerController::_instance && !Through(t); ++i) {
        world.SetFrameInput(FrameInput::Tap(world.frameCount() + 1 - start == k));
        Step();
      }
      if (Through(t)) survived.insert(k);
    }
    return survived;
  }

  static constexpr Track kTracks[] = {
      {"arrow at the start speed", false, 2.9f, 1.0f},  {"arrow at a fast gate's speed", false, 5.3f, 1.0f},
      {"jump at the start speed", true, 2.9f, 1.0f},    {"jump fast, with a quick animation", true, 4.35f, 1.9f},
      {"jump at the fastest speed", true, 5.3f, 2.11f},
  };
};

TEST_F(LookAheadProbe, SafeFramesAreTheFramesInWhichASingleTapSurvives) {
  for (const Track& t : kTracks) {
    SCOPED_TRACE(t.label);

    // The measurement, on a run the bot plays.
    Build(t);
    const int base = world.frameCount();
    AutoPlayer bot;
    LookAheadRecorder recorder({[&](bool press) {
                                  world.SetFrameInput(FrameInput::Tap(press));
                                  Step();
                                },
                                [&] { return bot.Look(); }, [&] { return !PlayerController::_instance; }});
    bool tap = false;
    for (int i = 0; i < kFrames && PlayerController::_instance && !Through(t); ++i) {
      const bool pressed = tap;
      world.SetFrameInput(FrameInput::Tap(tap));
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
    const std::set<int> survived = SurvivingTapFrames(t, from, to);
    EXPECT_EQ(measured, survived);
    // Some candidates die, or the comparison says little.
    EXPECT_GT(to - from + 1, static_cast<int>(survived.size()) + 4);
  }
}

// The highlight says when to tap: the frames in which the tile shows its lit
// picture, on a run nobody taps, are exactly those in which a single tap
// gets the character through. Never lit while a tap would kill.
TEST_F(LookAheadProbe, TheTileIsLitExactlyInTheFramesInWhichATapSurvives) {
  for (const Track& t : kTracks) {
    SCOPED_TRACE(t.label);
    Build(t);
    const int start = world.frameCount();
    ASSERT_TRUE(tile_);
    SpriteRenderer* tile = tile_->GetComponent<SpriteRenderer>();
    ASSERT_NE(tile, nullptr);
    const SpriteRef own = tile->sprite;
    std::set<int> lit;
    for (int i = 0; i < kFrames && PlayerController::_instance; ++i) {
      Step();
      if (tile->sprite != own) lit.insert(world.frameCount() - start);
    }
    ASSERT_FALSE(lit.empty());
    EXPECT_EQ(*lit.rbegin() - *lit.begin() + 1, static_cast<int>(lit.size())) << "lit with a gap";
    const std::set<int> survived = SurvivingTapFrames(t, *lit.begin() - 4, *lit.rbegin() + 4);
    EXPECT_EQ(lit, survived);
  }
}

}  // namespace
}  // namespace tp::playertest
