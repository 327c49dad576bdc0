// `--autoplay [--levels A-B]`: the bot plays a range of levels, starting at A
// the way `--level A` does, and the game runs on from level to level by
// itself until level B is finished, the character dies or the run is stopped.
//
// Headless the world is stepped at 1/60 s a frame as fast as it goes; a
// progress line goes to `err` at most every kProgressSeconds of real time (one
// line rewritten in place on a terminal, a line every kProgressLevels levels
// otherwise) and the table of levels to `out` at the end. In the window the
// run plays at 60 frames a second as a demo; closing the window, Escape,
// `stopRequested` or the frame count ends it, and such a stop is the
// player's, not a failure: the level in play is "stopped" in the table and
// the exit status 0. Otherwise the exit status is 0 only if every level of
// the range was finished, 1 otherwise (headless, a stop by a signal is 1).
//
// With `tour` (at least two levels) the bot also dies twice on purpose and
// works the game-over panel: a character change with a restart, and later the
// snail (see AutoplayTour). Those deaths do not fail the run.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace tp {

class World;
class RunLoop;
class WindowPresenter;

struct AutoplayRange {
  int first = 1;
  int last = 145;
};

inline constexpr double kProgressSeconds = 0.2;
inline constexpr int kProgressLevels = 10;

// `--report look-ahead` (headless only): while the bot plays, the look-ahead
// measurement (bot/LookAheadRecorder.h) follows every arrow and jump tile it
// taps, and its tables follow the table of levels on `out`. With `targets`, a
// target the figures miss makes the exit status 1 and is named on `err`.
struct AutoplayReportOptions {
  bool lookAhead = false;
  bool targets = false;
};

// Reads "A-B" (or a single "N", meaning N-N): whole numbers with
// 1 <= A <= B <= 145. Returns "" or what is wrong. It does not look for the
// level files.
std::string ParseLevelRange(std::string_view text, AutoplayRange& range);

// The loop's world has the play scene loaded and level range.first started
// in it; the bot is the loop's input source.
int RunAutoplayHeadless(RunLoop& loop, AutoplayRange range, const std::atomic<bool>& stopRequested, std::ostream& out,
                        std::ostream& err, bool errIsTerminal, bool tour = false, AutoplayReportOptions report = {});
// The demo in the window. With `frames` >= 1 it stops after that many frames,
// writing the last one to `screenshot` when that is not empty (exit 1 if it
// cannot be written; the bot's table is printed either way).
struct AutoplayWindowStop {
  int frames = -1;  // -1: play the range to its end
  std::string screenshot;
};
// One frame per call, for a host that calls it once a frame (FramedApp; in
// the browser, its frame callback): the constructor, Frame until it returns
// false, then Finish for the table and the status. The loop, window and
// streams must outlive it.
class AutoplayDemo {
 public:
  AutoplayDemo(RunLoop& loop, WindowPresenter& window, AutoplayRange range, const std::atomic<bool>& stopRequested,
               std::ostream& out, std::ostream& err, bool tour = false, AutoplayWindowStop stop = {});
  ~AutoplayDemo();
  AutoplayDemo(const AutoplayDemo&) = delete;
  AutoplayDemo& operator=(const AutoplayDemo&) = delete;

  // One frame; false once the demo is over (nothing stepped then).
  bool Frame();
  // Prints the table of levels and returns the exit status.
  int Finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// `--autoplay --human`: the person-model bot (HumanPlayer) tries every level
// of `range` once from its start for every seed of `seeds`, each try in a
// fresh world from `makeWorld`, and prints the table of HumanPlayerReport.
// Exit status: 0 when the run reached the bar a fair game is held to, 1 when
// it did not (the table says why), 2 when a try could not be started.
struct SeedRange {
  uint32_t first = 1;
  uint32_t last = 1;
};
// Reads "A-B" (or "N"): whole numbers 0 <= A <= B < 2^32. Returns "" or what is wrong.
std::string ParseSeedRange(std::string_view text, SeedRange& range);
// A world seeded with `seed`, with the play scene loaded and `level` pressed
// on the map; nullptr (with `why` set) when that cannot be done.
using TryWorldMaker = std::function<std::unique_ptr<World>(int level, uint32_t seed, std::string& why)>;
int RunHumanHeadless(const TryWorldMaker& makeWorld, AutoplayRange range, SeedRange seeds,
                     const std::atomic<bool>& stopRequested, std::ostream& out, std::ostream& err, bool errIsTerminal);

}  // namespace tp
