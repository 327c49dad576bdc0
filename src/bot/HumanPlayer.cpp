#include "bot/HumanPlayer.h"

#include <cmath>

#include "bot/QuarterTurn.h"
#include "core/Markers.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"

namespace tp {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// The eye judges speed over about a tenth of a second: at 60 frames a second
// some frames run no fixed step and show no movement at all.
constexpr double kSpeedWindowSeconds = 0.095;
constexpr size_t kMaxSamples = 32;
// Movement shorter than this between two looks tells no direction.
constexpr float kHeadingMinTravel = 0.02f;
// A tile is on the runner's line when its centre is within half a tile of it,
// and still ahead while the runner has not left it.
constexpr float kOnLine = 0.5f;
constexpr float kStillOnTile = 0.5f;

// The track's sprites as the tile templates draw them, unlit and lit (the
// tile under the character is drawn lit).
bool IsArrowSprite(const std::string& s) { return s == "TileArrow" || s == "TileArrowLit"; }
bool IsJumpSprite(const std::string& s) { return s == "TileJump" || s == "TileJumpLit"; }

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

Vector2 AxisOfDegrees(float degrees) { return NearestQuarterTurn(degrees); }

Vector2 AxisOfMotion(Vector2 d) {
  if (std::fabs(d.x) > std::fabs(d.y)) return {d.x > 0 ? 1.0f : -1.0f, 0};
  return {0, d.y > 0 ? 1.0f : -1.0f};
}

void Visit(const GameObject& object, bool underRunner, const Camera& camera, const ViewRect& view,
           std::vector<SeenSprite>& out) {
  if (!object.activeSelf()) return;
  const bool runner = underRunner || object.CompareTag(marker::kPlayer);
  for (const auto& component : object.components()) {
    const auto* renderer = dynamic_cast<const SpriteRenderer*>(component.get());
    if (!renderer || !renderer->enabled() || !renderer->sprite || !(renderer->color.a > 0)) continue;
    const Transform& t = object.transform();
    const Vector3 at = t.position();
    if (!camera.DrawsAt(object.layer(), at) || !view.Contains(at.xy())) continue;
    out.push_back({ObjectRef(object), renderer->sprite.name, at.xy(), t.eulerZ(), runner});
  }
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) Visit(t.GetChild(i).gameObject(), runner, camera, view, out);
}

}  // namespace

ViewRect ViewRect::Of(const Camera& camera, float aspect) {
  const Transform& eye = camera.transform();
  const float halfHeight = camera.orthographicSize;
  return {eye.position().xy(), eye.eulerZ(), {halfHeight * aspect, halfHeight}};
}

bool ViewRect::Contains(Vector2 world) const {
  if (!(halfSize.x > 0) || !(halfSize.y > 0)) return false;
  // Into the view's own axes: turn by minus the camera's rotation.
  const float c = std::cos(-degrees * kDegToRad), s = std::sin(-degrees * kDegToRad);
  const Vector2 d = world - centre;
  const Vector2 v{d.x * c - d.y * s, d.x * s + d.y * c};
  return std::fabs(v.x) <= halfSize.x && std::fabs(v.y) <= halfSize.y;
}

std::vector<SeenSprite> SeePicture(const std::vector<GameObject*>& roots, const Camera& camera, float aspect) {
  std::vector<SeenSprite> out;
  const ViewRect view = ViewRect::Of(camera, aspect);
  for (const GameObject* root : roots)
    if (root) Visit(*root, false, camera, view, out);
  return out;
}

HumanPlayer::HumanPlayer(uint64_t seed) : random_(seed) {}

uint64_t HumanPlayer::TrySeed(uint32_t runSeed, int level) {
  std::seed_seq seq{runSeed, static_cast<uint32_t>(level), 0x68756d61u};
  std::mt19937_64 mix(seq);
  return mix();
}

double HumanPlayer::Uniform(double low, double high) {
  // 53 random bits, the same on every standard library (the distributions
  // of <random> are not).
  const double unit = static_cast<double>(random_() >> 11) * 0x1.0p-53;
  return low + (high - low) * unit;
}

void HumanPlayer::Remember(const SeenSprite& s, double now) {
  const bool arrow = IsArrowSprite(s.sprite), jump = IsJumpSprite(s.sprite);
  if (!arrow && !jump) return;
  GameObject* object = s.object.get();
  if (!object) return;
  const SlotId id = object->id();
  const Key key{id.world, id.index, id.generation};
  if (tiles_.count(key)) return;
  Tile tile;
  tile.name = object->name;
  tile.kind = arrow ? Kind::Arrow : Kind::Jump;
  tile.centre = s.position;
  tile.points = AxisOfDegrees(s.degrees);
  tile.seenAt = now;
  tile.reactionSeconds = Uniform(kReactionMinSeconds, kReactionMaxSeconds);
  tile.errorSeconds = Uniform(-kTimingErrorSeconds, kTimingErrorSeconds);
  tiles_.emplace(key, tile);
}

void HumanPlayer::Observe(double now, Vector2 position, float drawnDegrees) {
  if (!samples_.empty() && samples_.back().time >= now) samples_.pop_back();
  samples_.push_back({now, position});
  while (samples_.size() > kMaxSamples) samples_.pop_front();
  runnerAt_ = position;

  // Speed: the path run over the window (the sum of the steps, so that a
  // turn inside the window does not shorten it).
  speed_ = 0;
  if (samples_.size() >= 2) {
    const Sample& last = samples_.back();
    double path = 0, span = 0;
    for (size_t i = samples_.size() - 1; i > 0; --i) {
      path += (samples_[i].position - samples_[i - 1].position).Magnitude();
      span = last.time - samples_[i - 1].time;
      if (span >= kSpeedWindowSeconds) break;
    }
    if (span > 0) speed_ = static_cast<float>(path / span);
  }

  // Heading: the way it moved lately; before it has moved, the way the
  // sprite faces (a flight may spin the sprite, never the motion).
  heading_ = AxisOfDegrees(drawnDegrees);
  for (auto it = samples_.rbegin() + 1; it < samples_.rend(); ++it) {
    const Vector2 d = position - it->position;
    if (d.Magnitude() >= kHeadingMinTravel) {
      heading_ = AxisOfMotion(d);
      break;
    }
  }
}

bool HumanPlayer::Look(const std::vector<SeenSprite>& picture, double now, double frameSeconds) {
  const SeenSprite* runner = nullptr;
  for (const SeenSprite& s : picture) {
    if (s.runner && !runner) runner = &s;
    Remember(s, now);
  }
  seesRunner_ = runner != nullptr;
  if (!runner) {
    samples_.clear();
    runner_ = ObjectRef();
    return false;
  }
  if (runner_.get() != runner->object.get()) {
    samples_.clear();  // another character: its motion starts now
    runner_ = runner->object;
  }
  Observe(now, runner->position, runner->degrees);

  // The next arrow or jump tile on the runner's line, among those on screen.
  Tile* next = nullptr;
  float nextAhead = 0;
  for (const SeenSprite& s : picture) {
    GameObject* object = s.object.get();
    if (!object) continue;
    const SlotId id = object->id();
    auto found = tiles_.find(Key{id.world, id.index, id.generation});
    if (found == tiles_.end()) continue;
    Tile& tile = found->second;
    const Vector2 d = tile.centre - runnerAt_;
    const float ahead = Dot(d, heading_);
    if (std::fabs(Cross(heading_, d)) > kOnLine || ahead < -kStillOnTile) continue;
    if (!next || ahead < nextAhead) {
      next = &tile;
      nextAhead = ahead;
    }
  }
  if (!next) return false;
  hasTarget_ = true;
  target_ = *next;
  targetAhead_ = nextAhead;
  if (next->tapped || speed_ <= 0) return false;
  if (next->kind == Kind::Arrow && next->points == heading_) return false;

  const float aimBefore = next->kind == Kind::Jump ? kJumpAimBefore : 0.0f;
  const float toAim = nextAhead - aimBefore;
  const double plannedAt = now + toAim / speed_;
  const double pressEnds = now + frameSeconds;
  if (pressEnds < next->seenAt + next->reactionSeconds || pressEnds < plannedAt + next->errorSeconds) return false;
  next->tapped = true;
  target_ = *next;
  taps_.push_back({*next, plannedAt, now, pressEnds, speed_, toAim});
  return true;
}

}  // namespace tp
