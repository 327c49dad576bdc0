/*
 * Keeps the log lines of one fuzz input in memory and turns a broken rule about them into an
 * abort. SetUpGame makes a LogLines sink the logger's only output on its first call; the checks
 * read that sink once an input has run and hand a breach to Fail, which prints it and ends the
 * process. The sink outlives the input, so a target has to call Reset before the next one, or old
 * lines count against it.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "engine/Assets.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace tp::fuzz {

void LogLines::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

// Hands out a copy made under the lock, so a caller can walk the lines, or log while doing so,
// without holding the mutex.
std::vector<LogLines::Line> LogLines::Lines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

size_t LogLines::CountAtLeast(spdlog::level::level_enum level) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  for (const Line& line : lines_)
    if (line.level >= level) ++n;
  return n;
}

// base_sink calls this with mutex_ already held, so it must not lock again: the mutex is not
// recursive.
void LogLines::sink_it_(const spdlog::details::log_msg& msg) {
  // A runaway input may log every frame; the first lines say enough.
  if (msg.level < spdlog::level::warn || lines_.size() >= 64) return;
  // The payload is only a view that ends with the log call, so the text is copied.
  lines_.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
}

LogLines& SetUpGame() {
  static LogLines* const lines = [] {
    auto sink = std::make_shared<LogLines>();
    // Only the counting sink: printing every rejected input would slow the
    // run down to the speed of the terminal.
    Log().sinks().clear();
    Log().sinks().push_back(sink);
    Log().set_level(spdlog::level::warn);

    RegisterAllComponents();
    const char* fromEnv = std::getenv("TP_FUZZ_GENERATED");
    // An empty variable counts as unset and gives the default folder.
    const std::filesystem::path generated = fromEnv && *fromEnv ? fromEnv : TP_FUZZ_GENERATED_DEFAULT;
    // Set before any world exists, so it goes into the launch context that
    // every world copies.
    Assets::SetGeneratedRoot(generated);
    if (!Assets::Locate("Resources/Prefabs/Level1.json") || !Assets::Locate("Scenes/LevelGame.json")) {
      std::fprintf(stderr,
                   "fuzz: the game's assets are not complete: no Prefabs/Level1 under %s (make build writes the "
                   "levels; TP_FUZZ_GENERATED names another folder)\n",
                   generated.c_str());
      std::exit(2);
    }
    if (std::string err = LoadProjectSettings(); !err.empty()) {
      std::fprintf(stderr, "fuzz: project settings: %s\n", err.c_str());
      std::exit(2);
    }
    return sink.get();
  }();
  // The sink is owned by the logger for the rest of the process.
  return *lines;
}

void Fail(std::string_view what, std::string_view input, LogLines& log) {
  // `what` may hold text of the input (a reader's message): quoted too.
  std::fprintf(stderr, "fuzz: property failed: %s\n", LogQuote(what, 1000).c_str());
  std::fprintf(stderr, "fuzz: input (%zu bytes): %s\n", input.size(), LogQuote(input, 400).c_str());
  for (const LogLines::Line& line : log.Lines())
    std::fprintf(stderr, "fuzz: log [%s] %s\n", spdlog::level::to_string_view(line.level).data(),
                 LogQuote(line.text, 400).c_str());
  std::fflush(stderr);
  std::abort();
}

namespace {

void CheckOneLineEach(std::string_view input, LogLines& log) {
  for (const LogLines::Line& line : log.Lines())
    if (line.text.find_first_of("\r\n") != std::string::npos)
      Fail("a log line holds a line break (text from the input must be quoted)", input, log);
}

}  // namespace

// `level` narrows only the count; the line break check covers every kept line. With maxLines 1,
// one warning passes and two fail.
void CheckLog(std::string_view input, LogLines& log, size_t maxLines, spdlog::level::level_enum level) {
  if (const size_t n = log.CountAtLeast(level); n > maxLines)
    Fail(std::to_string(n) + " log lines at " + std::string(spdlog::level::to_string_view(level).data()) +
             " level or above; at most " + std::to_string(maxLines) + " expected for one input",
         input, log);
  CheckOneLineEach(input, log);
}

// Compares text alone, so the same words at error and at critical level count as a repeat.
void CheckEachSaidOnce(std::string_view input, LogLines& log, spdlog::level::level_enum level) {
  std::set<std::string> seen;
  for (const LogLines::Line& line : log.Lines())
    if (line.level >= level && !seen.insert(line.text).second)
      Fail("a log line at " + std::string(spdlog::level::to_string_view(level).data()) +
               " level is logged more than once: \"" + line.text + "\"",
           input, log);
  CheckOneLineEach(input, log);
}

// The body runs after the members are built, and `log` comes first, so SetUpGame has finished
// before `world` exists. The active store points into this object, which therefore has to outlive
// its use.
Game::Game() {
  AudioBackend::Install(std::make_shared<RecordingAudioBackend>());
  SetActiveSettingsStore(&store);
}

}  // namespace tp::fuzz
