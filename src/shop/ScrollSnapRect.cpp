/*
 * Turns a scroll view into a row or column of equal pages and keeps one of them current. Start
 * measures the view, places the content's children and records, for each page, the container
 * position that brings it into view. A jump writes that position at once, while a glide stores it
 * as a target that Update eases toward. Buttons, keys and the end of a drag lead to LerpToPage,
 * which changes _currentPage immediately, before the glide arrives. The objects in `page` are
 * switched on and off separately from this movement, by the button listeners and GoToPage.
 */
#include "shop/ScrollSnapRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/Lerp.h"
#include "core/StoreKeys.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"

namespace tp {

namespace {

// The map needs this many page objects: the buttons stop at the last page.
constexpr size_t kPagesNeeded = ScrollSnapRect::kLastPage + 1;
// A glide ends within half a unit of its page.
constexpr float kArrivedSqrDistance = 0.25f;
// The canvas scaling leaves float noise on sizes (719.99994 for 720); a page
// must not lose a whole unit to it when the size is truncated.
constexpr float kSizeNoise = 1e-3f;

constexpr const char* kPreviousKeys[] = {"Left", "PageUp"};
constexpr const char* kNextKeys[] = {"Right", "PageDown"};

// Left squared to spare the root, so a limit compared with it must be squared too: 0.25 stands for
// half a unit.
float SqrDistance(Vector2 a, Vector2 b) {
  const Vector2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

// The size of an object's rectangle in its own units, as the layout gives it:
// the outermost canvas covers the screen in reference units, a rectangle
// spans its anchors' share of its parent plus sizeDelta, and an object
// without a RectTransform fills its parent. Local scales do not change an
// object's own size. Outside any canvas the parent counts as empty.
Vector2 MeasuredSize(const GameObject& object, const GameObject* rootCanvas) {
  if (&object == rootCanvas) {
    // The overload below chose this object because it carries a Canvas, so the component is there.
    // A 1080 x 1920 screen at scale factor 1.5 measures 720 x 1280 units.
    const float f = rootCanvas->GetComponent<Canvas>()->scaleFactor();
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    return screen * (1.0f / f);
  }
  const Transform* parent = object.transform().parent();
  const Vector2 parentSize = parent ? MeasuredSize(parent->gameObject(), rootCanvas) : Vector2{};
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (!rect) return parentSize;
  const Vector2 span = rect->anchorMax - rect->anchorMin;
  // In a parent 720 wide, anchors 0 and 1 with sizeDelta -40 give 680; two equal anchors span
  // nothing, so sizeDelta alone is the width.
  return Vector2{parentSize.x * span.x, parentSize.y * span.y} + rect->sizeDelta;
}

Vector2 MeasuredSize(const GameObject& object) {
  const GameObject* rootCanvas = nullptr;
  // The climb goes on to the root and overwrites earlier finds, which leaves the outermost canvas;
  // a nested canvas is measured like an ordinary rectangle.
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) rootCanvas = &t->gameObject();
  return MeasuredSize(object, rootCanvas);
}

int TruncatedLength(float length) { return static_cast<int>(length + std::copysign(kSizeNoise, length)); }

std::string PathOf(const GameObject& object) {
  std::string path = object.name;
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

// An unset object and one without a Button both give nullptr, so callers need a single test.
Button* ButtonOn(const ObjectRef& object) {
  GameObject* o = object.get();
  return o ? o->GetComponent<Button>() : nullptr;
}

}  // namespace

int ScrollSnapRect::PageOfLevel(int level) {
  if (level < 1) return 0;
  // Levels count from 1 and pages from 0, hence the subtraction: if a page held ten levels, level
  // 10 would give 9 / 10 = 0 and level 11 would give 1. Levels past the last page stay on it.
  return std::min((level - 1) / kLevelsPerPage, kLastPage);
}

void ScrollSnapRect::Awake() { RegisterInstance(_instance, this); }

void ScrollSnapRect::Start() {
  CheckScroll = true;
  _scrollRectComponent = Ref<ScrollRect>(GetComponent<ScrollRect>());
  _scrollRectRect = Ref<RectTransform>(GetComponent<RectTransform>());
  ScrollRect* scroll = _scrollRectComponent.get();
  _container = scroll ? scroll->content : Ref<RectTransform>();
  RectTransform* container = _container.get();
  _pageCount = container ? container->transform().childCount() : 0;
  // Only a purely vertical scroll view pages vertically.
  _horizontal = !(scroll && scroll->vertical && !scroll->horizontal);
  WarnAboutSetup();
  // Needs the container, page count and direction found above, since the layout is computed from
  // all three.
  Setpage();
  _lerp = false;
  // The buttons may outlive this widget; their listeners hold it weakly.
  const Ref<ScrollSnapRect> self(this);
  if (Button* next = ButtonOn(nextButton))
    nextListener_ = next->onClick.AddListener([self] {
      if (ScrollSnapRect* s = self.get()) {
        // The page change comes first because DisablePAge works from the new _currentPage.
        s->NextScreen();
        s->count += 1;
        s->DisablePAge();
      }
    });
  // Setpage only switches the starting page on; objects the scene left active are hidden here.
  HideAllPagesExcept(_currentPage);
  if (Button* prev = ButtonOn(prevButton))
    prevListener_ = prev->onClick.AddListener([self] {
      if (ScrollSnapRect* s = self.get()) {
        s->PreviousScreen();
        // Floored at 0 to match PreviousScreen, which stays on page 0 when there is nothing before
        // it.
        s->count = std::max(s->count - 1, 0);
        s->DisablePAgePRe();
      }
    });
}

void ScrollSnapRect::OnDestroy() {
  // An id of 0 means no listener is registered. The button is looked up again because it may have
  // been destroyed before this widget.
  if (Button* next = ButtonOn(nextButton); next && nextListener_) next->onClick.RemoveListener(nextListener_);
  if (Button* prev = ButtonOn(prevButton); prev && prevListener_) prev->onClick.RemoveListener(prevListener_);
  nextListener_ = prevListener_ = 0;
}

// Collects all findings into one log entry and changes nothing; the methods that use these objects
// test for them on their own.
void ScrollSnapRect::WarnAboutSetup() const {
  std::string missing;
  auto note = [&missing](const std::string& what) { missing += (missing.empty() ? "" : "; ") + what; };
  if (!_scrollRectComponent)
    note("no ScrollRect on the object");
  else if (!_container)
    note("its ScrollRect has no content");
  if (!_scrollRectRect) note("no RectTransform on the object, so no page size");
  if (page.size() < kPagesNeeded)
    note("page holds " + std::to_string(page.size()) + " objects, the map needs " + std::to_string(kPagesNeeded));
  if (page.size() < static_cast<size_t>(_pageCount))
    note("page holds fewer objects than the content's " + std::to_string(_pageCount) + " pages");
  const auto unset = std::count_if(page.begin(), page.end(), [](const ObjectRef& o) { return !o; });
  if (unset > 0) note(std::to_string(unset) + " page entries are empty");
  // A button left unset is not reported, only an object that was assigned but has no Button
  // component.
  if (prevButton && !ButtonOn(prevButton)) note("prevButton has no Button");
  if (nextButton && !ButtonOn(nextButton)) note("nextButton has no Button");
  if (missing.empty()) return;
  Log().warn("ScrollSnapRect on \"{}\": {}; what needs it is skipped", PathOf(gameObject()), missing);
}

// ---- per-frame step ---------------------------------------------------------

void ScrollSnapRect::Update() {
  // CheckScroll gates the buttons and keys only; a glide already under way still finishes while it
  // is false.
  if (CheckScroll) {
    if (GameObject* prev = prevButton.get()) prev->SetActive(_currentPage != 0);
    if (GameObject* next = nextButton.get()) {
      if (_currentPage >= kLastPage)
        next->SetActive(false);
      else if (count <= 10)
        next->SetActive(true);
    }
    // The buttons were shown or hidden just above, so a key pressed in this frame meets the same
    // limits as a tap.
    for (const char* key : kPreviousKeys)
      if (Input::GetKeyDown(key)) ClickIfShown(prevButton);
    for (const char* key : kNextKeys)
      if (Input::GetKeyDown(key)) ClickIfShown(nextButton);
  }
  if (_lerp) {
    RectTransform* container = _container.get();
    // With the content gone there is nothing left to move, so the glide is dropped instead of
    // being retried every frame.
    if (!container) {
      _lerp = false;
      return;
    }
    StopScrollViewMovement();
    // Each frame covers a share of the remaining way, so the glide slows as it nears the page. At
    // a rate of 10, a 0.016 s frame covers 16 percent; a 0.2 s frame would give 2 and is held at
    // 1, which lands on the page instead of passing it.
    const float f = std::min(decelerationRate * Time::deltaTime(), 1.0f);
    container->anchoredPosition = lerp(container->anchoredPosition, _lerpTo, f);
    // Easing by shares only creeps closer, so the last half unit is set exactly and the glide
    // ends.
    if (SqrDistance(container->anchoredPosition, _lerpTo) < kArrivedSqrDistance) {
      container->anchoredPosition = _lerpTo;
      _lerp = false;
      StopScrollViewMovement();
    }
  }
}

// Keys press the button instead of changing the page directly, so its listeners also update count
// and the page objects. A button that is hidden, itself or through a parent, ignores its key.
void ScrollSnapRect::ClickIfShown(const ObjectRef& button) {
  GameObject* o = button.get();
  if (!o || !o->activeInHierarchy()) return;
  if (Button* b = o->GetComponent<Button>()) b->Click();
}

void ScrollSnapRect::StopScrollViewMovement() {
  if (ScrollRect* scroll = _scrollRectComponent.get()) scroll->StopMovement();
}

// ---- dragging ---------------------------------------------------------------

void ScrollSnapRect::OnBeginDrag(const PointerEventData& /*data*/) {
  // Cleared so that the first OnDrag records a fresh start, and the glide is cancelled so that it
  // does not pull the content away from the finger.
  _dragging = false;
  _lerp = false;
}

void ScrollSnapRect::OnDrag(const PointerEventData& /*data*/) {
  if (_dragging) return;
  _dragging = true;
  // Unscaled time keeps running when game time is slowed or stopped, so swipes are still timed
  // correctly then.
  _timeStamp = Time::unscaledTime();
  if (RectTransform* container = _container.get()) _startPosition = container->anchoredPosition;
}

void ScrollSnapRect::OnEndDrag(const PointerEventData& /*data*/) {
  RectTransform* container = _container.get();
  if (!container) {
    _dragging = false;
    return;
  }
  const Vector2 at = container->anchoredPosition;
  // Positive means forward in both directions: later pages need a smaller x when horizontal but a
  // larger y when vertical. Content dragged from x = 0 to x = -120 gives d = 120, toward the next
  // page.
  const float d = _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
  const float distance = std::fabs(d);
  // A swipe must be quick, longer than the minimum and shorter than one page. Slow drags and those
  // of a page or more settle on the nearest page instead.
  const bool fastSwipe = Time::unscaledTime() - _timeStamp < fastSwipeThresholdTime &&
                         distance > static_cast<float>(fastSwipeThresholdDistance) &&
                         distance < static_cast<float>(_fastSwipeThresholdMaxLimit);
  int target = 0;
  // A short flick turns one page even though the old page is still the nearest. The target may be
  // -1 or one past the end here; LerpToPage clamps it.
  if (fastSwipe)
    target = d > 0 ? _currentPage + 1 : _currentPage - 1;
  else
    target = GetNearestPage();
  LerpToPage(target);
  _dragging = false;
}

// ---- pages and layout -------------------------------------------------------

void ScrollSnapRect::Setpage() {
  // The order matters: this picks startingPage, the layout then fills the position list, and
  // SetPage needs both.
  UpdatePAge();
  SetPagePositions();
  SetPage(startingPage);
}

void ScrollSnapRect::UpdatePAge() {
  const int32_t maxLevel = PlayerPrefs::GetInt(key::kValueMaxLevel);
  // A negative stored level leaves startingPage and count as they were; 0 leads to the first page.
  if (maxLevel >= 0) {
    startingPage = PageOfLevel(maxLevel);
    count = startingPage;
  }
  SetPageActive(startingPage, true);
}

void ScrollSnapRect::SetPagePositions() {
  RectTransform* container = _container.get();
  const RectTransform* own = _scrollRectRect.get();
  if (!container || !own) return;
  const Vector2 size = MeasuredSize(own->gameObject());
  // Whole units keep the integer layout below exact. Three pages of 720 give t = 2160 and o = 360,
  // so the children sit at -720, 0 and 720 and the container positions are 720, 0 and -720.
  const int p = TruncatedLength(_horizontal ? size.x : size.y);
  const int t = _pageCount * p;
  const int o = p / 2;
  // One page length is the upper limit for a swipe, so it has to follow each new measurement.
  _fastSwipeThresholdMaxLimit = p;
  const float half = static_cast<float>(t / 2);
  if (_horizontal) {
    container->sizeDelta = {static_cast<float>(t), 0};
    container->anchoredPosition = {half, 0};
  } else {
    container->sizeDelta = {0, static_cast<float>(t)};
    container->anchoredPosition = {0, half};
  }
  // Emptied first, so that laying out again replaces the positions instead of appending a second
  // set.
  _pagePositions.clear();
  const Transform& content = container->transform();
  for (int i = 0; i < content.childCount(); ++i) {
    const float along = static_cast<float>(i * p - t / 2 + o);
    // The y axis points up, so the sign is turned to put page 0 at the top.
    const Vector2 position = _horizontal ? Vector2{along, 0} : Vector2{0, -along};
    if (RectTransform* child = content.GetChild(i).gameObject().GetComponent<RectTransform>())
      child->anchoredPosition = position;
    // Moving the content by the opposite of a child's offset brings that child into view. A child
    // without a RectTransform gets an entry too, which keeps list index and page number equal.
    _pagePositions.push_back(position * -1.0f);
  }
}

// The inner max keeps the upper bound from falling below the lower one, which std::clamp does not
// allow; with no pages the result is 0.
int ScrollSnapRect::ClampPage(int index) const { return std::clamp(index, 0, std::max(_pageCount - 1, 0)); }

void ScrollSnapRect::SetPage(int32_t aPageIndex) {
  const int i = ClampPage(aPageIndex);
  RectTransform* container = _container.get();
  if (container && static_cast<size_t>(i) < _pagePositions.size()) container->anchoredPosition = _pagePositions[i];
  // Set even when no position is known, so the buttons and page objects still follow the page
  // number.
  _currentPage = i;
}

void ScrollSnapRect::LerpToPage(int32_t aPageIndex) {
  const int i = ClampPage(aPageIndex);
  if (static_cast<size_t>(i) < _pagePositions.size()) {
    _lerpTo = _pagePositions[i];
    _lerp = true;
    // The scroll view's inertia from the drag would carry the content past
    // the page; the glide alone moves it from here on.
    StopScrollViewMovement();
  }
  // Taken over before the glide arrives, so a second press on the way moves on from the new page,
  // not the old one.
  _currentPage = i;
}

void ScrollSnapRect::NextScreen() { LerpToPage(_currentPage + 1); }

void ScrollSnapRect::PreviousScreen() { LerpToPage(_currentPage - 1); }

int ScrollSnapRect::GetNearestPage() const {
  const RectTransform* container = _container.get();
  if (!container) return _currentPage;
  const Vector2 at = container->anchoredPosition;
  int nearest = _currentPage;
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < _pagePositions.size(); ++i) {
    const float d = SqrDistance(_pagePositions[i], at);
    // The strict comparison gives a tie to the lower page, and an empty list leaves the current
    // page as the answer.
    if (d < best) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

void ScrollSnapRect::GoToPage(int32_t pageIndex) {
  // A glide still running would pull the content back to its old target in the next Update.
  _lerp = false;
  StopScrollViewMovement();
  SetPage(pageIndex);
  // Brings the button counter in line with the page after clamping, so later presses count from
  // there.
  count = _currentPage;
  HideAllPagesExcept(_currentPage);
}

// ---- page objects -----------------------------------------------------------

void ScrollSnapRect::SetPageActive(int index, bool active) {
  // The array may be shorter than the number of pages, so an index outside it is ignored.
  if (index < 0 || static_cast<size_t>(index) >= page.size()) return;
  if (GameObject* o = page[static_cast<size_t>(index)].get()) o->SetActive(active);
}

void ScrollSnapRect::HideAllPagesExcept(int index) {
  for (size_t i = 0; i < page.size(); ++i) SetPageActive(static_cast<int>(i), static_cast<int>(i) == index);
}

void ScrollSnapRect::disableALl() {
  for (size_t i = 0; i < page.size(); ++i) SetPageActive(static_cast<int>(i), false);
}

// Runs after a step forward. With c = 3 it hides pages 0 and 1, shows 3 and leaves 2 alone, so the
// page being left stays visible during the glide.
void ScrollSnapRect::DisablePAge() {
  const int c = _currentPage;
  for (int i = 0; i < static_cast<int>(page.size()); ++i) {
    if (i < c - 1) SetPageActive(i, false);
    if (i > c) SetPageActive(c, true);
    // When c is the last index of the array, no i is greater than c and the line above does not
    // fire, so the last page is shown here.
    if (c == kLastPage) SetPageActive(kLastPage, true);
  }
}

// The mirror image for a step back: with c = 2 it hides page 4 and up, shows 2 and leaves 3, the
// page being left, as it is.
void ScrollSnapRect::DisablePAgePRe() {
  const int c = _currentPage;
  for (int i = 0; i < static_cast<int>(page.size()); ++i) {
    if (i > c + 1) SetPageActive(i, false);
    if (i < c) SetPageActive(c, true);
    // No i lies below page 0, so it needs this line to be shown; at c = 1 the line turns page 0 on
    // as well.
    if (c < 2) SetPageActive(0, true);
  }
}

// ---- reflection -------------------------------------------------------------

void ScrollSnapRect::Reflect(TypeBuilder<ScrollSnapRect>& t) {
  // Buttons and scenarios reach members by these quoted names, so their spelling has to stay even
  // if a member is renamed.
  t.Instance(&_instance);
  t.Field("startingPage", &ScrollSnapRect::startingPage);
  t.Field("fastSwipeThresholdTime", &ScrollSnapRect::fastSwipeThresholdTime);
  t.Field("fastSwipeThresholdDistance", &ScrollSnapRect::fastSwipeThresholdDistance);
  t.Field("decelerationRate", &ScrollSnapRect::decelerationRate);
  t.Field("prevButton", &ScrollSnapRect::prevButton);
  t.Field("nextButton", &ScrollSnapRect::nextButton);
  t.Field("_fastSwipeThresholdMaxLimit", &ScrollSnapRect::_fastSwipeThresholdMaxLimit);
  t.Field("page", &ScrollSnapRect::page);
  t.Field("_scrollRectComponent", &ScrollSnapRect::_scrollRectComponent);
  t.Field("_scrollRectRect", &ScrollSnapRect::_scrollRectRect);
  t.Field("_container", &ScrollSnapRect::_container);
  t.Field("_horizontal", &ScrollSnapRect::_horizontal);
  t.Field("_pageCount", &ScrollSnapRect::_pageCount);
  t.Field("_currentPage", &ScrollSnapRect::_currentPage);
  t.Field("_lerp", &ScrollSnapRect::_lerp);
  t.Field("_lerpTo", &ScrollSnapRect::_lerpTo);
  t.Field("_pagePositions", &ScrollSnapRect::_pagePositions);
  t.Field("_dragging", &ScrollSnapRect::_dragging);
  t.Field("_timeStamp", &ScrollSnapRect::_timeStamp);
  t.Field("_startPosition", &ScrollSnapRect::_startPosition);
  t.Field("count", &ScrollSnapRect::count);
  t.Field("CheckScroll", &ScrollSnapRect::CheckScroll);
  t.Method("Setpage", &ScrollSnapRect::Setpage);
  t.Method("UpdatePAge", &ScrollSnapRect::UpdatePAge);
  t.Method("disableALl", &ScrollSnapRect::disableALl);
  t.Method("DisablePAge", &ScrollSnapRect::DisablePAge);
  t.Method("DisablePAgePRe", &ScrollSnapRect::DisablePAgePRe);
  t.Method("SetPagePositions", &ScrollSnapRect::SetPagePositions);
  t.Method("SetPage", &ScrollSnapRect::SetPage);
  t.Method("LerpToPage", &ScrollSnapRect::LerpToPage);
  t.Method("NextScreen", &ScrollSnapRect::NextScreen);
  t.Method("PreviousScreen", &ScrollSnapRect::PreviousScreen);
  t.Method("GoToPage", &ScrollSnapRect::GoToPage);
}

}  // namespace tp
