/*
 * Turns the per-tile frame records of a run into text tables and a list of missed targets. A
 * record first yields its safe window from the tap results of its frames, and that window's
 * opening picks the frame whose speed, camera and direction stand for the tile. The report then
 * sets aside tiles that were not measured or have no safe frame, and groups the rest by speed band
 * for its tables. Its sections share running counts: the look-ahead, window and highlight parts
 * fill the figures that the checks and targets read, so those two must stay last.
 */
#include "bot/LookAheadReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <tuple>

#include "bot/LookAheadView.h"

namespace tp::lookahead {

namespace {

constexpr const char* kBandNames[] = {"<3.5", "3.5-4.5", "4.5-5.0", "5.0-5.5", ">=5.5"};
constexpr size_t kShortestListed = 8;

// Each limit belongs to the band above it: 3.5 gives band 1 and 5.5 gives band 4. The result
// indexes kBandNames, so limits and names have to change together.
int Band(float speed) {
  if (speed < 3.5f) return 0;
  if (speed < 4.5f) return 1;
  if (speed < 5.0f) return 2;
  if (speed < 5.5f) return 3;
  return 4;
}

std::string ModeName(int32_t mode) {
  switch (mode) {
    case 0:
      return "0 none";
    case 1:
      return "1 turns";
    case 2:
      return "2 reverse";
    case 3:
      return "3 zoom";
    default:
      return std::to_string(mode);
  }
}

// Nearest rank: the smallest value with at least `p` of the values at or below it.
double Percentile(std::vector<double> v, double p) {
  // An empty list reads as 0, so a caller that must tell "no data" from a true zero has to check
  // the size itself.
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // With ten values, p = 0.1 gives rank 1, the smallest, and p = 0.5 gives rank 5. For p = 0 the
  // rank is 0, which the clamp lifts to 1, so 0 asks for the minimum and 1 for the maximum.
  const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// Text beyond 255 characters is cut off by snprintf. The values travel as C varargs, so strings
// must be handed over with c_str() and each type must match its format letter.
std::string Format(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

double FramesToMs(double frames) { return frames * kFrameSeconds * 1000.0; }

bool Measured(const TileRecord& r) { return r.error.empty() && !r.frames.empty(); }

// A frame that was not kept counts as not safe, so a bot tap before or after the recorded frames
// is reported as outside the window.
bool SafeAt(const TileRecord& r, int32_t frame) {
  for (const TileFrame& f : r.frames)
    if (f.frame == frame) return f.tapSurvives;
  return false;
}

}  // namespace

// Takes the first hit in stored order, which is the earliest frame only because the frames are
// kept in rising order.
int32_t TileRecord::SafeFirst() const {
  for (const TileFrame& f : frames)
    if (f.tapSurvives) return f.frame;
  return -1;
}

int32_t TileRecord::SafeLast() const {
  for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    if (it->tapSurvives) return it->frame;
  return -1;
}

// Counts the safe frames themselves, not the span between first and last, so an unsafe frame in
// the middle makes the window shorter.
int TileRecord::SafeCount() const {
  return static_cast<int>(
      std::count_if(frames.begin(), frames.end(), [](const TileFrame& f) { return f.tapSurvives; }));
}

// Falls back twice: without a safe frame it looks for the bot's tap, and if that frame was not
// kept it takes the last one. Null comes back only for a record without frames, which is why the
// report can dereference the result for its usable tiles. The pointer goes into `frames` and is
// lost when that vector changes.
const TileFrame* TileRecord::Reference() const {
  if (frames.empty()) return nullptr;
  const int32_t at = SafeFirst() >= 0 ? SafeFirst() : botTap;
  for (const TileFrame& f : frames)
    if (f.frame == at) return &f;
  return &frames.back();
}

double TileRecord::LookAheadSeconds() const {
  const int32_t opens = SafeFirst();
  if (opens < 0) return 0;
  // Not on screen before the frames kept run out: counted from their end.
  const int32_t seen = firstVisible >= 0 ? firstVisible : frames.back().frame + 1;
  return (opens - seen) * kFrameSeconds;
}

Summary WriteLookAheadReport(std::ostream& out, const std::vector<TileRecord>& tiles, const Targets& targets) {
  Summary s;
  std::vector<const TileRecord*> usable;
  int arrows = 0, jumps = 0;
  for (const TileRecord& r : tiles) {
    (r.jump ? jumps : arrows) += 1;
    if (!Measured(r)) {
      ++s.unmeasured;
      continue;
    }
    ++s.measured;
    // Such a tile stays in `measured` but enters no table, as it has no opening to count from. It
    // still makes the run incomplete, and so fails the targets.
    if (r.SafeFirst() < 0) {
      ++s.withoutSafe;
      continue;
    }
    usable.push_back(&r);
  }

  // ---- look-ahead ----
  using Key = std::tuple<int, int, int32_t>;  // band, screen way, camera mode
  // The ordered map brings the rows out by band, then screen way, then camera mode, without a
  // sort.
  std::map<Key, std::vector<double>> lookAhead;
  std::vector<double> allLookAhead;
  int notOnScreen = 0;
  for (const TileRecord* r : usable) {
    const TileFrame& f = *r->Reference();
    const ScreenWay way = WayOnScreen(f.facing, f.cameraDegrees);
    const double seconds = r->LookAheadSeconds();
    lookAhead[{Band(f.speed), static_cast<int>(way), f.cameraMode}].push_back(seconds);
    allLookAhead.push_back(seconds);
    // A tile that becomes wholly visible in the very frame its window opens still counts as on
    // screen.
    if (r->firstVisible < 0 || r->firstVisible > r->SafeFirst()) ++notOnScreen;
  }
  auto lookAheadRow = [&](const std::string& label, const std::vector<double>& v) {
    const auto under = std::count_if(v.begin(), v.end(), [&](double x) { return x < targets.minLookAheadSeconds; });
    out << Format("%-44s %6zu %8.2f %8.2f %8.2f %8ld\n", label.c_str(), v.size(), Percentile(v, 0), Percentile(v, 0.1),
                  Percentile(v, 0.5), static_cast<long>(under));
  };
  out << "Look-ahead: seconds from the tile wholly on screen to the first frame a tap on it is safe\n";
  out << Format("%-14s %-10s %-18s %6s %8s %8s %8s %8s\n", "speed units/s", "screen", "camera mode", "tiles", "min",
                "10%", "median", Format("<%.2fs", targets.minLookAheadSeconds).c_str());
  for (const auto& [key, v] : lookAhead) {
    const auto [band, way, mode] = key;
    lookAheadRow(Format("%-14s %-10s %-18s", kBandNames[band], ScreenWayName(static_cast<ScreenWay>(way)),
                        ModeName(mode).c_str()),
                 v);
  }
  lookAheadRow("all", allLookAhead);
  // Where to look first when tuning the track and the camera.
  std::vector<const TileRecord*> shortest = usable;
  // Stable, so tiles with equal look-ahead keep their order in the input and the list does not
  // change between calls.
  std::stable_sort(shortest.begin(), shortest.end(), [](const TileRecord* a, const TileRecord* b) {
    return a->LookAheadSeconds() < b->LookAheadSeconds();
  });
  shortest.resize(std::min<size_t>(shortest.size(), kShortestListed));
  out << "shortest:";
  for (const TileRecord* r : shortest) {
    const TileFrame& f = *r->Reference();
    out << Format(" level %d %s (%.0f, %.0f) %.2f s at %.2f units/s %s;", r->level, r->jump ? "jump" : "arrow",
                  r->centre.x, r->centre.y, r->LookAheadSeconds(), f.speed,
                  ScreenWayName(WayOnScreen(f.facing, f.cameraDegrees)));
  }
  out << "\n\n";

  // ---- safe window ----
  std::map<std::pair<int, bool>, std::vector<double>> windows;  // band, jump -> frames
  // Stays -1 while no usable tile runs at or below the target speed; the targets read that as
  // nothing to judge.
  double minWindowMsAtTarget = -1;
  int gaps = 0;
  for (const TileRecord* r : usable) {
    const int count = r->SafeCount();
    windows[{Band(r->Reference()->speed), r->jump}].push_back(count);
    // Frames 10 to 14 with 12 unsafe have a span of 5 but a count of 4, which marks a gap.
    if (r->SafeLast() - r->SafeFirst() + 1 != count) ++gaps;
    // The speed is a float and the limit a double, so the small margin keeps a tile running at the
    // limit from dropping out through rounding.
    if (r->Reference()->speed <= targets.windowUpToSpeed + 1e-3f) {
      const double ms = FramesToMs(count);
      if (minWindowMsAtTarget < 0 || ms < minWindowMsAtTarget) minWindowMsAtTarget = ms;
    }
  }
  out << "Safe tap window: the frames in which a tap on the tile lets the character live\n";
  out << Format("%-14s %-6s %6s %10s %8s %8s %9s %11s\n", "speed units/s", "tile", "tiles", "min frames", "min ms",
                "10% ms", "median ms", "median fr.");
  for (const auto& [key, v] : windows)
    out << Format("%-14s %-6s %6zu %10.0f %8.0f %8.0f %9.0f %11.0f\n", kBandNames[key.first],
                  key.second ? "jump" : "arrow", v.size(), Percentile(v, 0), FramesToMs(Percentile(v, 0)),
                  FramesToMs(Percentile(v, 0.1)), FramesToMs(Percentile(v, 0.5)), Percentile(v, 0.5));
  out << "\n";

  // ---- highlight ----
  std::vector<double> earlyMs;
  int litAfter = 0, unlitSafe = 0;
  std::vector<std::string> offenders;  // the first few tiles whose highlight is off, to look at
  for (const TileRecord* r : usable) {
    const int32_t opens = r->SafeFirst(), closes = r->SafeLast();
    int32_t firstLit = -1;
    bool after = false, unlit = false;
    // With a safe window of 96 to 105, a highlight first lit at 90 is early by 6 frames, or 100
    // ms, one still lit at 106 is late, and a dark frame 100 makes the tile unlit. The three are
    // judged separately, so one tile can count in all of them.
    for (const TileFrame& f : r->frames) {
      if (f.lit && firstLit < 0) firstLit = f.frame;
      if (f.lit && f.frame > closes) after = true;
      if (f.tapSurvives && !f.lit) unlit = true;
    }
    const bool early = firstLit >= 0 && firstLit < opens;
    if (early) earlyMs.push_back(FramesToMs(opens - firstLit));
    litAfter += after;
    unlitSafe += unlit;
    // Only the printed list is capped; the counts above take in every usable tile.
    if ((early || after || unlit) && offenders.size() < kShortestListed)
      offenders.push_back(Format(" level %d %s (%.0f, %.0f) at %.2f units/s%s%s%s;", r->level,
                                 r->jump ? "jump" : "arrow", r->centre.x, r->centre.y, r->Reference()->speed,
                                 early ? " early" : "", after ? " late" : "", unlit ? " unlit" : ""));
  }
  out << "Highlight: frames in which the tile shows another sprite than its own\n";
  out << Format("lit before its safe window opens: %zu of %zu tiles", earlyMs.size(), usable.size());
  if (!earlyMs.empty())
    out << Format(", by min %.0f ms, median %.0f ms, max %.0f ms", Percentile(earlyMs, 0), Percentile(earlyMs, 0.5),
                  Percentile(earlyMs, 1));
  out << "\n";
  out << Format("lit after its safe window closes (kept up to the first frame the cast is off it): %d tiles\n",
                litAfter);
  out << Format("not lit in some frame of its safe window: %d tiles\n", unlitSafe);
  if (!offenders.empty()) {
    out << "off:";
    for (const std::string& o : offenders) out << o;
    out << "\n";
  }
  out << "\n";

  // ---- checks ----
  for (const TileRecord* r : usable)
    if (!SafeAt(*r, r->botTap)) ++s.tapsOutside;
  out << "Checks\n";
  out << Format("tiles the bot tapped: %zu (%d arrows, %d jumps)\n", tiles.size(), arrows, jumps);
  out << Format("not measured: %d\n", s.unmeasured);
  for (const TileRecord& r : tiles)
    if (!Measured(r))
      out << Format("  level %d, %s at (%.2f, %.2f): %s\n", r.level, r.name.c_str(), r.centre.x, r.centre.y,
                    r.error.empty() ? "no frames" : r.error.c_str());
  out << Format("without a safe frame: %d\n", s.withoutSafe);
  // Looks at usable tiles alone; a tile without any safe frame shows up in the count before this
  // one instead.
  out << Format("bot taps outside the safe window: %d\n", s.tapsOutside);
  out << Format("safe windows with a gap: %d\n", gaps);
  out << Format("not wholly on screen when the safe window opens: %d\n", notOnScreen);
  out << "\n";

  // ---- targets ----
  auto target = [&](const std::string& name, bool holds, const std::string& found) {
    out << name << ": " << (holds ? "met" : "FAILED") << " (" << found << ")\n";
    if (!holds) s.failedTargets.push_back(name + " (" + found + ")");
  };
  // Every target below also requires this. Otherwise an empty run would have no tile under the
  // limit and would read as met.
  const bool complete = s.unmeasured == 0 && s.withoutSafe == 0 && !usable.empty();
  out << "Targets\n";
  if (!complete)
    target("every tapped tile measured", false,
           Format("%d not measured, %d without a safe frame, %zu usable", s.unmeasured, s.withoutSafe, usable.size()));
  const double minLook = Percentile(allLookAhead, 0);
  const auto lookUnder = std::count_if(allLookAhead.begin(), allLookAhead.end(),
                                       [&](double x) { return x < targets.minLookAheadSeconds; });
  target(Format("look-ahead at least %.2f s", targets.minLookAheadSeconds), complete && lookUnder == 0,
         Format("minimum %.2f s, %ld of %zu tiles under", minLook, static_cast<long>(lookUnder), allLookAhead.size()));
  // With the default 160 ms, 10 safe frames (about 167 ms) meet the target and 9 (150 ms) miss it.
  // A complete run without a tile at those speeds meets it too, and the 1e-6 absorbs rounding in
  // the conversion from frames.
  target(Format("safe window at least %.0f ms up to %.1f units/s", targets.minWindowMs, targets.windowUpToSpeed),
         complete && (minWindowMsAtTarget < 0 || minWindowMsAtTarget >= targets.minWindowMs - 1e-6),
         minWindowMsAtTarget < 0 ? std::string("no tile at those speeds")
                                 : Format("minimum %.0f ms", minWindowMsAtTarget));
  target("highlight exactly while a tap is safe", complete && earlyMs.empty() && litAfter == 0 && unlitSafe == 0,
         Format("%zu lit early, %d lit late, %d with safe frames unlit", earlyMs.size(), litAfter, unlitSafe));
  return s;
}

}  // namespace tp::lookahead
