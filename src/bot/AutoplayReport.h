// What an autoplay run prints: the progress line while it runs and the table
// of levels at the end. Plain text, no terminal codes besides the carriage
// return the caller adds to rewrite a progress line in place.
#pragma once

#include <iosfwd>
#include <string>

#include "bot/RunRecorder.h"

namespace tp::autoplay {

// "[#######.............] 37/145 levels  812.3 s of game time  412x real time"
// `realSeconds` <= 0 leaves the speed out.
std::string ProgressLine(int levelsDone, int levelCount, double gameSeconds, double realSeconds);

// One row a level of `run`, then a summary line: levels finished, diamonds,
// score, game time and (when realSeconds > 0) the speed against real time.
// A run that did not finish every level is "FAILED" in the summary, or
// "stopped" when `stopped` (the player ended it: the bot did not fail).
void WriteTable(std::ostream& out, const RunRecorder& run, double gameSeconds, double realSeconds,
                bool stopped = false);

// The line after the table: how fast the run simulated the game and the
// process's peak memory, e.g. "autoplay: 3064 s of game time in 1.0 s: 3000x
// real time; peak memory 85.2 MiB". `realSeconds` <= 0 leaves the speed out,
// `peakKiB` <= 0 the memory.
std::string SpeedLine(double gameSeconds, double realSeconds, long peakKiB);

// The process's peak resident memory so far in KiB (getrusage ru_maxrss), 0
// when the system does not say.
long PeakMemoryKiB();

// "(3.40, 512.25), cell (2, 14) of level 17": where a level that was not
// finished ended.
std::string Where(const RunRecorder::LevelResult& result);

}  // namespace tp::autoplay
