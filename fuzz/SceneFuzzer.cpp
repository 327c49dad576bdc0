// A template or a scene file, as an --assets folder may hold it: read by the
// data reader (pieces it names are the game's own templates), then, when it
// reads, built into a world (a scene as a scene load builds it, a template as
// Instantiate copies it) and stepped a few frames.
//
// Properties, besides no crash and no sanitizer report:
// - one text is never both a scene and a template;
// - a file that does not read says why in one line naming the file and where
//   ("fuzz.json:3:7: ..." or "fuzz.json: /objects/0/name: ..."), and reading
//   logs nothing (the caller logs that line once);
// - building and stepping what was read logs each error once (a fault found
//   is not said again every frame), and no line with a line break inside.
//   One input may hold several faults (two broken button bindings are two
//   lines). Warnings are not looked at there: a shipped template built on its
//   own, outside the scene it is made for, rightly warns about each object its
//   animations name and do not find.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/RunLoop.h"
#include "engine/DataReader.h"
#include "engine/World.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/settings/MemorySettingsStore.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Audio.h"
#include "platform/SettingsStore.h"

namespace {

constexpr int kFrames = 3;
constexpr std::string_view kLabel = "fuzz.json";

using tp::fuzz::Game;

void CheckReadError(std::string_view kind, const std::string& error, std::string_view text, tp::fuzz::LogLines& log) {
  // "fuzz.json:LINE:COLUMN: ..." for text that is not JSON, "fuzz.json: POINTER: ..." otherwise.
  const std::string prefix = std::string(kLabel) + ":";
  if (error.size() <= prefix.size() || error.compare(0, prefix.size(), prefix) != 0 ||
      error.find_first_of("\r\n") != std::string::npos)
    tp::fuzz::Fail(
        std::string(kind) + " that does not read must say why in one line naming the file: \"" + error + "\"", text,
        log);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One world for the whole run: the game's templates that pieces name are
  // read once and stay cached.
  static Game game;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tp::World& world = game.world;
  world.MakeCurrent();
  game.store.DeleteAll();
  game.log.Reset();

  std::string sceneError;
  std::string templateError;
  const std::optional<tp::SceneDef> scene = tp::ReadScene(text, kLabel, sceneError);
  const std::optional<tp::ObjectDef> object = tp::ReadTemplate(text, kLabel, templateError);
  tp::fuzz::CheckLog(text, game.log, 0);
  if (scene && object) tp::fuzz::Fail("one text reads both as a scene and as a template", text, game.log);
  if (!scene) CheckReadError("a scene", sceneError, text, game.log);
  if (!object) CheckReadError("a template", templateError, text, game.log);

  if (scene) world.BuildScene(*scene);
  if (object) world.Instantiate(*object, tp::Vector3(0, 0, 0), 0.0f, nullptr);
  if (scene || object) {
    for (int i = 0; i < kFrames; ++i) game.loop.Step({});
    tp::fuzz::CheckEachSaidOnce(text, game.log, spdlog::level::err);
  }
  world.Clear();
  return 0;
}
