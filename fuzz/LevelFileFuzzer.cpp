// A level file, as a modder's --assets folder or a damaged install may hold
// it: read by the level loader exactly as the game reads
// Levels/Level1/<name>, then built (the listed level templates placed one per
// frame) and stepped with physics for a few frames.
//
// Properties, besides no crash and no sanitizer report:
// - at most one log line at warn level or above for the whole input (a file
//   that does not read is one line saying why; a good file is silent), and no
//   line that holds a line break;
// - a file that reads writes back (WriteLevelFile) to a file that reads to the
//   same record.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/RunLoop.h"
#include "core/Levels.h"
#include "engine/EngineContext.h"
#include "engine/World.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/settings/MemorySettingsStore.h"
#include "fuzz/FuzzSupport.h"
#include "level/LevelData.h"
#include "level/LevelLoader.h"
#include "platform/Audio.h"
#include "platform/SettingsStore.h"

namespace {

// The loader places one template a frame: this many frames place the first
// entries of a long file and step physics on them, which is where positions
// and template names matter; later entries only repeat that.
constexpr int kFrames = 8;
constexpr std::string_view kLevelName = "LevelFuzz";

using tp::fuzz::Game;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One world for the whole run: the level templates are read once and stay
  // cached, as they do in a game that plays level after level.
  static Game game;
  const std::string text(reinterpret_cast<const char*>(data), size);
  tp::World& world = game.world;
  world.MakeCurrent();
  game.store.DeleteAll();
  game.log.Reset();

  // The loader finds the file through the resource cache, as if read from
  // disk; nothing is written to disk for each input.
  const std::string resource = std::string(tp::levels::kLevelFolder) + std::string(kLevelName);
  world.context().assets.texts[resource] = text;

  tp::LevelLoader& loader = world.CreateObject("LevelLoader").AddComponent<tp::LevelLoader>();
  loader.InitiateLevel(std::string(kLevelName));
  for (int i = 0; i < kFrames; ++i) game.loop.Step({});
  tp::fuzz::CheckLog(text, game.log, 1);

  std::string error;
  if (const std::optional<tp::LevelData> read = tp::ReadLevelFile(text, error)) {
    const std::string written = tp::WriteLevelFile(*read);
    std::string againError;
    const std::optional<tp::LevelData> again = tp::ReadLevelFile(written, againError);
    if (!again) tp::fuzz::Fail("the written level file does not read: " + againError, text, game.log);
    if (again->Name != read->Name || again->ObjectsToSpawn != read->ObjectsToSpawn)
      tp::fuzz::Fail("the written level file reads to another record", text, game.log);
  } else if (error.empty() || error.find_first_of("\r\n") != std::string::npos) {
    tp::fuzz::Fail("a level file that does not read must say why in one line: \"" + error + "\"", text, game.log);
  }

  world.Clear();
  world.context().assets.texts.erase(resource);
  return 0;
}
