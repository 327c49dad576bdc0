// The play screen: the level counter, the game-over panel and its buttons,
// and where the player's character is placed at a level start or restart.
// Other components write pos, posSaveDiamond and the flags below directly.
#pragma once

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "player/SoundBase.h"

namespace tp {

class UIManager : public SoundBase {
 public:
  static inline Ref<UIManager> _instance;

  // Level counter suffix: the counter reads "12/250".
  static constexpr const char* kLevelTextSuffix = "/250";

  // Seconds the game-over panel stays up after its "GameOver" trigger.
  float timerDeactiveGameOver = 0;
  ObjectRef GameOverShownPanel;
  Ref<Animator> _animGameOver;  // taken from GameOverShownPanel on start
  // Map view of the game-over panel: false normal, true zoomed out.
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
  // Game overs since the last interstitial request.
  int32_t CountBigBannerShow = 0;
  // Where the next character is placed (world units).
  Vector3 pos;
  bool isInstancePosFlag = false;
  bool Checked = false;
  bool CheckRandomSpawn = false;
  int32_t CountFlag = 0;

  void Awake() override;

  // levelText = value in decimal followed by "/250". No label set: nothing.
  void UpdateText(int value);
  // Opens the game-over sequence after a death. Not built yet: logs once.
  void GameOverShow();
  // Places the player's character at pos. Not built yet: logs once.
  void RandomOrNoRandom();

  // The level-up marker of the level being started.
  ObjectRef levelTransform() const { return levelTransform_; }

  static void Reflect(TypeBuilder<UIManager>& t);

 private:
  ObjectRef levelTransform_;
};

}  // namespace tp
