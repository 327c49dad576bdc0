/*
 * Turns the figures of an autoplay run into plain text: single lines returned as strings, and a
 * table of levels written to a stream. Numbers go through one printf-style helper, and the caller
 * supplies the times and the memory figure, so nothing is kept between calls. The table adds up
 * its totals while it writes the rows and then closes with a summary line.
 */
#include "bot/AutoplayReport.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace tp::autoplay {

namespace {
constexpr int kBarWidth = 20;

// The arguments pass through C varargs, so a std::string must go in as c_str(). Text beyond 255
// characters is cut.
std::string Format(const char* format, auto... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}
}  // namespace

std::string ProgressLine(int levelsDone, int levelCount, double gameSeconds, double realSeconds) {
  // Integer division rounds down: 50 of 145 levels give 1000 / 145 = 6 marks. The clamp keeps both
  // string lengths below from going negative.
  const int filled = levelCount > 0 ? std::clamp(levelsDone * kBarWidth / levelCount, 0, kBarWidth) : 0;
  std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] ";
  line += Format("%d/%d levels  %.1f s of game time", levelsDone, levelCount, gameSeconds);
  if (realSeconds > 0) line += Format("  %.0fx real time", gameSeconds / realSeconds);
  return line;
}

std::string SpeedLine(double gameSeconds, double realSeconds, long peakKiB) {
  std::string line = "autoplay: ";
  if (realSeconds > 0)
    line +=
        Format("%.0f s of game time in %.1f s: %.0fx real time", gameSeconds, realSeconds, gameSeconds / realSeconds);
  else
    line += Format("%.0f s of game time", gameSeconds);
  // For example, 87245 KiB prints as 85.2 MiB.
  if (peakKiB > 0) line += Format("; peak memory %.1f MiB", static_cast<double>(peakKiB) / 1024.0);
  return line;
}

long PeakMemoryKiB() {
  rusage usage{};
  // The 0 makes SpeedLine leave the memory out.
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return usage.ru_maxrss;  // KiB on Linux
}

std::string Where(const RunRecorder::LevelResult& r) {
  std::string text = Format("(%.2f, %.2f)", r.where.x, r.where.y);
  if (r.hasCell) text += Format(", cell (%d, %d) of level %d", r.cellX, r.cellY, r.level);
  return text;
}

void WriteTable(std::ostream& out, const RunRecorder& run, double gameSeconds, double realSeconds, bool stopped) {
  out << Format("%5s  %-44s  %9s  %6s  %9s\n", "level", "result", "diamonds", "score", "game time");
  int diamonds = 0, diamondTotal = 0, score = 0;
  for (const RunRecorder::LevelResult& r : run.results()) {
    // An unfinished level shows its note and the place it ended; a finished one gets its note, if
    // there is one, in brackets.
    std::string result = r.finished ? "finished" : r.note + " at " + Where(r);
    if (r.finished && !r.note.empty()) result += " (" + r.note + ")";
    if (r.counted > r.diamonds) result += Format(" [counted %d]", r.counted);
    const std::string found = Format("%d/%d", r.diamonds, r.diamondTotal);
    out << Format("%5d  %-44s  %9s  %6d  %7.1f s\n", r.level, result.c_str(), found.c_str(), r.score, r.gameSeconds);
    diamonds += r.diamonds;
    diamondTotal += r.diamondTotal;
    score += r.score;
  }
  // Success is tested before `stopped`, so a run stopped after its last level still reads "all
  // finished". The totals include unfinished levels.
  out << Format("autoplay: %d of %d levels finished (%d to %d): %s; %d/%d diamonds, score %d, %.1f s of game time",
                run.levelsFinished(), run.levelCount(), run.first(), run.last(),
                run.succeeded() ? "all finished"
                : stopped       ? "stopped"
                                : "FAILED",
                diamonds, diamondTotal, score, gameSeconds);
  if (realSeconds > 0) out << Format(" in %.2f s (%.0fx real time)", realSeconds, gameSeconds / realSeconds);
  if (const RunRecorder::TourCounts& tour = run.tour(); tour.shown)
    out << Format("; tour: %d died on purpose, %d character change%s, %d snail run%s", tour.deathsOnPurpose,
                  tour.characterChanges, tour.characterChanges == 1 ? "" : "s", tour.snailRuns,
                  tour.snailRuns == 1 ? "" : "s");
  out << "\n";
}

}  // namespace tp::autoplay
