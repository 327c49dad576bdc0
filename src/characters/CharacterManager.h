// The character roster and selection. So far only what the player and the
// play screen call; the roster logic itself is not built yet and its
// operations log that once and do nothing.
#pragma once

#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/Component.h"

namespace tp {

class CharacterManager : public Component {
 public:
  static inline Ref<CharacterManager> _instance;

  // Set while the character is drawn at random from several selected ones.
  bool CheckRandom = false;
  // Set when a character was unlocked and is to be announced.
  bool unlock = false;
  Ref<AudioSource> _audioSource;

  void Awake() override { RegisterInstance(_instance, this); }

  // Draws a random character from the selection. Not built yet: logs once.
  void RandomChar();
  // Refreshes the character locks from the store. Not built yet: logs once.
  void LockCharacter();
  // Plays the voice line of the character in play. Not built yet: logs once.
  void CheckSound();

  static void Reflect(TypeBuilder<CharacterManager>& t);
};

}  // namespace tp
