// `--autoplay [--levels A-B]`: the bot plays a range of levels, starting at A
// the way `--level A` does, and the game runs on from level to level by
// itself until level B is finished, the character dies or the run is stopped.
//
// Headless the world is stepped at 1/60 s a frame as fast as it goes; a
// progress line goes to `err` at most every kProgressSeconds of real time (one
// line rewritten in place on a terminal, a line every kProgressLevels levels
// otherwise) and the table of levels to `out` at the end. In the window the
// run plays at 60 frames a second as a demo; closing the window, Escape or
// `stopRequested` ends it. Either way the exit status is 0 only if every level
// of the range was finished, 1 otherwise.
//
// With `tour` (at least two levels) the bot also dies twice on purpose and
// works the game-over panel: a character change with a restart, and later the
// snail (see AutoplayTour). Those deaths do not fail the run.
#pragma once

#include <atomic>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tp {

class World;
namespace desktop {
class DesktopApp;
}

struct AutoplayRange {
  int first = 1;
  int last = 145;
};

inline constexpr double kProgressSeconds = 0.2;
inline constexpr int kProgressLevels = 10;

// Reads "A-B" (or a single "N", meaning N-N): whole numbers with
// 1 <= A <= B <= 145. Returns "" or what is wrong. It does not look for the
// level files.
std::string ParseLevelRange(std::string_view text, AutoplayRange& range);

// `world` has the play scene loaded and level range.first started in it.
int RunAutoplayHeadless(World& world, AutoplayRange range, const std::atomic<bool>& stopRequested, std::ostream& out,
                        std::ostream& err, bool errIsTerminal, bool tour = false);
int RunAutoplayWindow(World& world, desktop::DesktopApp& app, AutoplayRange range,
                      const std::atomic<bool>& stopRequested, std::ostream& out, std::ostream& err, bool tour = false);

}  // namespace tp
