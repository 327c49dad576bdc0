// Recordings of runs: the input of every frame that had any, how the run
// started, a hash of the game's state every few frames and the check value
// of the state at the end. `--record FILE` writes one, `--replay FILE` plays
// one back (headless or in the window) and compares. The file format is
// documented in README.md ("Recordings"); kRecordingVersion is its version.
//
// A run replays the same when it starts the same (scene, level, seed, the
// store's values) and gets the same input at the same frames: the world
// steps a fixed 1/60 s a frame in every mode.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/FrameInput.h"

namespace tp {

class World;
class SettingsStore;

// Version 2 added the screen of pointer positions and scenario scripts; a
// version 1 file reads as a run on the default screen. Version 3 hashes the
// store's text apart (see StateHash); older files keep their own hashes.
inline constexpr int kRecordingVersion = 3;
inline constexpr int kOldestRecordingVersion = 1;
inline constexpr const char* kRecordingFormat = "tumblepaw-recording";
// Frames between two state hashes.
inline constexpr int kDefaultHashEvery = 10;

// What a run's end is judged by: the store's values, the character's
// position and the game time. `hash` is the one number to compare; `state`
// says what went into it.
struct CheckValue {
  std::string hash;  // 16 hex digits
  nlohmann::json state;
};
CheckValue ComputeCheckValue(World& world, SettingsStore& store);

// The store's dump as JSON text, kept until the store changes: the dump is
// most of a state hash's cost, and most frames change nothing stored.
class StoreText {
 public:
  const std::string& Of(SettingsStore& store);

 private:
  const SettingsStore* store_ = nullptr;
  uint64_t revision_ = 0;
  std::string text_;
};

// A cheaper hash of the state for the frames in between: game time, the
// objects in the scene, the positions of the characters and the store, as
// the recording's `version` makes it: from version 3 on the store enters by
// its content hash (which the store keeps up to date), before that by its
// text (kept in `storeText` while the store stays as it is).
std::string StateHash(World& world, SettingsStore& store, StoreText& storeText, int version = kRecordingVersion);

// The game area pointer positions were given on, in pixels.
struct RecordedScreen {
  int width = 720;
  int height = 1280;
  bool operator==(const RecordedScreen&) const = default;
};

struct Recording {
  int version = kRecordingVersion;  // of the file it was read from
  std::string game;                 // the version of the game that recorded it
  uint32_t seed = 1;
  std::string mode = "play";  // "play" (--level, --frames, the window), "autoplay" or "scenario"
  std::string scene = "LevelGame";
  int level = 0;                                    // the level started on the map; 0 for none
  int lastLevel = 0;                                // autoplay: the last level of --levels
  nlohmann::json store = nlohmann::json::object();  // the store's values at the start (SettingsStore::Dump)
  // mode "scenario": the script run (it starts the scene and the level itself)
  // and the name of its file, for messages.
  std::string script, scriptName;
  RecordedScreen screen;                  // the screen at the start
  std::map<int, RecordedScreen> screens;  // from frame N on (the window was resized)
  int frames = 0;                         // frames stepped after the start
  int hashEvery = kDefaultHashEvery;
  std::map<int, FrameInput> inputs;  // by frame, from 1; frames without input are left out
  std::vector<std::string> hashes;   // StateHash after frames hashEvery, 2 * hashEvery, ...
  std::string check;                 // ComputeCheckValue(...).hash at the end
  nlohmann::json checkState;         // what went into it, for a reader

  // The screen pointer positions of `frame` were given on.
  RecordedScreen ScreenAt(int frame) const;
};

nlohmann::json RecordingToJson(const Recording& recording);
// Reads a recording; "" or one line naming the JSON pointer (or the line of
// a syntax error) and what is wrong. `file` is only for the message.
std::string RecordingFromText(const std::string& text, const std::string& file, Recording& out);
std::string WriteRecording(const Recording& recording, const std::filesystem::path& file);
std::string ReadRecording(const std::filesystem::path& file, Recording& out);

// The store's values as they were at a recording's start (a Dump).
std::string RestoreStore(const nlohmann::json& dump, SettingsStore& store);

}  // namespace tp
