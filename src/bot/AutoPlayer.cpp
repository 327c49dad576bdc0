#include "bot/AutoPlayer.h"

#include <cmath>
#include <cstdio>

#include "bot/QuarterTurn.h"
#include "core/Markers.h"
#include "core/TrackGeometry.h"
#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "player/PlayerController.h"

namespace tp {

namespace {

// The speed is measured over at least this much game time: at 60 frames a
// second some frames run no fixed step and show no movement at all.
constexpr double kSpeedWindowSeconds = 0.095;
constexpr size_t kMaxSamples = 32;
// A tap must be read while the cast still touches the arrow; keep clear of
// the last moment by this much travel.
constexpr float kLateMargin = 0.02f;
constexpr const char* kFlightTags[] = {"Fly1", "Fly2", "Fly3", "Fly4"};

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

Vector2 DirectionOf(float degrees) { return NearestQuarterTurn(degrees); }

// The direction a tap on an arrow turned `degrees` sends the character, as
// the character reads it; (0, 0) for a rotation it does not turn on.
Vector2 TurnOf(float degrees) {
  if (degrees == 90.0f) return {-1, 0};
  if (degrees == 0.0f) return {0, 1};
  if (degrees == 270.0f) return {1, 0};
  return {0, 0};
}

bool IsFlying(const PlayerController& player) {
  const Animator* anim = player.Anim.get();
  if (!anim) return false;
  const AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo(0);
  for (const char* tag : kFlightTags)
    if (state.IsTag(tag)) return true;
  return false;
}

// Is there something at `point` on the given layers (a zero-length cast tests the point)?
bool SomethingAt(Vector2 point, LayerMask mask) { return static_cast<bool>(Physics2D::Linecast(point, point, mask)); }

}  // namespace

float AutoPlayer::TurnAim() { return 0.5f * (track::kTurnLatest - track::kTurnEarliest); }

void AutoPlayer::Reset() {
  samples_.clear();
  character_ = ObjectRef();
  tappedTile_ = ObjectRef();
}

void AutoPlayer::Observe(double now, Vector2 position) {
  if (!samples_.empty() && samples_.back().time >= now) samples_.pop_back();
  samples_.push_back({now, position});
  while (samples_.size() > kMaxSamples) samples_.pop_front();
}

float AutoPlayer::ObservedSpeed() const {
  if (samples_.size() < 2) return 0;
  const Sample& last = samples_.back();
  // The newest sample old enough to span the window, else the oldest kept.
  const Sample* from = &samples_.front();
  for (auto it = samples_.rbegin() + 1; it != samples_.rend(); ++it) {
    if (last.time - it->time >= kSpeedWindowSeconds) {
      from = &*it;
      break;
    }
  }
  const double span = last.time - from->time;
  if (span <= 0) return 0;
  return static_cast<float>((last.position - from->position).Magnitude() / span);
}

PlayerController* AutoPlayer::RunningCharacter() {
  if (PlayerController* player = PlayerController::_instance.get()) return player;
  for (GameObject* o : FindGameObjectsWithTag(marker::kPlayer))
    if (PlayerController* player = o->GetComponent<PlayerController>()) return player;
  return nullptr;
}

bool AutoPlayer::Look() {
  PlayerController* player = RunningCharacter();
  if (!player) {
    Reset();
    return false;
  }
  GameObject& body = player->gameObject();
  if (character_.get() != &body) {
    Reset();
    character_ = ObjectRef(body);
  }

  Sight s;
  s.character = true;
  const Vector3 p = body.transform().position();
  s.position = {p.x, p.y};
  s.facing = DirectionOf(body.transform().eulerZ());
  Observe(Time::time(), s.position);
  s.speed = ObservedSpeed();
  s.nextFrameTravel = s.speed * Time::deltaTime();
  s.flying = IsFlying(*player);

  const RaycastHit2D& hit = player->MoveMent;
  GameObject* tile = hit.gameObject();
  if (tile) {
    const int layer = tile->layer();
    if (layer == Layers::NameToLayer(layer::kNumber))
      s.cast = Cast::Arrow;
    else if (layer == Layers::NameToLayer(layer::kJump))
      s.cast = Cast::Jump;
    else if (layer == Layers::NameToLayer(layer::kGround))
      s.cast = Cast::Ground;
    else
      s.cast = Cast::Other;
    s.tileName = tile->name;
    const Vector3 c = tile->transform().position();
    s.tileCentre = {c.x, c.y};
    s.tileDegrees = tile->transform().eulerZ();
    s.offset = Dot(s.position - s.tileCentre, s.facing);
  }
  if (s.cast == Cast::Arrow) {
    s.turnTo = TurnOf(s.tileDegrees);
    if (!(s.turnTo == Vector2{0, 0})) {
      const Vector2 beyond = s.tileCentre + s.turnTo * track::kTileSize;
      static const LayerMask kTrack = LayerMask::GetMask({layer::kGround, layer::kNumber, layer::kJump});
      static const LayerMask kHazard = LayerMask::GetMask({layer::kHazard});
      s.turnOntoTrack = SomethingAt(beyond, kTrack) && !SomethingAt(beyond, kHazard);
    }
  }
  sight_ = s;
  if (s.cast == Cast::Arrow || s.cast == Cast::Jump) tileSight_ = s;

  if (s.flying || !tile || tappedTile_.get() == tile) return false;
  const float next = s.offset + s.nextFrameTravel;  // where the tap will be read
  const float halfStep = 0.5f * s.nextFrameTravel;
  bool tap = false;
  if (s.cast == Cast::Arrow) {
    const bool turns = !(s.turnTo == Vector2{0, 0}) && !(s.turnTo == s.facing);
    tap = turns && s.turnOntoTrack && next >= TurnAim() - halfStep && next <= track::kTurnLatest - kLateMargin;
  } else if (s.cast == Cast::Jump) {
    // The cast leaves the jump tile kTurnLatest past its centre; later than
    // that a tap would be a ground tap.
    tap = next >= kJumpAim - halfStep && next <= track::kTurnLatest - kLateMargin;
  }
  if (tap) {
    tappedTile_ = ObjectRef(tile);
    tapSight_ = s;
    tapTime_ = Time::time();
    ++taps_;
  }
  return tap;
}

std::string AutoPlayer::Describe(const Sight& s) {
  if (!s.character) return "no character";
  static const char* const kCastNames[] = {"nothing", "ground", "arrow", "jump", "other"};
  char text[320];
  std::snprintf(text, sizeof text, "character at (%.2f, %.2f) facing (%g, %g) at %.2f/s%s; cast on %s", s.position.x,
                s.position.y, s.facing.x, s.facing.y, s.speed, s.flying ? ", flying" : "",
                kCastNames[static_cast<int>(s.cast)]);
  std::string out = text;
  if (s.cast != Cast::None) {
    std::snprintf(text, sizeof text, " \"%s\" at (%.2f, %.2f) turned %g, %.2f past its centre", s.tileName.c_str(),
                  s.tileCentre.x, s.tileCentre.y, s.tileDegrees, s.offset);
    out += text;
  }
  if (s.cast == Cast::Arrow) {
    if (s.turnTo == Vector2{0, 0})
      out += ", an arrow the character does not turn on";
    else
      out += s.turnOntoTrack ? ", its turn leads onto track" : ", its turn leads off the track";
  }
  return out;
}

}  // namespace tp
