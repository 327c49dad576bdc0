// Sounds bound to dialog buttons.
#pragma once

#include "player/SoundBase.h"

namespace tp {

class SoundDialogBox : public SoundBase {
 public:
  void TouchClick();      // the tap click at full volume
  void DiaLogSoundBox();  // the help dialog sound
  void SnailGot();        // the snail pickup sound

  static void Reflect(TypeBuilder<SoundDialogBox>& t);
};

}  // namespace tp
