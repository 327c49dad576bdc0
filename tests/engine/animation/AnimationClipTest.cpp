// Sampling curves and finding the events a play head passes, without a world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace tp {
namespace {

// Samples hand-built curves at chosen times, and plays clips over chosen intervals to see which
// events they report. Curve fills only the first of a key's four values, which is the one the
// blending test reads; the stepped test writes its keys out because it needs their text. Keys and
// events are listed in time order throughout. The event tests gather results in a callback whose
// return value decides whether the walk goes on.
AnimationCurve Curve(std::vector<std::pair<float, float>> keys) {
  AnimationCurve c;
  c.property = CurveProperty::Rotation;
  for (auto [time, value] : keys) c.keys.push_back({time, {value, 0, 0, 0}, ""});
  return c;
}

TEST(AnimationCurve, BlendedCurvesAreLinearBetweenKeysAndHeldOutside) {
  // Two keys at 0.5 make a jump: up to 0.5 from the left, after it from the right.
  const AnimationCurve c = Curve({{0.25f, 10}, {0.5f, 20}, {0.5f, 100}, {1.0f, 200}});
  const struct {
    float time, value;
  } cases[] = {{0, 10}, {0.25f, 10}, {0.375f, 15}, {0.5f, 100}, {0.75f, 150}, {1.0f, 200}, {3.0f, 200}};
  // 0.375 lies halfway between the keys at 0.25 and 0.5, hence 15; 0.75 lies halfway between 0.5
  // and 1, and starts from the later key's 100, hence 150.
  for (auto [time, value] : cases) EXPECT_FLOAT_EQ(c.SampleBlended(time)[0], value) << "at " << time;
}

TEST(AnimationCurve, SteppedCurvesHoldEachKeyUntilTheNext) {
  AnimationCurve c;
  c.property = CurveProperty::Sprite;
  c.keys = {{0.25f, {}, "A"}, {0.5f, {}, "B"}, {0.75f, {}, ""}};
  const struct {
    float time;
    const char* sprite;
  } cases[] = {{0, "A"}, {0.25f, "A"}, {0.49f, "A"}, {0.5f, "B"}, {0.74f, "B"}, {0.75f, ""}, {9, ""}};
  // At 0.49 the sample is still A although B's key is much nearer, so keys are not rounded to.
  // Before the first key, A already applies.
  for (auto [time, sprite] : cases) EXPECT_EQ(c.SampleStepped(time).sprite, sprite) << "at " << time;
}

TEST(AnimationClip, ClipTimeWrapsForALoopAndHoldsAtTheEndOtherwise) {
  AnimationClip clip;
  clip.length = 0.5f;
  const struct {
    bool loop;
    double played;
    float shown;
  } cases[] = {{false, 0.2, 0.2f}, {false, 0.5, 0.5f}, {false, 7.0, 0.5f},
               {true, 0.2, 0.2f},  {true, 0.7, 0.2f},  {true, 10.25, 0.25f}};
  for (auto c : cases) {
    clip.loop = c.loop;
    // Looping drops whole lengths: 10.25 is 20 loops of 0.5 plus 0.25.
    EXPECT_NEAR(clip.ClipTime(c.played), c.shown, 1e-5) << (c.loop ? "loop " : "once ") << c.played;
  }
}

TEST(AnimationClip, EventsArePassedOncePerCrossingInTheOrderPlayed) {
  AnimationClip clip;
  clip.length = 1;
  clip.events = {{0, "start", {}}, {0.5f, "half", {}}, {1, "end", {}}};
  struct Case {
    const char* what;
    bool loop;
    double from, to;
    bool includeStart;
    std::vector<std::string> passed;
  };
  // The interval excludes its start unless includeStart is set, and includes its end, so frames
  // laid end to end report each event once. From 0.6 to 2.6 the loop passes 1 (end, then start),
  // 1.5, 2 (end, then start) and 2.5.
  const Case cases[] = {
      {"entering the state passes time 0", false, 0, 0.1, true, {"start"}},
      {"a later frame does not pass it again", false, 0.1, 0.2, false, {}},
      {"the end of the interval is included", false, 0.4, 0.5, false, {"half"}},
      {"the start is not", false, 0.5, 0.6, false, {}},
      {"a long frame passes everything between", false, 0, 5, true, {"start", "half", "end"}},
      {"a held clip passes nothing more", false, 1.2, 3, false, {}},
      {"a loop passes its end and the next start", true, 0.9, 1.1, false, {"end", "start"}},
      {"a frame several loops long passes each loop",
       true,
       0.6,
       2.6,
       false,
       {"end", "start", "half", "end", "start", "half"}},
      {"a frame of no time passes the start only on entry", true, 0, 0, true, {"start"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clip.loop = c.loop;
    std::vector<std::string> passed;
    clip.ForEachEventPassed(c.from, c.to, c.includeStart, [&](const AnimationEvent& e) {
      passed.push_back(e.method);
      return true;
    });
    EXPECT_EQ(passed, c.passed);
  }
}

TEST(AnimationClip, AHugeFrameReplaysOnlyTheLatestLoopsAndStopsWhenAsked) {
  AnimationClip clip;
  clip.length = 0.25f;
  clip.loop = true;
  clip.events = {{0.125f, "tick", {}}};
  int ticks = 0;
  clip.ForEachEventPassed(0, 1000.2, false, [&](const AnimationEvent&) { return ++ticks, true; });
  // With one event in each loop the count equals the loops replayed. Without the limit it would be
  // 4001, as 1000.2 s is 4000 loops of 0.25 s and 0.2 s more, which passes 0.125 again.
  EXPECT_EQ(ticks, AnimationClip::kMaxLoopsPerAdvance);

  ticks = 0;
  // The third call returns false, and no further event may follow it.
  clip.ForEachEventPassed(0, 100, false, [&](const AnimationEvent&) { return ++ticks < 3; });
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace tp
