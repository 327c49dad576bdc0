// Turns the level map's scroll view into a paging widget: the pages (the
// children of the scroll view's content) are laid out one widget size apart,
// a drag ends by gliding to a page (a short fast swipe moves exactly one),
// the previous and next buttons glide to the neighbour, and the page objects
// in `page` are shown and hidden as the player moves. Lives on the object
// that carries the ScrollRect.
//
// Lengths are UI units of the widget's own rectangle; times are seconds. The
// glide runs on game time (it stands still at a time scale of 0); a swipe is
// timed on unscaled time. _currentPage changes when a glide starts, not
// when it arrives.
//
// Drags: the scroll view next to this component moves the content, in either
// component order; this one only measures the drag and picks the page. A
// glide stops the scroll view's own inertia when it starts and for as long
// as it runs, so the content never overshoots the page it snaps to.
//
// Scene setup this relies on: a ScrollRect with a content rectangle, a
// RectTransform on the widget's object, and at least 12 entries in `page`
// matching the content's children. Whatever is missing is logged once as a
// warning on start and skipped; the widget never reads outside `page`.
//
// Desktop additions: while CheckScroll is set, Left or PageUp clicks the
// previous button and Right or PageDown the next one (each only when it is
// set and active), through the button's own click; GoToPage jumps straight to
// a page as the player's swipes would have left the map.
#pragma once

#include <vector>

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/UI.h"

namespace tp {

class ScrollSnapRect : public Component, public IDragHandlers {
 public:
  // Pages the map has: 12 levels to a page, the last one holding the rest.
  static constexpr int kLevelsPerPage = 12;
  static constexpr int kLastPage = 11;

  int32_t startingPage = 0;
  float fastSwipeThresholdTime = 0.3f;       // seconds
  int32_t fastSwipeThresholdDistance = 100;  // UI units
  float decelerationRate = 10;               // glide speed, per second
  ObjectRef prevButton;                      // optional; carries a Button
  ObjectRef nextButton;                      // optional; carries a Button
  int32_t _fastSwipeThresholdMaxLimit = 0;   // one page, set by the layout
  std::vector<ObjectRef> page;               // one object per page
  Ref<ScrollRect> _scrollRectComponent;
  Ref<RectTransform> _scrollRectRect;
  Ref<RectTransform> _container;
  bool _horizontal = true;
  int32_t _pageCount = 0;
  int32_t _currentPage = 0;
  bool _lerp = false;
  Vector2 _lerpTo;
  std::vector<Vector2> _pagePositions;  // content position that shows page i
  bool _dragging = false;
  float _timeStamp = 0;  // unscaled time of the drag's first movement
  Vector2 _startPosition;
  int32_t count = 0;  // page counter of the two buttons
  static inline Ref<ScrollSnapRect> _instance;
  bool CheckScroll = false;  // while set, the per-frame step manages the buttons

  // The map page that holds level `level` (counted from 1): (level - 1) div
  // 12, at most the last page. Levels below 1 give page 0.
  static int PageOfLevel(int level);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;

  // Start page from the store, layout, and a jump there without a glide.
  void Setpage();
  // startingPage and count from the stored highest level (a negative value
  // leaves both), and shows that page's object.
  void UpdatePAge();
  void disableALl();
  // After the next button: hides the pages before _currentPage - 1, shows the current one.
  void DisablePAge();
  // After the previous button: hides the pages after _currentPage + 1, shows
  // the current one, and page 0 while on page 0 or 1.
  void DisablePAgePRe();
  // Sizes the content to the pages, places each child one page size apart
  // and records the content position that centres each.
  void SetPagePositions();
  // Jumps to a page (clamped to the pages there are).
  void SetPage(int32_t aPageIndex);
  // Starts a glide to a page (clamped); _currentPage is that page at once.
  void LerpToPage(int32_t aPageIndex);
  void NextScreen();
  void PreviousScreen();
  // The page whose position is nearest the content's; ties go to the lower index.
  int GetNearestPage() const;
  // Jumps to a page (clamped) as the player's swipes would have left the map:
  // no glide, count follows, only that page's object is shown.
  void GoToPage(int32_t pageIndex);

  static void Reflect(TypeBuilder<ScrollSnapRect>& t);

 private:
  int ClampPage(int index) const;
  void SetPageActive(int index, bool active);
  void HideAllPagesExcept(int index);
  void StopScrollViewMovement();
  void ClickIfShown(const ObjectRef& button);
  void WarnAboutSetup() const;

  int nextListener_ = 0;
  int prevListener_ = 0;
};

}  // namespace tp
