// Plays every short sound of the game through one audio source, so that a new
// sound cuts off the one before, and owns the sound switch of the menus: the
// stored float "Volum" (1 on, 0 off) that pauses or resumes all audio.
#pragma once

#include <vector>

#include "platform/Audio.h"
#include "player/SoundBase.h"

namespace tp {

class SoundManager : public SoundBase {
 public:
  Ref<AudioSource> _audioSource;  // own source, found on start
  AudioClipRef touchClick;
  AudioClipRef jumpBirdRed1;
  AudioClipRef jumpBirdRed2;
  AudioClipRef jumpBirdRed3;
  AudioClipRef _diamonSound;
  AudioClipRef _buttonClick;
  AudioClipRef _birdRedDead;
  AudioClipRef GameOverShowClip;
  AudioClipRef _levelUp;
  AudioClipRef _zoomMAp;
  AudioClipRef helpDialog;
  std::vector<AudioClipRef> Snail;  // snail voices; index 4 is the pickup sound
  ObjectRef soundOff;               // shown while sound is on
  ObjectRef soundOn;                // shown while sound is off
  float sound = 0;                  // "Volum" as read on start
  bool isEnableMusic = false;

  // Restores the sound switch from "Volum" (default 1). Values other than 0
  // and 1 leave everything as it is.
  void Start() override;

  // The sound button: flips the switch, pauses or resumes all audio, stores
  // "Volum" (no explicit save) and shows the matching button.
  void OnOfFBX();
  // Stops the manager's source, sets its volume (0..1) and plays `audioClip`
  // once on it. Without a source, nothing happens.
  void playPlayerSound(const AudioClipRef& audioClip, float volume);
  // A snail voice drawn uniformly from every entry of Snail but the last,
  // played as the source's clip at the volume the last sound left.
  void OcSenSound();

  void TouchClick(float volum);
  void Jump1();
  void Jump2();
  void Jump3();
  void BirdDead();
  void HelpDialogSound();
  void ButtonClick();
  void DiamondSound();
  void GameOverShow();
  void LevelUp(float volume);
  void ZoomMapOverPanel();
  void OcSenGot();

  static void Reflect(TypeBuilder<SoundManager>& t);
};

}  // namespace tp
