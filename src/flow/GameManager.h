// Carries out the scene changes other components ask for while the game runs.
//
// Two of them happen at once when called: DestroyerLevel (remove the level
// objects) and LoadLevelAgain (reload the level file in play). Three are
// requests: another component sets a flag (isDead, isInstance, inStanceNew)
// and the next per-frame step of this component acts on it and clears it.
// The back key ("Escape") asks for the scene "Menu" in the same step; the
// scene changes at the end of the frame, so the checks below it still run.
#pragma once

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "player/SoundBase.h"

namespace tp {

class GameManager : public SoundBase {
 public:
  static inline Ref<GameManager> _instance;

  // Level file name of the level in play ("Level7"), reloaded by LoadLevelAgain.
  std::string levelToLoadAgain;
  // The death marker, copied where the player died.
  TemplateRef xDead;
  // The level objects found by the last DestroyerLevel that found any.
  std::vector<ObjectRef> Level;
  // Request: destroy the level objects at the next DestroyerLevel. Stays set
  // until a call finds at least one object tagged "Level".
  bool DesTroyer = false;
  // Request: place the death marker in the next per-frame step.
  bool isDead = false;
  // Where the character died, handed over with isDead: the character is
  // destroyed in the frame it dies, before the marker is placed, so its own
  // record of the place is gone by then.
  Vector3 deathPosition;
  // Labels that show the highest level reached; may be empty.
  std::vector<Ref<Text>> text;
  ObjectRef AppStoreBT, AppStoreBt2;        // iOS store buttons: hidden on creation
  ObjectRef GoogleStoreBT, GoogleStoreBT2;  // Android store buttons: shown on creation
  // Request: place the player's character again (the snail finished a level).
  bool isInstance = false;
  // Request: copy playerSpawn at posNew (a character pickup unlocked one).
  bool inStanceNew = false;
  TemplateRef playerSpawn;
  Vector3 posNew;

  void Awake() override;
  void Update() override;

  // Every label of `text` shows the stored "ValueMaxLevel" in decimal.
  void UpdateText();
  // With true, the level loader starts loading levelToLoadAgain; false does nothing.
  void LoadLevelAgain(bool isLoadLevel);
  // While DesTroyer is set: destroys every object tagged "Level" (late in the
  // frame, as every Destroy) and clears DesTroyer if there was at least one.
  void DestroyerLevel();
  // Copies xDead at the player's last recorded track position.
  void InstanceXDead();
  // The store pages of the deployment settings (store.iosDeveloper,
  // store.android); an empty one opens nothing.
  void Reatappstore();
  void Reatagpstore();

  // Where the last death marker was placed.
  Vector3 pos() const { return pos_; }

  static void Reflect(TypeBuilder<GameManager>& t);

 private:
  void LoadBTStore();

  Vector3 pos_;
};

}  // namespace tp
