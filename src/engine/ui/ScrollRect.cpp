/*
 * Moves a content rectangle with the pointer and lets it glide on after release. OnBeginDrag
 * records where pointer and content started, OnDrag places the content from those two points, and
 * LateUpdate measures velocity during the drag and spends it afterwards.
 */
#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/ui/UiTree.h"
#include "platform/UI.h"

namespace tp {

namespace {

// Screen pixels per unit of the content's anchoredPosition: the scale of
// the content's parent space (1 outside any canvas).
Vector2 PixelsPerContentUnit(const RectTransform& content) {
  const Transform* parent = content.transform().parent();
  std::optional<UiSpace> space = parent ? UiTree::SpaceOf(parent->gameObject()) : std::nullopt;
  Vector2 s = space ? space->scale : Vector2{1, 1};
  // OnDrag divides by this scale, so a zero axis is replaced by 1.
  if (s.x == 0) s.x = 1;
  if (s.y == 0) s.y = 1;
  return s;
}

// `rate` is the share of speed left after one second, whatever the frame rate: at rate 0.25, a
// speed of 100 falls to 50 in 0.5 s. Speeds below 1 become 0, so the glide ends.
float Decelerate(float v, float rate, float dt) {
  v *= std::pow(rate, dt);
  return std::fabs(v) < 1 ? 0 : v;
}

}  // namespace

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
  RectTransform* c = content.get();
  if (!c || !isActiveAndEnabled()) return;
  dragging_ = true;
  pointerStart_ = data.position;
  contentStart_ = c->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  RectTransform* c = content.get();
  if (!dragging_ || !c || !isActiveAndEnabled()) return;
  const Vector2 pixels = data.position - pointerStart_;
  const Vector2 perUnit = PixelsPerContentUnit(*c);
  // Measured from the start of the drag, so rounding does not add up over many moves. At scale 2,
  // 60 pixels move the content 30 units.
  Vector2 pos = contentStart_ + Vector2{pixels.x / perUnit.x, pixels.y / perUnit.y};
  if (!horizontal) pos.x = c->anchoredPosition.x;
  if (!vertical) pos.y = c->anchoredPosition.y;
  c->anchoredPosition = pos;
}

void ScrollRect::OnEndDrag(const PointerEventData& /*data*/) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  const float dt = gameObject().world().unscaledDeltaTime();
  // The frame velocity below divides by dt.
  if (dt <= 0) return;
  if (!hasPrevious_) {
    previousPosition_ = c->anchoredPosition;
    hasPrevious_ = true;
  }
  if (!horizontal) velocity.x = 0;
  if (!vertical) velocity.y = 0;
  if (!dragging_ && (velocity.x != 0 || velocity.y != 0)) {
    if (inertia) {
      velocity = {Decelerate(velocity.x, decelerationRate, dt), Decelerate(velocity.y, decelerationRate, dt)};
      c->anchoredPosition = c->anchoredPosition + velocity * dt;
    } else {
      velocity = {};
    }
  }
  if (dragging_ && inertia) {
    // Smoothed over about a tenth of a second, so one jerky frame at release
    // does not fling the content.
    const Vector2 frameVelocity = (c->anchoredPosition - previousPosition_) * (1.0f / dt);
    // At dt 0.02 the velocity moves a fifth of the way to this frame's; from 0.1 s up it takes it
    // whole.
    const float t = std::min(dt * 10, 1.0f);
    velocity = velocity + (frameVelocity - velocity) * t;
  }
  // Kept up to date outside drags too, so the first frame of a drag measures only its own
  // movement.
  previousPosition_ = c->anchoredPosition;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity = {};
  // Makes the next LateUpdate start from the content's position then, so moves made while disabled
  // do not count as velocity.
  hasPrevious_ = false;
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content);
  t.Field("horizontal", &ScrollRect::horizontal);
  t.Field("vertical", &ScrollRect::vertical);
  t.Field("velocity", &ScrollRect::velocity);
  t.Field("inertia", &ScrollRect::inertia);
  t.Field("decelerationRate", &ScrollRect::decelerationRate);
}

}  // namespace tp
