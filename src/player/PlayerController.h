// The running character: it runs by itself at SpeedUp (scene units per
// second) up, left or right, casts a line ahead every frame and turns, jumps
// or drops its direction on a tap (PlayerController.cpp), and decides what
// every track object it touches means (PlayerContacts.cpp).
//
// Timing: taps are read in Update and reach the rigid body at the next fixed
// step; a jump tap is handed over through IsJump, so one tap starts one jump.
// Trigger contacts act 0.001 s of game time after they are reported; leaving a
// trigger acts at once. Other components' single instances are optional: a
// call on one that is absent is skipped.
#pragma once

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Layers.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "player/Direct.h"
#include "player/SoundBase.h"

namespace tp {

class PlayerController : public SoundBase {
 public:
  static inline Ref<PlayerController> _instance;

  float SpeedUp = 2.9f;                 // running speed; above 4 the fast tap animation plays
  int32_t _randomFly = 0;               // flight variant 1..4 drawn at the last jump tap
  std::vector<AudioClipRef> DeadSound;  // one is drawn at death
  bool IsUp = false;
  bool IsLeft = false;
  bool IsRight = false;
  bool IsJump = false;  // a jump tap waiting for the next fixed step
  Ref<AudioSource> _audioSource;
  AudioClipRef FinishWin;
  ObjectRef startTransform;   // start of the forward cast (and of the probe when coinProbeStart is unset)
  ObjectRef startTransform1;  // end of the diamond probe while flying
  ObjectRef coinProbeStart;   // start of the diamond probe, clear of the character's own collider
  ObjectRef endCast;          // end of the forward cast
  SpriteRef GreenArrow;       // shown on an arrow tile the cast touches
  SpriteRef LitJump;          // shown on a jump tile the cast touches; GreenArrow when unset
  Ref<Collider2D> _box;       // own collider: solid only while flying
  tp::LayerMask LayerMask;    // the layers the forward cast sees
  RaycastHit2D MoveMent;      // this frame's forward cast
  RaycastHit2D _coinRay;      // this frame's diamond probe (flying only)
  Ref<Rigidbody2D> _rb;
  Ref<Collider2D> _boxMoveMid;  // what the sliding step aims at
  Ref<Animator> Anim;
  bool isMoveCenter = false;       // slide toward the centre of _boxMoveMid every frame
  Vector3 posSaveLevel;            // where the character died
  int32_t ClickAddScore = 40;      // points of the next arrow tap
  Color _alpha;                    // colour last given to a tapped tile
  int32_t ValuePlayLevel = 0;      // zero-based level in play
  std::vector<AudioClipRef> jump;  // one per flight variant, at least four
  bool isClick = false;            // an arrow tap makes the tile transparent
  bool CheckColor = false;         // colour gates change the theme after a short delay
  std::string animStateStr;        // tap animation up to speed 4
  std::string _animState2;         // tap animation above speed 4
  Direct _direct = Direct::Up;
  int32_t CountItemsEated = 0;  // diamonds collected in this level
  int32_t CountItems = 0;       // diamonds present in this level

  // ---- movement (PlayerController.cpp) ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // Forward cast, flight check with the diamond probe, and the tap of this frame.
  void CheckRayCastAndMovement();
  // Applies the direction flags to the rigid body and the facing.
  void MoveUp();
  // Starts the flight of a pending jump tap.
  void Jump();
  // One sliding step of 0.7 units per second toward the centre of `col`'s
  // bounds along x; clears isMoveCenter once strictly within 0.01 of it.
  void MoveCenter(Ref<Collider2D> col);
  // A snail voice (animation event or control).
  void PlaySnail();

  // ---- contacts (PlayerContacts.cpp) ----
  void OnTriggerEnter2D(Collider2D& col) override;
  void OnTriggerExit2D(Collider2D& col) override;
  // What touching `col` means, decided 0.001 s after the contact; a collider
  // destroyed meanwhile is ignored.
  Routine Delay(Ref<Collider2D> col);
  // 0.01 s later: the camera mode `state` and colour theme `swithcolor`.
  Routine ChangeColor(int32_t state, int32_t swithcolor);
  // Loads the scene "Game" (bound in scene data).
  void LoadScene();

  static void Reflect(TypeBuilder<PlayerController>& t);

 private:
  // Contact cases of Delay, in the order it tests them.
  void Death();
  void TakeDiamond(GameObject& diamond);
  void LevelUpMarker(GameObject& marker);
  void Finish(Collider2D& finishCollider);
  void ColourGate(std::string_view tag);
  void BlueGate();
  // Where the last marker was, for the death-place flag.
  void RecordMarkerPosition(const Collider2D& col);
  void ClearTurnAnimations();
  // Lights the tile the cast touches and gives the one it has left its own
  // picture back.
  void LightTouchedTile();

  // The tile lit now, the picture it had and the one it was given.
  Ref<SpriteRenderer> litTile_;
  SpriteRef litTileOwnSprite_, litTileSprite_;
};

}  // namespace tp
