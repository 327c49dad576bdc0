// What the fuzz targets share: the engine set up as the game sets it up, a
// log that is counted instead of printed, and a way to fail an input.
//
// A failed property aborts, so libFuzzer saves the input as a crash like any
// sanitizer report; the message before it says which property and shows the
// log lines of that input.
#pragma once

#include <spdlog/sinks/base_sink.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/RunLoop.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"

namespace tp::fuzz {

// Keeps the lines logged since the last Reset(), at warn level and above.
class LogLines : public spdlog::sinks::base_sink<std::mutex> {
 public:
  struct Line {
    spdlog::level::level_enum level;
    std::string text;
  };
  void Reset();
  std::vector<Line> Lines();
  // Lines at `level` or above.
  size_t CountAtLeast(spdlog::level::level_enum level);

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override {}

 private:
  std::vector<Line> lines_;
};

// Once per process: every component kind registered, the game's layer table,
// the generated levels' folder (TP_FUZZ_GENERATED, else the build's default,
// see fuzz/CMakeLists.txt), and the log going to the returned sink only.
// Exits with a message when the game's assets are not there: every input would
// then test nothing.
LogLines& SetUpGame();

// Prints `what`, the input (quoted, cut when long) and the log lines of this
// input to stderr, then aborts.
[[noreturn]] void Fail(std::string_view what, std::string_view input, LogLines& log);

// The checks every input's log must pass: at most `maxLines` lines at `level`
// or above, and no line (at warn level or above) that holds a line break:
// outside text quoted in a message must not be able to start a line of its own.
void CheckLog(std::string_view input, LogLines& log, size_t maxLines,
              spdlog::level::level_enum level = spdlog::level::warn);

// For inputs that may hold several faults at once: no line at `level` or above
// is logged twice (a fault is said once, not once a frame), and no line holds
// a line break.
void CheckEachSaidOnce(std::string_view input, LogLines& log, spdlog::level::level_enum level);

// The game set up once, a world stepped through the game's loop, silent
// sound and a store in memory: what every target builds its inputs in.
struct Game {
  LogLines& log = SetUpGame();
  World world;
  RunLoop loop{world};
  MemorySettingsStore store;
  Game();
};

}  // namespace tp::fuzz
