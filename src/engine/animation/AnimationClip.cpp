/*
 * Computes what a clip shows at a moment and which events the play head passes between two
 * moments. ClipTime maps the time played to a time inside the clip, the samplers read a curve at
 * such a time, and ForEachEventPassed works on unwrapped state time so that it can tell one loop
 * from the next. All of it relies on keys being non-empty and in time order and on length being
 * above 0.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace tp {

// The two early returns leave only times strictly inside the curve, so the search below finds a
// key that has another before it.
CurveValue AnimationCurve::SampleBlended(float time) const {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // First key after `time`; the one before it is at or before `time`.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  // Share of the way from a to b: keys at 1 s and 3 s sampled at 1.5 s give 0.25, so values 10 and
  // 20 blend to 12.5.
  const float w = (time - a.time) / span;
  CurveValue out;
  for (size_t i = 0; i < out.size(); ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * w;
  return out;
}

const Keyframe& AnimationCurve::SampleStepped(float time) const {
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  return next == keys.begin() ? keys.front() : *(next - 1);
}

float AnimationClip::ClipTime(double stateSeconds) const {
  if (stateSeconds <= 0) return 0;
  if (!loop) return static_cast<float>(std::min(stateSeconds, static_cast<double>(length)));
  // 5 s played of a 2 s loop shows 1 s; an exact multiple of the length shows 0, not the end.
  return static_cast<float>(std::fmod(stateSeconds, static_cast<double>(length)));
}

void AnimationClip::ForEachEventPassed(double fromSeconds, double toSeconds, bool includeStart,
                                       const std::function<bool(const AnimationEvent&)>& fire) const {
  if (events.empty() || toSeconds < fromSeconds) return;
  auto passed = [&](double at) { return (at > fromSeconds || (includeStart && at >= fromSeconds)) && at <= toSeconds; };
  if (!loop) {
    for (const AnimationEvent& e : events)
      if (passed(e.time) && !fire(e)) return;
    return;
  }
  const double len = length;
  auto firstLoop = static_cast<long long>(std::floor(fromSeconds / len));
  const auto lastLoop = static_cast<long long>(std::floor(toSeconds / len));
  // A frame far longer than the clip replays only the latest loops' events.
  if (lastLoop - firstLoop >= kMaxLoopsPerAdvance) firstLoop = lastLoop - kMaxLoopsPerAdvance + 1;
  // Each event is tried at its time in every loop touched. With a length of 2, going from 1.8 to
  // 2.6 covers loops 0 and 1, so an event at 0.5 is tried at 0.5 and 2.5 and fires once, at 2.5.
  for (long long k = firstLoop; k <= lastLoop; ++k)
    for (const AnimationEvent& e : events)
      if (passed(static_cast<double>(k) * len + e.time) && !fire(e)) return;
}

}  // namespace tp
