// The level map and the passage between the map and play. The map shows one
// button per level: levels up to the highest one reached are open, a key
// badge marks levels finished with all their diamonds, and an avatar sits on
// the highest level. The map (Canvas2) and the play screen (Canvas1) are two
// canvases of the same scene; the scene opens on the map.
//
// A level start shows the play screen at once, hides the map 0.05 s later,
// loads the level file 0.1 s later and places the character in the same
// frame (UIManager::findObject). Until the help panel has been closed once,
// every level start shows it 0.3 s after the choice and stops game time
// while it is open.
#pragma once

#include <string>
#include <vector>

#include "core/ColourThemes.h"
#include "core/Levels.h"
#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/UI.h"
#include "player/SoundBase.h"

namespace tp {

class LevelManager : public SoundBase {
 public:
  static inline Ref<LevelManager> _instance;

  static constexpr int32_t kLevelCount = levels::kLevelCount;
  static constexpr const char* kPlayButtonText = "Play level: ";
  static constexpr int32_t kMapTheme = theme::kMap;
  static constexpr float kHideMapDelay = 0.05f;        // DeactiveCanvas2
  static constexpr float kLoadDelay = 0.1f;            // loadScene, LoadMaxLevel
  static constexpr float kHelpPanelDelay = 0.3f;       // choice -> help panel
  static constexpr float kAfterHelpPanelDelay = 0.2f;  // panel closed -> taps count again
  static constexpr int32_t kFirstOnMapReturn = 10;     // "First" written on return to the map
  // The child of a level button that covers it while the level is locked.
  static constexpr const char* kLockCover = "KeyLevel";

  // Number of the level last started from the map (read by the level loader on start).
  int32_t _levelIndex = 0;
  // The level buttons of the map, entry j for level number j + 1, each with
  // the children "KeyLevel" (lock cover), "Avata" and "ButtonLevel"/"Key".
  std::vector<ObjectRef> Level;
  // Copy of the stored "ValueMaxLevel" taken by GetLevel.
  int32_t ValueMaxLevel = 0;
  ObjectRef Canvas1;  // the play screen
  ObjectRef Canvas2;  // the level map
  // The cup shown when the newest level is finished.
  ObjectRef cupGot;
  // The map's label of owned diamonds.
  Ref<Text> diamondText;
  // Set when the player collects the death-place flag; the next return to the
  // map stores the flag position and clears it.
  bool Saving = false;
  // The completion panel, shown at the last stop of the game.
  ObjectRef LevelComplete;

  void Awake() override;
  void Start() override;

  // The level buttons: starts level `levelIndex` (1..145).
  void Selectlevel(int levelIndex);
  // The map's play button: starts the highest level reached.
  void SelectlevelMax();
  // The play screen's back-to-map button.
  void LoadMapLevel();
  // The completion panel's button: back to the map (without refreshing it).
  void LevelCompelte();
  // The help panel's close button: closed for good, game time runs again.
  void DeactiveHelpPanel();
  // Refreshes the map from the store (covers, key badges, the avatar).
  void GetLevel();
  void GetCup();
  // Puts the cameras and the game-over panel back in their map state.
  void DisableEverything();

  // The help panel, for a bot that closes it as a player does.
  const ObjectRef& helpPanel() const { return HelpPanel; }

  static void Reflect(TypeBuilder<LevelManager>& t);

 private:
  void DestroyFlagOutMap();
  void BeginHelpPanel();
  Routine DeactiveCanvas2();
  Routine ActiveHelpPanel();
  Routine loadScene(int index);
  Routine LoadMaxLevel();

  ObjectRef HelpPanel;
  // 1 once the help panel has been closed for good (copy of the stored "HelpPanel").
  int32_t deactivePanelValue = 0;
  ObjectRef Flag;
};

}  // namespace tp
