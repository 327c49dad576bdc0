/*
 * Forwards dialog button events to the scene's sound manager, fetched on each call, and stays
 * silent when there is none.
 */
#include "player/SoundDialogBox.h"

namespace tp {

void SoundDialogBox::TouchClick() {
  if (SoundManager* sound = soundManager()) sound->playPlayerSound(sound->touchClick, 1);
}

void SoundDialogBox::DiaLogSoundBox() {
  if (SoundManager* sound = soundManager()) sound->playPlayerSound(sound->helpDialog, 1);
}

void SoundDialogBox::SnailGot() {
  if (SoundManager* sound = soundManager()) sound->OcSenGot();
}

void SoundDialogBox::Reflect(TypeBuilder<SoundDialogBox>& t) {
  // The cached manager handle is private to the base class, so the base registers it.
  ReflectSoundBase(t);
  t.Method("TouchClick", &SoundDialogBox::TouchClick);
  t.Method("DiaLogSoundBox", &SoundDialogBox::DiaLogSoundBox);
  t.Method("SnailGot", &SoundDialogBox::SnailGot);
}

}  // namespace tp
