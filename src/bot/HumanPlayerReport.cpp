/*
 * Turns the list of tries into a printed table and a verdict. WriteTable takes neighbouring tries
 * of the same level as one group, prints a row for it and a line for each unfinished try, and
 * tallies causes, camera modes and speed bands on the way. It then passes the whole list to
 * Summarise, which applies LevelClearsBar to each level, and prints the totals from the result.
 * Tries of one level must be adjacent: otherwise the table repeats the level, while Summarise
 * still counts it once.
 */
#include "bot/HumanPlayerReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>

#include "core/ColourThemes.h"

namespace tp::human {

namespace {

// The text is cut at 511 characters, so a list of open length, such as the levels below the bar,
// goes to the stream by itself.
std::string Format(const char* format, auto... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The track runs at a few fixed speeds; the eye's figure is within a few
// hundredths of one of them.
std::string SpeedBand(float speed) { return Format("%.1f/s", std::round(speed * 10) / 10); }

// "a 3, b 1" from counts, the largest first.
std::string Counts(const std::map<std::string, int>& counts) {
  std::vector<std::pair<std::string, int>> sorted(counts.begin(), counts.end());
  // The pairs start in the map's alphabetical order and a stable sort keeps it among equal counts:
  // a 1, b 1, c 3 becomes "c 3, a 1, b 1".
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  for (const auto& [name, n] : sorted) text += (text.empty() ? "" : ", ") + name + " " + std::to_string(n);
  return text.empty() ? "none" : text;
}

}  // namespace

// Whole numbers keep rounding away from the bar itself: 3 of 5 gives 15 >= 15 and passes, 2 of 4
// gives 10 >= 12 and fails. A level without tries does not pass.
bool LevelClearsBar(int finished, int tries) { return tries > 0 && finished * 5 >= tries * kLevelMinOf5; }

std::string CameraModeName(int mode) {
  switch (mode) {
    case cameraMode::kNone:
      return "no turns";
    case cameraMode::kForwardTurns:
      return "forward turns";
    case cameraMode::kReverseTurns:
      return "reverse turns";
    case cameraMode::kTapZoom:
      return "tap zoom";
    default:
      return "mode " + std::to_string(mode);
  }
}

Summary Summarise(const std::vector<TryResult>& tries) {
  Summary s;
  std::vector<int> order;
  std::map<int, std::pair<int, int>> perLevel;  // finished, tries
  for (const TryResult& t : tries) {
    if (!perLevel.count(t.level)) order.push_back(t.level);
    auto& [finished, count] = perLevel[t.level];
    ++count;
    if (t.finished) ++finished;
    ++s.tries;
    if (t.finished) ++s.finished;
  }
  s.levels = static_cast<int>(order.size());
  // The map yields its keys in rising order, which keeps shortLevels ascending whatever order the
  // tries came in.
  for (const auto& [level, counts] : perLevel)
    if (!LevelClearsBar(counts.first, counts.second)) s.shortLevels.push_back(level);
  // 5 tries need 4.75 finished, so all five; 40 tries need 38. One short level fails the run even
  // when the share is reached, and so does an empty list.
  s.targetMet = s.tries > 0 && s.finished >= kTargetShare * s.tries && s.shortLevels.empty();
  return s;
}

void WriteTable(std::ostream& out, const std::vector<TryResult>& tries, uint32_t firstSeed, uint32_t lastSeed,
                double gameSeconds, double realSeconds) {
  out << Format(
      "%5s  %8s  %s\n", "level", "finished",
      "where it died (seed: place, speed seen, camera mode; the last arrow or jump tile on the runner's line)");
  std::map<std::string, int> byCause, byMode, bySpeed;
  // No step here: the inner loop over the group moves i on to end.
  for (size_t i = 0; i < tries.size();) {
    size_t end = i;
    int finished = 0;
    while (end < tries.size() && tries[end].level == tries[i].level) finished += tries[end++].finished ? 1 : 0;
    const std::string count = std::to_string(finished) + "/" + std::to_string(end - i);
    out << Format("%5d  %8s\n", tries[i].level, count.c_str());
    for (; i < end; ++i) {
      const TryResult& t = tries[i];
      if (t.finished) continue;
      out << Format("         seed %u: %s at %s, %.2f/s, camera %s; %s\n", t.seed, t.note.c_str(), t.where.c_str(),
                    t.speed, t.cameraMode.c_str(), t.lastTile.c_str());
      ++byCause[t.cause];
      ++byMode[t.cameraMode];
      ++bySpeed[SpeedBand(t.speed)];
    }
  }

  const Summary s = Summarise(tries);
  const double share = s.tries > 0 ? 100.0 * s.finished / s.tries : 0;
  int firstLevel = 0, lastLevel = 0;
  if (!tries.empty()) {
    firstLevel =
        std::min_element(tries.begin(), tries.end(), [](auto& a, auto& b) { return a.level < b.level; })->level;
    lastLevel = std::max_element(tries.begin(), tries.end(), [](auto& a, auto& b) { return a.level < b.level; })->level;
  }
  out << Format(
      "human: %d of %d tries finished (%.1f%%) over %d levels (%d to %d), seeds %u to %u; %.1f s of game time",
      s.finished, s.tries, share, s.levels, firstLevel, lastLevel, firstSeed, lastSeed, gameSeconds);
  if (realSeconds > 0) out << Format(" in %.1f s", realSeconds);
  out << "\n";
  if (s.shortLevels.empty()) {
    out << "human: no level below 3 of 5 of its tries\n";
  } else {
    std::string list;
    for (int level : s.shortLevels) list += (list.empty() ? "" : ", ") + std::to_string(level);
    out << Format("human: %d level%s below 3 of 5 of its tries: ", static_cast<int>(s.shortLevels.size()),
                  s.shortLevels.size() == 1 ? "" : "s")
        << list << "\n";
  }
  // Without a death the tallies are empty and both lines would only say "none".
  if (s.finished < s.tries) {
    out << "human: deaths by what the person did: " << Counts(byCause) << "\n";
    out << "human: deaths by camera mode: " << Counts(byMode) << "; by speed seen: " << Counts(bySpeed) << "\n";
  }
  out << Format("human: target (%.0f%% of tries finished, every level 3 of 5): %s\n", kTargetShare * 100,
                s.targetMet ? "met" : "NOT met");
}

}  // namespace tp::human
