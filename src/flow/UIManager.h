// The play screen around a run: the level counter, where the player's
// character is placed at a level start or a restart, the game-over panel with
// its map view and character choice, and the restart that rebuilds the level.
//
// Other components write pos, posSaveDiamond and the flags below directly.
// Every wait counts game time and is never cancelled: a panel hide still
// pending from a restart happens even if a new death showed the panel again.
#pragma once

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "player/SoundBase.h"

namespace tp {

class UIManager : public SoundBase {
 public:
  static inline Ref<UIManager> _instance;

  // Level counter suffix: the counter reads "12/250".
  static constexpr const char* kLevelTextSuffix = "/250";
  static constexpr const char* kCharacterFolder = "Prefabs/Character/";
  // Waits, seconds of game time.
  static constexpr float kRestartDelay = 0.05f;        // PlayerAgain -> Reset
  static constexpr float kReloadDelay = 0.001f;        // Reset -> the level file loads again
  static constexpr float kShowGameOverDelay = 0.4f;    // death -> panel
  static constexpr float kRestartUsableDelay = 1.0f;   // death -> restart button usable
  static constexpr float kScoreImageDelay = 0.1f;      // map-zoom toggle -> score display
  static constexpr float kLevelStartDelay = 0.1f;      // level chosen -> character placed
  static constexpr float kHideButtonsDelay = 0.4f;     // character choice opened -> buttons hidden
  static constexpr float kHideCharacterChoice = 0.6f;  // character choice left -> its state hidden
  static constexpr int kInterstitialEvery = 3;         // game overs per interstitial request
  // Only the first six characters are looked at when one is selected.
  static constexpr int kLookedUpCharacters = 6;

  // Seconds the game-over panel stays up after its "GameOver" trigger.
  float timerDeactiveGameOver = 0;
  ObjectRef GameOverShownPanel;
  Ref<Animator> _animGameOver;  // taken from GameOverShownPanel on start
  // Map view of the game-over panel: false normal, true zoomed out. Never
  // reset: after a restart the next press goes on from the last state.
  bool isSHOW = false;
  TemplateRef playerSpwan;        // character placed when one character is selected
  TemplateRef playerSpawnRandom;  // last template loaded for the random character
  TemplateRef playerSpawnSnail;   // the snail character
  Ref<Text> levelText;            // the level counter
  Ref<Button> resetBt;
  Ref<Button> ZoomBT;
  ObjectRef ScoreIMAGE;
  ObjectRef zoomMap;
  std::vector<ObjectRef> buttonArray;  // the panel's buttons (at least 8)
  Ref<Text> GameOverText;
  std::vector<ObjectRef> stateGameOVer;  // 0 character choice, 1 snail offer, 2 snail earned
  TemplateRef FlagDead;                  // the death-place flag
  // Last track position recorded by the player controller.
  Vector3 posSaveDiamond;
  // While set, the player controller records posSaveDiamond.
  bool isCheckGetPositionFlag = false;
  // Game overs since the last interstitial request; the level map resets it.
  int32_t CountBigBannerShow = 0;
  // Where the next character is placed (world units).
  Vector3 pos;
  bool isInstancePosFlag = false;
  // Single-character placement pending: the next SpawnPlayer looks the
  // template up in the stored selection first.
  bool Checked = false;
  // Random-character placement: SpawnPlayerResetButton acts only while set.
  bool CheckRandomSpawn = false;
  int32_t CountFlag = 0;

  void Awake() override;
  void Start() override;

  // levelText = value in decimal followed by "/250". No label set: nothing.
  void UpdateText(int value);
  // The level start, begun by the level map on its own component right after
  // the level file's load: 0.1 s later places the flag (if one is stored),
  // switches position recording on, places the character 0.5 below the
  // level-up marker's centre and puts the camera there.
  Routine findObject();
  // Opens the game-over sequence after a death.
  void GameOverShow();
  // Toggles the game-over panel between the normal view and the whole map.
  void ZoomMapGameOver();
  // The restart button: Reset 0.05 s later.
  void PlayerAgain();
  // The restart: a new character, the level destroyed and loaded again,
  // cameras and score back to their start, the panel closed.
  void Reset();
  // Places the player's character at pos, as the stored selection says.
  void RandomOrNoRandom();
  void SpawnPlayer(Vector3 col);
  void SpawnPlayerResetButton(Vector3 col);
  // Opens and closes the character choice of the game-over panel.
  void SelectCharacter();
  void BackToMenuReset();
  // Hides the panel `time` seconds later.
  Routine SetActiveGameOver(float time);

  // After a death, at a restart or a snail's use: places the death-place
  // flag at posSaveDiamond (and stores it as "PosFlag") when none was placed
  // since the last one was collected and a death armed it; every further
  // call only counts CountFlag up and, from the second on, disarms.
  void InstanceFlag();
  // The snail button: with a snail owned, spends one, rebuilds the level,
  // sends the snail from the level start and closes the panel; with none,
  // opens the snail offer (only the Map button stays). A negative stored
  // count does nothing.
  void GetSnail();
  // Places the snail character at `col` (world units).
  void InStanceSnail(Vector3 col);
  // The snail offer's back button: the panel's buttons and caption return.
  void BackToGameOverFromSnail();
  // One frame later, shows the snail offer's state again (the panel's
  // animation keeps it shrunk away outside the offer).
  Routine DeactiveSnail();

  // The level-up marker of the level being started.
  ObjectRef levelTransform() const { return levelTransform_; }

  static void Reflect(TypeBuilder<UIManager>& t);

 private:
  static Routine FindObjectAfterDelay(Ref<UIManager> self);
  Routine SetActiveButton();
  Routine ShowGameOver();
  Routine SetActiveScoreImg(bool set);
  Routine IsSpawn();
  Routine DeativeGameOVer();
  Routine DeactiveFace();
  void SetButtonsActive(bool active);
  void ClosePanelForANewRun();
  void SetStateActive(size_t index, bool active);
  // The bound form of SetActiveGameOver for buttons and scripts.
  void SetActiveGameOverBound(float time) { StartCoroutine(SetActiveGameOver(time)); }

  ObjectRef levelTransform_;
};

}  // namespace tp
