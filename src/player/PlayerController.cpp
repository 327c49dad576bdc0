// Movement of the running character: creation, start, the forward cast and
// taps, running and jumping. The contact handlers live in PlayerContacts.cpp.
#include "player/PlayerController.h"

#include <algorithm>
#include <string>

#include "camera/FollowCamera.h"
#include "camera/RotationCamera.h"
#include "core/Markers.h"
#include "core/StoreKeys.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "player/ScoreManager.h"
#include "player/SoundManager.h"

namespace tp {

namespace {

// The tap animation changes above this running speed.
constexpr float kFastTapSpeed = 4.0f;
constexpr float kTapClickVolume = 0.7f;
// Sliding speed toward the finish centre, units per second, and how close counts as there.
constexpr float kCentreSpeed = 0.7f;
constexpr double kCentreTolerance = 0.01;

Vector2 Planar(const ObjectRef& point) {
  const Vector3 p = point->transform().position();
  return {p.x, p.y};
}

bool OnLayer(const RaycastHit2D& hit, std::string_view layerName) {
  GameObject* o = hit.gameObject();
  return o && o->layer() == Layers::NameToLayer(layerName);
}

SpriteRenderer* TileSprite(const RaycastHit2D& hit) {
  GameObject* o = hit.gameObject();
  return o ? o->GetComponent<SpriteRenderer>() : nullptr;
}

// Colours given on the 0..255 scale are brought onto the renderer's 0..1
// scale; a tile tinted (255, 255, 255, 255) is plain white, not an overflow.
Color ToUnitScale(float r, float g, float b, float a) {
  auto unit = [](float v) { return std::clamp(v / 255.0f, 0.0f, 1.0f); };
  return {unit(r), unit(g), unit(b), unit(a)};
}

// Facing while running: the nominal rotation with the step's frame time added
// to its z component, normalised. It leans slightly counter-clockwise.
Quaternion Facing(float degrees, float dt) {
  Quaternion q = Quaternion::EulerZ(degrees);
  q.z += dt;
  return q.Normalized();
}

void StopCameraTurns() {
  if (RotationCamera* cam = RotationCamera::_instance.get()) {
    cam->rayShoot = false;
    cam->rayShootNguoc = false;
  }
}

}  // namespace

void PlayerController::Awake() {
  _alpha.a = 0;
  ClickAddScore = 40;
  RegisterInstance(_instance, this);
}

void PlayerController::Start() {
  CheckColor = true;
  if (PlayerPrefs::GetInt(key::kHelpPanel) == 1) isClick = true;
  _audioSource = GetComponent<AudioSource>();
  ValuePlayLevel = PlayerPrefs::GetInt(key::kValuePlayLevel, 0);
  _boxMoveMid = GetComponent<Collider2D>();
  if (FollowCamera* follow = FollowCamera::_instance.get()) follow->setup();
  Anim = GetComponent<Animator>();
  _box = GetComponent<Collider2D>();
  IsUp = true;
}

void PlayerController::Update() {
  CheckRayCastAndMovement();
  if (isMoveCenter) MoveCenter(_boxMoveMid);
}

void PlayerController::FixedUpdate() {
  MoveUp();
  Jump();
}

void PlayerController::CheckRayCastAndMovement() {
  // 1. The forward cast, in the track plane.
  if (startTransform && endCast)
    MoveMent = Physics2D::Linecast(Planar(startTransform), Planar(endCast), LayerMask);
  else
    MoveMent = RaycastHit2D{};

  // 2. While flying the collider is solid (it passes over death zones) and a
  // short probe picks up diamonds; otherwise the collider is a trigger.
  const bool flying = Anim && Anim->GetCurrentAnimatorStateInfo(0).IsTag("Fly" + std::to_string(_randomFly));
  if (flying) {
    // The probe must start outside the character's own collider, or it would
    // hit that first: the forward cast starts at the centre.
    const ObjectRef& probeStart = coinProbeStart ? coinProbeStart : startTransform;
    if (probeStart && startTransform1)
      _coinRay = Physics2D::Linecast(Planar(probeStart), Planar(startTransform1));
    else
      _coinRay = RaycastHit2D{};
    if (GameObject* hit = _coinRay.gameObject(); hit && hit->name == marker::kDiamond) {
      ++CountItemsEated;
      ScoreManager* score = ScoreManager::_instance.get();
      if (score) score->AddScore(10);
      if (SoundManager* sound = soundManager()) sound->playPlayerSound(sound->_diamonSound, 1);
      // Deactivated at once, so the probe cannot count it again next frame.
      hit->SetActive(false);
      if (score && score->diamondText)
        score->diamondText->text = std::to_string(CountItemsEated) + "/" + std::to_string(CountItems);
    }
    if (_box) _box->SetIsTrigger(false);
  } else if (_box) {
    _box->SetIsTrigger(true);
  }

  // 3. Light up the arrow or jump tile the cast touches, while it touches it.
  LightTouchedTile();

  // 4. A tap is handled in the frame in which it happens, once.
  if (!Input::GetMouseButtonDown(0)) return;

  // 5. Arrow tap: animation, score, click, and the turn the tile points to.
  if (OnLayer(MoveMent, layer::kNumber)) {
    if (Anim) Anim->Play(SpeedUp <= kFastTapSpeed ? animStateStr : _animState2);
    if (_box) _box->SetIsTrigger(true);
    if (isClick) {
      _alpha = Color(0, 0, 0, 0);
      if (SpriteRenderer* tile = TileSprite(MoveMent)) tile->color = _alpha;
    }
    if (ScoreManager* score = ScoreManager::_instance.get()) score->AddScore(ClickAddScore);
    if (SoundManager* sound = soundManager()) sound->playPlayerSound(sound->touchClick, kTapClickVolume);
    const float angle = MoveMent.transform()->eulerZ();
    if (angle == 90.0f) {
      IsLeft = true;
      IsUp = IsRight = false;
      _direct = Direct::Left;
    } else if (angle == 0.0f) {
      IsUp = true;
      IsLeft = IsRight = false;
      _direct = Direct::Up;
    }
    if (angle == 270.0f) {
      IsRight = true;
      IsUp = IsLeft = false;
      _direct = Direct::Right;
    }
  }

  // 6. Jump tap: the flight starts at the next fixed step.
  if (OnLayer(MoveMent, layer::kJump)) {
    _direct = Direct::JumpUp;
    StopCameraTurns();
    _alpha = ToUnitScale(255, 255, 255, 255);
    if (SpriteRenderer* tile = TileSprite(MoveMent)) tile->color = _alpha;
    IsUp = IsLeft = IsRight = false;
    IsJump = true;
    _randomFly = Random::Range(1, 5);
  }

  // 7. Ground tap: drop the direction and the next arrow's score.
  if (OnLayer(MoveMent, layer::kGround)) {
    StopCameraTurns();
    ClickAddScore = 0;
    if (SoundManager* sound = soundManager()) sound->playPlayerSound(sound->touchClick, 0);
    IsUp = IsLeft = IsRight = false;
    return;
  }

  // 8. Any other tile touched restores the full arrow score.
  if (MoveMent) ClickAddScore = 40;
}

void PlayerController::LightTouchedTile() {
  const bool arrow = OnLayer(MoveMent, layer::kNumber), jump = OnLayer(MoveMent, layer::kJump);
  SpriteRenderer* touched = arrow || jump ? TileSprite(MoveMent) : nullptr;
  // A tile stays lit only while the cast touches it: one left lit behind the
  // character would say a tap is still good there.
  if (SpriteRenderer* lit = litTile_.get(); lit && lit != touched) {
    if (lit->sprite == litTileSprite_) lit->sprite = litTileOwnSprite_;
    litTile_.reset();
  }
  if (!touched) return;
  // A jump tile has its own lit picture, so that it does not read as an arrow
  // pointing ahead; a character whose data names none lights it like an arrow.
  const SpriteRef& picture = jump && LitJump ? LitJump : GreenArrow;
  if (!litTile_) {
    litTile_ = Ref<SpriteRenderer>(touched);
    litTileOwnSprite_ = touched->sprite;
    litTileSprite_ = picture;
  }
  touched->sprite = picture;
}

void PlayerController::MoveUp() {
  const float dt = Time::deltaTime();
  if (IsUp) {
    _direct = Direct::Up;
    if (_rb) _rb->SetVelocity({0, SpeedUp});
    transform().SetRotation(Facing(0, dt));
  }
  if (IsLeft) {
    _direct = Direct::Left;
    if (_rb) _rb->SetVelocity({-SpeedUp, 0});
    transform().SetRotation(Facing(90, dt));
  }
  if (IsRight) {
    _direct = Direct::Right;
    if (_rb) _rb->SetVelocity({SpeedUp, 0});
    transform().SetRotation(Facing(-90, dt));
  }
}

void PlayerController::Jump() {
  if (!IsJump) return;
  size_t clip = 0;
  const char* trigger = "Fly";
  switch (_randomFly) {
    case 2:
      clip = 1;
      trigger = "Fly2";
      break;
    case 3:
      clip = 2;
      trigger = "Fly3";
      break;
    case 4:
      clip = 3;
      trigger = "Fly4";
      break;
    default:
      break;
  }
  if (clip < jump.size())
    if (SoundManager* sound = soundManager()) sound->playPlayerSound(jump[clip], 1);
  if (Anim) Anim->SetTrigger(trigger);
  IsJump = false;
}

void PlayerController::MoveCenter(Ref<Collider2D> col) {
  _boxMoveMid = col;
  Collider2D* target = col.get();
  if (!target) return;
  Transform& t = transform();
  const float centre = target->bounds().center().x;
  const float direction = t.position().x < centre ? 1.0f : -1.0f;
  // Moves along the character's own x axis, as turned by its facing.
  const Quaternion r = t.rotation();
  const float angle = 2.0f * std::atan2(r.z, r.w);
  const float step = direction * Time::deltaTime() * kCentreSpeed;
  t.SetPosition(t.position() + Vector3(step * std::cos(angle), step * std::sin(angle), 0));
  const double x = t.position().x;
  if (static_cast<double>(centre) - kCentreTolerance < x && x < static_cast<double>(centre) + kCentreTolerance)
    isMoveCenter = false;
}

void PlayerController::PlaySnail() {
  if (SoundManager* sound = soundManager()) sound->OcSenSound();
}

void PlayerController::Reflect(TypeBuilder<PlayerController>& t) {
  t.Instance(&_instance);
  ReflectSoundBase(t);
  t.Field("SpeedUp", &PlayerController::SpeedUp);
  t.Field("_randomFly", &PlayerController::_randomFly);
  t.Field("DeadSound", &PlayerController::DeadSound);
  t.Field("IsUp", &PlayerController::IsUp);
  t.Field("IsLeft", &PlayerController::IsLeft);
  t.Field("IsRight", &PlayerController::IsRight);
  t.Field("IsJump", &PlayerController::IsJump);
  t.Field("_audioSource", &PlayerController::_audioSource);
  t.Field("FinishWin", &PlayerController::FinishWin);
  t.Field("startTransform", &PlayerController::startTransform);
  t.Field("startTransform1", &PlayerController::startTransform1);
  t.Field("coinProbeStart", &PlayerController::coinProbeStart);
  t.Field("endCast", &PlayerController::endCast);
  t.Field("GreenArrow", &PlayerController::GreenArrow);
  t.Field("LitJump", &PlayerController::LitJump);
  t.Field("_box", &PlayerController::_box);
  t.Field("LayerMask", &PlayerController::LayerMask);
  t.Field("MoveMent", &PlayerController::MoveMent);
  t.Field("_coinRay", &PlayerController::_coinRay);
  t.Field("_rb", &PlayerController::_rb);
  t.Field("_boxMoveMid", &PlayerController::_boxMoveMid);
  t.Field("Anim", &PlayerController::Anim);
  t.Field("isMoveCenter", &PlayerController::isMoveCenter);
  t.Field("posSaveLevel", &PlayerController::posSaveLevel);
  t.Field("ClickAddScore", &PlayerController::ClickAddScore);
  t.Field("_alpha", &PlayerController::_alpha);
  t.Field("ValuePlayLevel", &PlayerController::ValuePlayLevel);
  t.Field("jump", &PlayerController::jump);
  t.Field("isClick", &PlayerController::isClick);
  t.Field("CheckColor", &PlayerController::CheckColor);
  t.Field("animStateStr", &PlayerController::animStateStr);
  t.Field("_animState2", &PlayerController::_animState2);
  t.Field("_direct", &PlayerController::_direct);
  t.Field("CountItemsEated", &PlayerController::CountItemsEated);
  t.Field("CountItems", &PlayerController::CountItems);
  t.Method("CheckRayCastAndMovement", &PlayerController::CheckRayCastAndMovement);
  t.Method("MoveUp", &PlayerController::MoveUp);
  t.Method("Jump", &PlayerController::Jump);
  t.Method("PlaySnail", &PlayerController::PlaySnail);
  t.Method("LoadScene", &PlayerController::LoadScene);
}

}  // namespace tp
