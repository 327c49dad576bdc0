// The character roster and selection. So far only what the player and the
// play screen call; the roster logic itself is not in the game yet and its
// operations each say so once and do nothing.
#pragma once

#include "core/NotBuiltYet.h"
#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/Component.h"

namespace tp {

class CharacterManager : public Component {
 public:
  static inline Ref<CharacterManager> _instance;

  // Set while the character is drawn at random from several selected ones.
  bool CheckRandom = false;
  // Set while exactly one character is chosen in the character choice.
  bool checkFace = false;
  // Set when a character was unlocked and is to be announced.
  bool unlock = false;
  Ref<AudioSource> _audioSource;

  void Awake() override { RegisterInstance(_instance, this); }

  // Draws a random character from the selection.
  void RandomChar() { notBuilt_.Say("CharacterManager.RandomChar"); }
  // Refreshes the character locks from the store.
  void LockCharacter() { notBuilt_.Say("CharacterManager.LockCharacter"); }
  // Plays the voice line of the character in play.
  void CheckSound() { notBuilt_.Say("CharacterManager.CheckSound"); }
  // Shows the chosen character's face on the character button.
  void CheckFace() { notBuilt_.Say("CharacterManager.CheckFace"); }
  // Brings the selection marks in line with the stored choice.
  void UpdateSelect() { notBuilt_.Say("CharacterManager.UpdateSelect"); }

  static void Reflect(TypeBuilder<CharacterManager>& t);

 private:
  NotBuiltYet notBuilt_;
};

}  // namespace tp
