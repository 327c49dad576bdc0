// Turns a level name into track: reads the level file "Levels/Level1/<name>"
// and places one copy of each listed template per frame, in file order, each
// at its entry's position with no rotation and no parent, named exactly like
// its template. Several loads may run at once; they interleave frame by frame.
#pragma once

#include <optional>
#include <string>

#include "core/Singleton.h"
#include "level/LevelData.h"
#include "platform/Component.h"
#include "platform/Resources.h"

namespace tp {

class LevelLoader : public Component {
 public:
  static inline Ref<LevelLoader> _instance;

  // The text resource found by the last request; none when it found none.
  std::optional<TextAsset> LevelToLoad;
  // The record read by the last request whose file was found and read.
  std::optional<LevelData> levelData;

  void Awake() override;
  void Start() override;

  // Starts loading `levelString` ("Level12") and returns at once.
  void InitiateLevel(std::string levelString);
  Routine Delay(std::string levelString);

  static void Reflect(TypeBuilder<LevelLoader>& t);
};

// A level record in data and dumps: the level file's own JSON shape.
template <>
struct FieldCodec<std::optional<LevelData>> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "leveldata"; }
  static std::string Read(const Json& j, std::optional<LevelData>& out, BuildContext*);
  static Json Write(const std::optional<LevelData>& v);
};

}  // namespace tp
