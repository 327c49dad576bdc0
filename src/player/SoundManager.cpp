/*
 * Funnels the named sounds through playPlayerSound, which stops the shared source, sets its volume
 * and fires the clip once; OcSenSound instead swaps the source's own clip and plays that. Start
 * has to run first, because it finds the source and without one both stay silent. The sound switch
 * works apart from this: it pauses the global listener, stores its state and swaps the two
 * buttons.
 */
#include "player/SoundManager.h"

#include "core/StoreKeys.h"
#include "platform/Input.h"
#include "platform/SettingsStore.h"

namespace tp {

namespace {

void Show(const ObjectRef& o, bool visible) {
  if (GameObject* obj = o.get()) obj->SetActive(visible);
}

}  // namespace

void SoundManager::Start() {
  _audioSource = GetComponent<AudioSource>();
  sound = PlayerPrefs::GetFloat(key::kVolum, 1);
  // Exact comparison works here because OnOfFBX stores exactly 0 or 1, and a float holds both
  // without rounding.
  if (sound == 1) {
    isEnableMusic = true;
    AudioListener::SetPause(false);
    Show(soundOff, true);
    Show(soundOn, false);
  }
  if (sound == 0) {
    isEnableMusic = false;
    AudioListener::SetPause(true);
    Show(soundOff, false);
    Show(soundOn, true);
  }
}

void SoundManager::OnOfFBX() {
  // The state before the flip picks the branch. `sound` keeps the value read on start, so after a
  // toggle isEnableMusic is the live state.
  const bool wasOn = isEnableMusic;
  isEnableMusic = !isEnableMusic;
  if (wasOn) {
    AudioListener::SetPause(true);
    PlayerPrefs::SetFloat(key::kVolum, 0);
    Show(soundOn, true);
    Show(soundOff, false);
  } else {
    AudioListener::SetPause(false);
    PlayerPrefs::SetFloat(key::kVolum, 1);
    Show(soundOff, true);
    Show(soundOn, false);
  }
}

void SoundManager::playPlayerSound(const AudioClipRef& audioClip, float volume) {
  AudioSource* source = _audioSource.get();
  if (!source) return;
  // Stopping comes before the clip test, so a call with an unset clip still silences whatever was
  // playing.
  source->Stop();
  source->volume = volume;
  if (audioClip) source->PlayOneShot(audioClip);  // a clip left unset in the scene stays silent
}

void SoundManager::OcSenSound() {
  AudioSource* source = _audioSource.get();
  // The last entry is the pickup sound; with nothing before it there is no voice to pick.
  if (!source || Snail.size() < 2) return;
  // The upper bound is exclusive: five entries give Range(0, 4), which draws 0 to 3 and leaves out
  // the pickup sound at 4.
  const int i = Random::Range(0, static_cast<int>(Snail.size()) - 1);
  source->clip = Snail[static_cast<size_t>(i)];
  source->Play();
}

void SoundManager::TouchClick(float volum) { playPlayerSound(touchClick, volum); }
// The volume given here stays on the source, so a snail voice drawn after a jump plays at 0.7.
void SoundManager::Jump1() { playPlayerSound(jumpBirdRed1, 0.7f); }
void SoundManager::Jump2() { playPlayerSound(jumpBirdRed2, 0.7f); }
void SoundManager::Jump3() { playPlayerSound(jumpBirdRed3, 0.7f); }
void SoundManager::BirdDead() { playPlayerSound(_birdRedDead, 0.8f); }
void SoundManager::HelpDialogSound() { playPlayerSound(helpDialog, 1); }
void SoundManager::ButtonClick() { playPlayerSound(_buttonClick, 1); }
void SoundManager::DiamondSound() { playPlayerSound(_diamonSound, 1); }
void SoundManager::GameOverShow() { playPlayerSound(GameOverShowClip, 0.8f); }
void SoundManager::LevelUp(float volume) { playPlayerSound(_levelUp, volume); }
void SoundManager::ZoomMapOverPanel() { playPlayerSound(_zoomMAp, 1); }

void SoundManager::OcSenGot() {
  constexpr size_t kPickup = 4;
  // The index is fixed at 4 while OcSenSound leaves out the last entry, so both mean the same clip
  // only when Snail holds exactly five.
  if (Snail.size() > kPickup) playPlayerSound(Snail[kPickup], 1);
}

void SoundManager::Reflect(TypeBuilder<SoundManager>& t) {
  ReflectSoundBase(t);
  t.Field("_audioSource", &SoundManager::_audioSource);
  t.Field("touchClick", &SoundManager::touchClick);
  t.Field("jumpBirdRed1", &SoundManager::jumpBirdRed1);
  t.Field("jumpBirdRed2", &SoundManager::jumpBirdRed2);
  t.Field("jumpBirdRed3", &SoundManager::jumpBirdRed3);
  t.Field("_diamonSound", &SoundManager::_diamonSound);
  t.Field("_buttonClick", &SoundManager::_buttonClick);
  t.Field("_birdRedDead", &SoundManager::_birdRedDead);
  t.Field("GameOverShowClip", &SoundManager::GameOverShowClip);
  t.Field("_levelUp", &SoundManager::_levelUp);
  t.Field("_zoomMAp", &SoundManager::_zoomMAp);
  t.Field("helpDialog", &SoundManager::helpDialog);
  t.Field("Snail", &SoundManager::Snail);
  t.Field("soundOff", &SoundManager::soundOff);
  t.Field("soundOn", &SoundManager::soundOn);
  t.Field("sound", &SoundManager::sound);
  t.Field("isEnableMusic", &SoundManager::isEnableMusic);
  t.Method("OnOfFBX", &SoundManager::OnOfFBX);
  t.Method("OcSenSound", &SoundManager::OcSenSound);
  t.Method("TouchClick", &SoundManager::TouchClick);
  t.Method("Jump1", &SoundManager::Jump1);
  t.Method("Jump2", &SoundManager::Jump2);
  t.Method("Jump3", &SoundManager::Jump3);
  t.Method("BirdDead", &SoundManager::BirdDead);
  t.Method("HelpDialogSound", &SoundManager::HelpDialogSound);
  t.Method("ButtonClick", &SoundManager::ButtonClick);
  t.Method("DiamondSound", &SoundManager::DiamondSound);
  t.Method("GameOverShow", &SoundManager::GameOverShow);
  t.Method("LevelUp", &SoundManager::LevelUp);
  t.Method("ZoomMapOverPanel", &SoundManager::ZoomMapOverPanel);
  t.Method("OcSenGot", &SoundManager::OcSenGot);
}

}  // namespace tp
