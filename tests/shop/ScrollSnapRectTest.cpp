// The level map's paging scroller, played on a small map: a canvas at the
// default screen size, the widget "Scroll" (an image to press, a ScrollRect
// and the ScrollSnapRect) with its content and pages, and the two buttons
// below it. Drags are real pointer events spread over frames, so the swipe
// timing runs on the frames' unscaled time.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "core/StoreKeys.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "platform/SettingsStore.h"
#include "platform/UI.h"
#include "shop/ScrollSnapRect.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace tp {
namespace {

// One variation of the map. The defaults make a complete, sideways-paging map that opens on page
// 1; a test changes just the fields it is about. The with... switches leave a part out to make a
// broken setup.
struct MapSetup {
  Vector2 widgetSize{800, 600};
  int children = 12;     // pages under the content
  // Build() adds an entry only for a child that exists, so the list ends up with the smaller of
  // this and `children`.
  int pageObjects = 12;  // entries of `page`
  bool horizontal = true, vertical = false;
  bool scrollRectFirst = true;  // component order on the widget
  bool withScrollRect = true, withContent = true, withRect = true;
  // Level 13 is the first of the second dozen: (13 - 1) / 12 = 1. An empty value leaves the key
  // out of the store altogether.
  std::optional<int> maxLevel = 13;  // stored "ValueMaxLevel"; page 1
  int startingPage = 0, count = 0;   // editor values
};

// Holds the map that Build() makes and the shortcuts for playing it. Build() may be called
// repeatedly in one test, and each call replaces the whole world, so pointers and references taken
// from an earlier map must not be used afterwards.
class ScrollSnapRectTest : public test::GameHarness {
 protected:
  static constexpr double kFrame = kFrameSeconds;
  static constexpr Vector2 kCenter{360, 640};  // the widget's centre on the screen

  ScrollSnapRectTest() { UseStore(store); }

  // Builds the map and plays its first frame (the widget's start).
  void Build(const MapSetup& s = {}) {
    // Both are emptied because tests build several maps in a row; a level left in the store would
    // spoil a case that wants nothing stored.
    world.Clear();
    store.DeleteAll();
    if (s.maxLevel) store.SetInt(key::kValueMaxLevel, *s.maxLevel);
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& widget = world.CreateObject("Scroll", &canvas.transform());
    if (s.withRect) widget.AddComponent<RectTransform>().sizeDelta = s.widgetSize;
    widget.AddComponent<Image>();
    auto addScrollRect = [&] {
      if (!s.withScrollRect) return;
      ScrollRect& sr = widget.AddComponent<ScrollRect>();
      sr.horizontal = s.horizontal;
      sr.vertical = s.vertical;
    };
    // The ScrollRect goes on either before or after the ScrollSnapRect, so that tests can show
    // that paging does not depend on which of the two comes first on the widget.
    if (s.scrollRectFirst) addScrollRect();
    snap = Ref<ScrollSnapRect>(&widget.AddComponent<ScrollSnapRect>());
    snap->startingPage = s.startingPage;
    snap->count = s.count;
    if (!s.scrollRectFirst) addScrollRect();
    GameObject& content = world.CreateObject("Content", &widget.transform());
    contentRect = Ref<RectTransform>(&content.AddComponent<RectTransform>());
    // The content, pages and buttons are connected after the component was added but before its
    // first frame. The step at the end of Build() is what lets it start with everything in place.
    if (ScrollRect* sr = widget.GetComponent<ScrollRect>(); sr && s.withContent) sr->content = contentRect;
    pages.clear();
    for (int i = 0; i < s.children; ++i) {
      GameObject& p = world.CreateObject("Page" + std::to_string(i), &content.transform());
      p.AddComponent<RectTransform>();
      pages.push_back(&p);
      // Pages beyond `pageObjects` still exist as children of the content; they are just missing
      // from the component's own list.
      if (i < s.pageObjects) snap->page.emplace_back(&p);
    }
    // The buttons are 100 units high and centred 560 below the middle, so they reach up to -510.
    // The tallest widget used here ends at -400, so a press on a button does not land on the
    // scroller.
    prev = &MakeButton(canvas, "Prev", {-300, -560});
    next = &MakeButton(canvas, "Next", {300, -560});
    snap->prevButton = ObjectRef(prev);
    snap->nextButton = ObjectRef(next);
    Step();
  }

  GameObject& MakeButton(GameObject& canvas, const std::string& name, Vector2 at) {
    GameObject& b = world.CreateObject(name, &canvas.transform());
    RectTransform& r = b.AddComponent<RectTransform>();
    r.anchoredPosition = at;
    r.sizeDelta = {100, 100};
    b.AddComponent<Image>();
    b.AddComponent<Button>();
    return b;
  }

  void PressKey(const std::string& name) {
    world.SetFrameInput(FrameInput::Key(name));
    Step();
  }

  // Press on the widget, move just far enough to start a drag (that move
  // does not move the content), then move the content by `by` units in
  // `frames` equal moves, one per frame, and release.
  void Drag(Vector2 by, int frames) {
    // The time between press and release is exactly `frames` steps: 12 frames are 0.2 s and 24 are
    // 0.4 s. `by` must not be zero, as its length is divided by below.
    UiEvents::PointerDown(kCenter);
    // A vector in the direction of `by` whose length is the drag threshold. The later moves are
    // measured from this point, so the threshold does not eat into the distance the content
    // travels.
    const Vector2 begin = kCenter + by * (UiEvents::kDragThresholdPixels / by.Magnitude());
    UiEvents::PointerMove(begin);
    // The frame is played before each move, so with {-150, 0} over 12 frames the pointer goes 12.5
    // units further after every frame. No frame follows the last move: the release comes in that
    // same frame.
    for (int i = 1; i <= frames; ++i) {
      Step();
      UiEvents::PointerMove(begin + by * (static_cast<float>(i) / static_cast<float>(frames)));
    }
    UiEvents::PointerUp(begin + by);
  }

  bool Click(GameObject* button) {
    std::string why;
    // A refused click fails the test here with its reason, even where the caller ignores the
    // result.
    const bool clicked = UiEvents::ClickObject(*button, why);
    EXPECT_TRUE(clicked) << why;
    return clicked;
  }

  ScrollSnapRect& Snap() { return *snap; }
  ScrollRect& View() { return *snap->gameObject().GetComponent<ScrollRect>(); }
  Vector2 ContentAt() { return contentRect->anchoredPosition; }
  // The content position that centres page i, not the position of the page itself. at() throws for
  // a page that has no position.
  Vector2 PageAt(int i) { return Snap()._pagePositions.at(static_cast<size_t>(i)); }
  bool Gliding() { return Snap()._lerp; }

  // Which page objects are shown: '#' shown, '.' hidden, page 0 first.
  std::string Shown() {
    std::string out;
    // An empty reference counts as hidden. The string has one character per entry of `page`, so it
    // is shorter than the map when the list is.
    for (const ObjectRef& p : Snap().page) out += p && p->activeSelf() ? '#' : '.';
    return out;
  }
  void SetShown(const std::string& pattern) {
    // The pattern may not be longer than `page`; a shorter one leaves the remaining pages as they
    // are.
    for (size_t i = 0; i < pattern.size(); ++i) Snap().page[i]->SetActive(pattern[i] == '#');
  }

  MemorySettingsStore store;
  Ref<ScrollSnapRect> snap;
  Ref<RectTransform> contentRect;
  // Plain pointers into the world, valid until the next Build() clears it. The Ref members are
  // used for what a test may destroy.
  std::vector<GameObject*> pages;
  GameObject* prev = nullptr;
  GameObject* next = nullptr;
};

// ---- which page ---------------------------------------------------------------

TEST(ScrollSnapRectPageOfLevel, TwelveLevelsToAPageAndTheLastPageHoldsTheRest) {
  // The page is (level - 1) / 12, held between 0 and 11. So 132 gives 131 / 12 = 10 and 133 gives
  // 11, while 145 would give 12 and is brought back to 11.
  const std::vector<std::pair<int, int>> cases = {{1, 0},    {12, 0},   {13, 1},   {24, 1},   {25, 2},
                                                  {132, 10}, {133, 11}, {145, 11}, {999, 11}, {0, 0}};
  for (auto [level, page] : cases) EXPECT_EQ(ScrollSnapRect::PageOfLevel(level), page) << "level " << level;
}

TEST_F(ScrollSnapRectTest, OpensOnThePageOfTheHighestLevelWithOnlyThatPageShown) {
  struct Case {
    const char* label;
    std::optional<int> maxLevel;
    int editorStart, editorCount;
    int page, count;
  };
  // The first two cases carry editor values of 4 to show that they are overwritten: a missing
  // level counts as 0 and opens page 0. Only the negative level lets them through.
  const std::vector<Case> cases = {
      {"nothing stored", std::nullopt, 4, 4, 0, 0},
      {"level 0", 0, 4, 4, 0, 0},
      {"level 12", 12, 0, 0, 0, 0},
      {"level 13", 13, 0, 0, 1, 1},
      {"level 132", 132, 0, 0, 10, 10},
      {"level 133", 133, 0, 0, 11, 11},
      {"level 145", 145, 0, 0, 11, 11},
      // A negative value leaves the editor's start page and the counter as they were.
      {"negative", -1, 4, 2, 4, 2},
  };
  for (const Case& c : cases) {
    MapSetup setup;
    setup.maxLevel = c.maxLevel;
    setup.startingPage = c.editorStart;
    setup.count = c.editorCount;
    Build(setup);
    EXPECT_EQ(Snap()._currentPage, c.page) << c.label;
    // The start page is written back as well, so after the first frame it holds the page that was
    // opened, not the editor's value.
    EXPECT_EQ(Snap().startingPage, c.page) << c.label;
    EXPECT_EQ(Snap().count, c.count) << c.label;
    EXPECT_EQ(ContentAt(), PageAt(c.page)) << c.label;
    std::string only(12, '.');
    only[static_cast<size_t>(c.page)] = '#';
    EXPECT_EQ(Shown(), only) << c.label;
    EXPECT_TRUE(Snap().CheckScroll) << c.label;
    EXPECT_FALSE(Gliding()) << c.label;
  }
}

TEST_F(ScrollSnapRectTest, ReopeningTheMapJumpsToTheNewHighestLevelsPage) {
  Build();
  // (40 - 1) / 12 = 3, so the map moves from page 1 to page 3.
  store.SetInt(key::kValueMaxLevel, 40);
  Snap().Setpage();
  EXPECT_EQ(Snap()._currentPage, 3);
  EXPECT_EQ(Snap().count, 3);
  EXPECT_EQ(ContentAt(), PageAt(3));
  EXPECT_FALSE(Gliding());
  EXPECT_EQ(Shown(), ".#.#........");  // the page opened before stays as it was
}

// ---- layout -----------------------------------------------------------------

TEST_F(ScrollSnapRectTest, LaysThePagesOutOnePageApartInWholeUnits) {
  struct Case {
    const char* label;
    Vector2 widgetSize;
    bool vertical;
    int children;
    int pageSize;
    Vector2 contentSize;
    std::vector<Vector2> childAt;
  };
  // A child's place is its index times the page size, minus half the total, plus half a page. With
  // 12 pages of 800 the first is at -4800 + 400 = -4400 and the next 800 further on. Vertically
  // the signs are reversed, so page 0 is at the top. Each half is cut to a whole number by itself,
  // which is why two pages of 801 sit at -401 and 400 and not evenly about the middle.
  const std::vector<Case> cases = {
      {"12 pages of 800",
       {800, 600},
       false,
       12,
       800,
       {9600, 0},
       {{-4400, 0},
        {-3600, 0},
        {-2800, 0},
        {-2000, 0},
        {-1200, 0},
        {-400, 0},
        {400, 0},
        {1200, 0},
        {2000, 0},
        {2800, 0},
        {3600, 0},
        {4400, 0}}},
      // 801.7 -> 801; total 1602, half 801; half a page 400.
      {"odd width, two pages", {801.7f, 600}, false, 2, 801, {1602, 0}, {{-401, 0}, {400, 0}}},
      // 801 -> total 2403, half 1201 (truncated), half a page 400.
      {"odd height, three pages", {600, 801.7f}, true, 3, 801, {0, 2403}, {{0, 801}, {0, 0}, {0, -801}}},
      {"two pages tall", {600, 720}, true, 2, 720, {0, 1440}, {{0, 360}, {0, -360}}},
  };
  for (const Case& c : cases) {
    MapSetup setup;
    setup.widgetSize = c.widgetSize;
    setup.children = c.children;
    setup.pageObjects = 12;
    setup.horizontal = !c.vertical;
    setup.vertical = c.vertical;
    // Opens page 0, which the last check of the loop relies on.
    setup.maxLevel = 1;
    Build(setup);
    // The longest distance that still counts as a fast swipe is one page, so this field also shows
    // the page size that was worked out.
    EXPECT_EQ(Snap()._fastSwipeThresholdMaxLimit, c.pageSize) << c.label;
    EXPECT_EQ(contentRect->sizeDelta, c.contentSize) << c.label;
    ASSERT_EQ(Snap()._pagePositions.size(), c.childAt.size()) << c.label;
    for (size_t i = 0; i < c.childAt.size(); ++i) {
      EXPECT_EQ(pages[i]->GetComponent<RectTransform>()->anchoredPosition, c.childAt[i]) << c.label << " child " << i;
      // To bring a child to the middle the content has to move the opposite way, so each page
      // position is the child's position negated.
      EXPECT_EQ(Snap()._pagePositions[i], c.childAt[i] * -1.0f) << c.label << " page " << i;
    }
    EXPECT_EQ(ContentAt(), c.childAt[0] * -1.0f) << c.label << ": page 0 centred";
  }
}

TEST_F(ScrollSnapRectTest, APageStretchedOverAScaledScreenKeepsItsWholeWidth) {
  // A canvas that follows the screen's width is 720 units wide on any
  // screen, but on one 768 pixels wide the scaling leaves it a hair short
  // (719.99994); a stretched widget must still have pages of 720, not 719.
  Screen::SetSize(768, 1366);
  MapSetup setup;
  setup.children = 3;
  setup.maxLevel = 1;
  Build(setup);
  world.Find("Canvas")->GetComponent<Canvas>()->matchWidthOrHeight = 0;
  RectTransform& widget = *Snap().gameObject().GetComponent<RectTransform>();
  // Anchors at 0 and 1 with a width of 0 in sizeDelta make the widget exactly as wide as its
  // parent, so the width comes from the canvas scaling and not from a number set here.
  widget.anchorMin = {0, 0.5f};
  widget.anchorMax = {1, 0.5f};
  widget.sizeDelta = {0, 600};
  // Build() has already laid the pages out for the old rectangle, so the layout is run again by
  // hand.
  Snap().SetPagePositions();
  EXPECT_EQ(Snap()._fastSwipeThresholdMaxLimit, 720);
  // Half the total is 1080 and half a page 360, so the children stand at -720, 0 and 720 and the
  // page positions are their negatives.
  EXPECT_EQ(Snap()._pagePositions, (std::vector<Vector2>{{720, 0}, {0, 0}, {-720, 0}}));
}

TEST_F(ScrollSnapRectTest, OnlyAPurelyVerticalScrollViewPagesVertically) {
  struct Case {
    bool horizontal, vertical, pagesRunSideways;
  };
  // With both directions on, or neither, the pages still run sideways.
  for (const Case& c :
       std::vector<Case>{{true, false, true}, {false, true, false}, {true, true, true}, {false, false, true}}) {
    MapSetup setup;
    setup.horizontal = c.horizontal;
    setup.vertical = c.vertical;
    // A square widget gives the same page size of 800 both ways, so the second page is at 4400 -
    // 800 = 3600 from the middle on whichever axis is used.
    setup.widgetSize = {800, 800};
    Build(setup);
    const std::string label =
        std::string("horizontal ") + (c.horizontal ? "on" : "off") + ", vertical " + (c.vertical ? "on" : "off");
    EXPECT_EQ(Snap()._horizontal, c.pagesRunSideways) << label;
    const Vector2 second = pages[1]->GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_EQ(second, c.pagesRunSideways ? Vector2(-3600, 0) : Vector2(0, 3600)) << label;
  }
}

// ---- dragging ---------------------------------------------------------------

TEST_F(ScrollSnapRectTest, ADragEndsOnAPageAFastShortSwipeMovesExactlyOne) {
  struct Case {
    const char* label;
    bool vertical;
    Vector2 by;  // content movement, UI units
    int frames;  // 1/60 s each
    int page;    // from page 1
  };
  // From page 1 the content starts at 3600, with page 0 at 4400 and page 2 at 2800. A swipe is
  // fast at 0.2 s but not at 0.4 s, and must cover more than 100 units. Otherwise the nearest page
  // wins: -1300 is longer than a page and ends at 2300, nearer to page 3 at 2000 than to page 2.
  // Exactly halfway goes to the lower page: 3200 stays on page 1, while 4000 goes to page 0.
  const std::vector<Case> cases = {
      {"fast left", false, {-150, 0}, 12, 2},
      {"fast right", false, {150, 0}, 12, 0},
      {"slow left snaps back", false, {-150, 0}, 24, 1},
      {"slow right snaps back", false, {150, 0}, 24, 1},
      {"fast but only 100", false, {-100, 0}, 6, 1},
      {"fast, 101", false, {-101, 0}, 6, 2},
      {"fast but longer than a page", false, {-1300, 0}, 12, 3},
      {"slow, exactly halfway left", false, {-400, 0}, 24, 1},
      {"slow, exactly halfway right", false, {400, 0}, 24, 0},
      {"slow, just past halfway", false, {-401, 0}, 24, 2},
      {"fast up", true, {0, 150}, 12, 2},
      {"fast down", true, {0, -150}, 12, 0},
      {"slow up snaps back", true, {0, 150}, 24, 1},
  };
  // Both components on the widget react to the same drag, so each case is run with either one
  // first and must end the same.
  for (bool scrollRectFirst : {true, false}) {
    for (const Case& c : cases) {
      MapSetup setup;
      setup.scrollRectFirst = scrollRectFirst;
      setup.horizontal = !c.vertical;
      setup.vertical = c.vertical;
      setup.widgetSize = c.vertical ? Vector2{600, 800} : Vector2{800, 600};
      Build(setup);
      const std::string label = std::string(c.label) + (scrollRectFirst ? "" : " (paging first)");
      const Vector2 start = ContentAt();
      const std::string shownBefore = Shown();
      Drag(c.by, c.frames);
      // No frame has been played since the release, so the content is still where the pointer left
      // it and the glide has yet to move it.
      EXPECT_EQ(ContentAt(), start + c.by) << label << ": the scroll view moved the content";
      EXPECT_EQ(Snap()._currentPage, c.page) << label << ": the page is chosen at release";
      EXPECT_TRUE(Gliding()) << label;
      // RunUntil gives -1 when the condition is not met in time; the limit of 300 frames is 5 s.
      EXPECT_NE(RunUntil([&] { return !Gliding(); }, 300), -1) << label;
      EXPECT_EQ(ContentAt(), PageAt(c.page)) << label;
      // Speed left over from the drag would carry the content off the page once the glide is done.
      // The 30 further frames check that it really stays.
      EXPECT_EQ(View().velocity, Vector2(0, 0)) << label;
      Step(30);
      EXPECT_EQ(ContentAt(), PageAt(c.page)) << label << ": at rest";
      // Dragging leaves the counter and the page objects alone.
      EXPECT_EQ(Snap().count, 1) << label;
      EXPECT_EQ(Shown(), shownBefore) << label;
    }
  }
}

TEST_F(ScrollSnapRectTest, TheGlideAfterAFlingNeverOvershootsThePage) {
  for (bool scrollRectFirst : {true, false}) {
    MapSetup setup;
    setup.scrollRectFirst = scrollRectFirst;
    Build(setup);
    // The fling leaves the content at 3600 - 150 = 3450 with page 2 chosen, so the glide runs down
    // to 2800. If the scroll view's own motion were added to it, x could drop below the target or
    // turn back.
    Drag({-150, 0}, 12);
    const float target = PageAt(2).x;
    float last = ContentAt().x;
    for (int frame = 0; frame < 120 && Gliding(); ++frame) {
      Step();
      const float x = ContentAt().x;
      EXPECT_LE(x, last) << "frame " << frame;
      EXPECT_GE(x, target) << "frame " << frame;
      last = x;
    }
    EXPECT_FALSE(Gliding());
    EXPECT_EQ(ContentAt(), PageAt(2));
  }
}

TEST_F(ScrollSnapRectTest, ANewDragStopsAGlideWhereItIs) {
  Build();
  Snap().NextScreen();
  Step(3);
  ASSERT_TRUE(Gliding());
  UiEvents::PointerDown(kCenter);
  // The move is vertical on a map that pages sideways, so it starts a drag without shifting the
  // content. Any later change of position would come from the glide.
  UiEvents::PointerMove(kCenter + Vector2{0, -12});  // the drag begins; the content stays
  EXPECT_FALSE(Gliding());
  const Vector2 held = ContentAt();
  Step(20);
  EXPECT_EQ(ContentAt(), held);
  UiEvents::PointerUp(kCenter + Vector2{0, -12});
}

// ---- buttons ----------------------------------------------------------------

TEST_F(ScrollSnapRectTest, TheButtonsGlideToTheNeighbourAndKeepTheCount) {
  Build();  // page 1, count 1
  ASSERT_TRUE(Click(next));
  EXPECT_EQ(Snap()._currentPage, 2);  // at once, before the glide ends
  EXPECT_EQ(Snap().count, 2);
  // Going to the next page shows it and keeps the one just left, which is still in view during the
  // glide.
  EXPECT_EQ(Shown(), ".##.........");
  EXPECT_NE(RunUntil([&] { return !Gliding(); }, 300), -1);
  EXPECT_EQ(ContentAt(), PageAt(2));
  EXPECT_EQ(View().velocity, Vector2(0, 0));

  ASSERT_TRUE(Click(prev));
  // The second click comes with no frame in between, while the glide to page 1 has only begun. It
  // counts from the chosen page and not from where the content is, so two clicks lead from page 2
  // to page 0.
  ASSERT_TRUE(Click(prev));
  EXPECT_EQ(Snap()._currentPage, 0);
  EXPECT_EQ(Snap().count, 0);
  // Arriving at page 0 hides page 2, two places away, and keeps page 1.
  EXPECT_EQ(Shown(), "##..........");
  EXPECT_NE(RunUntil([&] { return !Gliding(); }, 300), -1);
  EXPECT_EQ(ContentAt(), PageAt(0));
}

TEST_F(ScrollSnapRectTest, TheEndsOfTheMapKeepThePageInRange) {
  Build();
  Snap().GoToPage(11);
  Snap().NextScreen();
  EXPECT_EQ(Snap()._currentPage, 11);
  Snap().GoToPage(0);
  Snap().PreviousScreen();
  EXPECT_EQ(Snap()._currentPage, 0);

  // The previous button pressed on page 0 anyway (shown by hand): the page
  // stays and the counter does not go below 0.
  Snap().CheckScroll = false;
  prev->SetActive(true);
  ASSERT_TRUE(Click(prev));
  EXPECT_EQ(Snap()._currentPage, 0);
  EXPECT_EQ(Snap().count, 0);

  // A map of five pages shows the next button on its last page: pressing it stays there.
  MapSetup five;
  five.children = 5;
  five.maxLevel = 1;
  Build(five);
  Snap().GoToPage(4);
  Step();
  // The next button is taken away on page 11, a number that a map of five pages never reaches. The
  // limit on its last page therefore has to come from the paging itself.
  ASSERT_TRUE(next->activeSelf());
  ASSERT_TRUE(Click(next));
  EXPECT_EQ(Snap()._currentPage, 4);
  EXPECT_NE(RunUntil([&] { return !Gliding(); }, 300), -1);
  EXPECT_EQ(ContentAt(), PageAt(4));
}

TEST_F(ScrollSnapRectTest, EachFrameShowsTheButtonsThatLeadSomewhere) {
  struct Case {
    const char* label;
    int page, count;
    bool nextBefore;
    bool prevAfter, nextAfter;
  };
  // The previous button depends on the page alone. The next button is hidden on page 11 and shown
  // elsewhere while the count is at most 10. With a higher count on another page it is left as it
  // was, which is why that case appears with the button hidden and shown beforehand.
  const std::vector<Case> cases = {
      {"first page", 0, 0, false, false, true},
      {"a middle page", 5, 5, false, true, true},
      {"page 10", 10, 10, false, true, true},
      {"last page", 11, 11, true, true, false},
      {"count past 10 leaves a hidden next button", 5, 11, false, true, false},
      {"count past 10 leaves a shown next button", 5, 11, true, true, true},
  };
  Build();
  for (const Case& c : cases) {
    Snap().GoToPage(c.page);
    // Set after GoToPage(), which writes the count too.
    Snap().count = c.count;
    // Starts from the opposite of what is expected, so the check passes only if the frame really
    // changed the button.
    prev->SetActive(!c.prevAfter);
    next->SetActive(c.nextBefore);
    Step();
    EXPECT_EQ(prev->activeSelf(), c.prevAfter) << c.label;
    EXPECT_EQ(next->activeSelf(), c.nextAfter) << c.label;
  }
  // Off the map the buttons are left as they are.
  Snap().CheckScroll = false;
  Snap().GoToPage(0);
  prev->SetActive(true);
  next->SetActive(false);
  Step();
  EXPECT_TRUE(prev->activeSelf());
  EXPECT_FALSE(next->activeSelf());
}

TEST_F(ScrollSnapRectTest, TrimmingThePagesAfterEachButton) {
  struct Case {
    const char* label;
    bool afterNext;  // DisablePAge, else DisablePAgePRe
    int page;
    const char* before;
    const char* after;
  };
  // After "next", the page itself is shown and everything two or more pages before it is hidden,
  // so for page 5 pages 0 to 3 go and page 4 keeps its state. After "previous" it is the mirror
  // image: for page 5 pages 7 to 11 go and page 6 keeps its state. Going back to page 1 also shows
  // page 0.
  const std::vector<Case> cases = {
      {"next to 5, all shown", true, 5, "############", "....########"},
      {"next to 5, none shown", true, 5, "............", ".....#......"},
      {"next to 1", true, 1, "............", ".#.........."},
      {"next to 0", true, 0, "............", "#..........."},
      {"next to 11, none shown", true, 11, "............", "...........#"},
      {"next to 11, all shown", true, 11, "############", "..........##"},
      {"previous to 5, all shown", false, 5, "############", "#######....."},
      {"previous to 5, none shown", false, 5, "............", ".....#......"},
      {"previous to 1", false, 1, "............", "##.........."},
      {"previous to 0, none shown", false, 0, "............", "#..........."},
      {"previous to 0, all shown", false, 0, "############", "##.........."},
      {"previous to 11", false, 11, "............", "...........#"},
  };
  Build();
  for (const Case& c : cases) {
    // The page is set first and the pattern second, so that the pattern is exactly what the
    // trimming starts from.
    Snap().SetPage(c.page);
    SetShown(c.before);
    if (c.afterNext)
      Snap().DisablePAge();
    else
      Snap().DisablePAgePRe();
    EXPECT_EQ(Shown(), c.after) << c.label;
  }
  Snap().disableALl();
  EXPECT_EQ(Shown(), "............");
}

// ---- desktop additions --------------------------------------------------------

TEST_F(ScrollSnapRectTest, ArrowAndPageKeysPressTheButtonsThatAreShown) {
  struct Case {
    const char* key;
    int from;
    bool onMap;
    int page, count;
    const char* shown;
  };
  // GoToPage() shows one page alone, and the key then adds its neighbour as a click would: from 3
  // to 4 leaves pages 3 and 4 shown.
  const std::vector<Case> cases = {
      {"Right", 3, true, 4, 4, "...##......."},    {"PageDown", 3, true, 4, 4, "...##......."},
      {"Left", 3, true, 2, 2, "..##........"},     {"PageUp", 3, true, 2, 2, "..##........"},
      {"Left", 0, true, 0, 0, "#..........."},      // the previous button is hidden on page 0
      {"Right", 11, true, 11, 11, "...........#"},  // and the next one on the last page
      {"Right", 3, false, 3, 3, "...#........"},    // off the map
  };
  Build();
  for (const Case& c : cases) {
    Snap().CheckScroll = true;
    Snap().GoToPage(c.from);
    Step();  // the buttons follow the page
    // Switched only after the frame that updates the buttons. Off the map both buttons are
    // therefore still shown on page 3, and it is CheckScroll that makes the key do nothing.
    Snap().CheckScroll = c.onMap;
    PressKey(c.key);
    const std::string label = std::string(c.key) + " from page " + std::to_string(c.from);
    EXPECT_EQ(Snap()._currentPage, c.page) << label;
    EXPECT_EQ(Snap().count, c.count) << label;
    EXPECT_EQ(Shown(), c.shown) << label;
  }
  // A button that cannot be pressed is not pressed by its key either.
  Snap().CheckScroll = true;
  Snap().GoToPage(3);
  Step();
  // The button stays visible here, so this tells apart being shown and being able to be pressed.
  next->GetComponent<Button>()->interactable = false;
  PressKey("Right");
  EXPECT_EQ(Snap()._currentPage, 3);
}

TEST_F(ScrollSnapRectTest, GoToPageJumpsAsIfThePlayerHadSwipedThere) {
  Build();
  Snap().NextScreen();
  Step(2);
  ASSERT_TRUE(Gliding());
  // Called in the middle of a glide on purpose: the jump has to cancel it, or the following frames
  // would pull the content back towards page 2. The 30 frames below check that.
  Snap().GoToPage(7);
  EXPECT_FALSE(Gliding());
  EXPECT_EQ(Snap()._currentPage, 7);
  EXPECT_EQ(Snap().count, 7);
  EXPECT_EQ(ContentAt(), PageAt(7));
  // Pages 1 and 2, shown before the jump, are hidden again. Setpage() differs in this: it leaves
  // earlier pages shown.
  EXPECT_EQ(Shown(), ".......#....");
  Step(30);
  EXPECT_EQ(ContentAt(), PageAt(7));

  // Numbers outside the map are brought to the nearest end, 40 to page 11 and -3 to page 0, and
  // the count follows.
  Snap().GoToPage(40);
  EXPECT_EQ(Snap()._currentPage, 11);
  EXPECT_EQ(ContentAt(), PageAt(11));
  Snap().GoToPage(-3);
  EXPECT_EQ(Snap()._currentPage, 0);
  EXPECT_EQ(Snap().count, 0);
}

// ---- scene setup and names ----------------------------------------------------

TEST_F(ScrollSnapRectTest, AnIncompleteSetupIsReportedOnceAndNeverCrashes) {
  struct Case {
    const char* label;
    std::function<void(MapSetup&)> change;
    const char* reported;
  };
  // Each case breaks one thing in an otherwise complete setup and names the part of the warning
  // that must point to it.
  const std::vector<Case> cases = {
      {"no scroll view", [](MapSetup& s) { s.withScrollRect = false; }, "no ScrollRect on the object"},
      {"no content", [](MapSetup& s) { s.withContent = false; }, "its ScrollRect has no content"},
      {"no rectangle", [](MapSetup& s) { s.withRect = false; }, "no RectTransform on the object"},
      {"five page objects", [](MapSetup& s) { s.pageObjects = 5; }, "page holds 5 objects, the map needs 12"},
  };
  for (const Case& c : cases) {
    MapSetup setup;
    c.change(setup);
    // Capturing begins before the map is built, so a warning given in the widget's first frame is
    // counted as well.
    test::LogCapture log;
    Build(setup);
    // Everything a player or the level flow can do.
    Drag({-150, 0}, 6);
    Step(40);
    Click(next);
    Step(40);
    PressKey("Left");
    Snap().GoToPage(11);
    Snap().DisablePAge();
    Snap().DisablePAgePRe();
    Snap().Setpage();
    Snap().disableALl();
    Step(5);
    const std::vector<std::string> warnings = log.Matching("ScrollSnapRect on \"Canvas/Scroll\"");
    ASSERT_EQ(warnings.size(), 1u) << c.label;
    EXPECT_NE(warnings[0].find(c.reported), std::string::npos) << c.label << ": " << warnings[0];
    // rfind with position 0 matches only at the start of the line, so this checks the level of the
    // message.
    EXPECT_EQ(warnings[0].rfind("[warning]", 0), 0u) << warnings[0];
  }
}

TEST_F(ScrollSnapRectTest, AShortPageListStillPagesThroughEveryChild) {
  MapSetup setup;
  // The map still has 12 children; just the list of page objects is short. The page range follows
  // the children, so page 9 can be reached although there is no object in the list to show for it.
  setup.pageObjects = 5;
  Build(setup);
  Snap().GoToPage(9);
  EXPECT_EQ(ContentAt(), PageAt(9));
  EXPECT_EQ(Shown(), ".....");
  ASSERT_TRUE(Click(next));
  EXPECT_EQ(Snap()._currentPage, 10);
}

TEST_F(ScrollSnapRectTest, ACompleteSetupLogsNothing) {
  test::LogCapture log;
  // Runs after the capture has started, so that the first frame, where an incomplete setup could
  // be reported, is included.
  Build();
  EXPECT_TRUE(log.Matching("ScrollSnapRect").empty());
}

TEST_F(ScrollSnapRectTest, ScriptsReachTheInstanceItsFieldsAndMethodsByName) {
  Build();
  const ComponentType& type = TypeOf<ScrollSnapRect>();
  ASSERT_EQ(type.instance(), snap.get());
  // The default map opens on page 1, and the count follows it. The values pass through as JSON,
  // and the calls below act on the same instance that the test holds.
  EXPECT_EQ(type.FindField("count")->get(*snap), Json(1));
  EXPECT_EQ(type.FindMethod("GoToPage")->call(*snap, Json(4)), "");
  EXPECT_EQ(type.FindField("_currentPage")->get(*snap), Json(4));
  EXPECT_EQ(type.FindMethod("disableALl")->call(*snap, Json()), "");
  EXPECT_EQ(Shown(), "............");
}

TEST_F(ScrollSnapRectTest, TheButtonsForgetARemovedWidget) {
  Build();
  Button& nextButton = *next->GetComponent<Button>();
  ASSERT_EQ(nextButton.onClick.listenerCount(), 1u);
  // Removes the component but not the object it sits on, and the buttons live on as well. A
  // listener left on them would call into a component that no longer exists.
  world.Destroy(*snap);
  Step();
  EXPECT_EQ(ScrollSnapRect::_instance.get(), nullptr);
  EXPECT_EQ(nextButton.onClick.listenerCount(), 0u);
  // The click still succeeds because the button itself is intact and can be pressed; it just has
  // no listeners to call.
  EXPECT_TRUE(nextButton.Click());  // nothing left to call, nothing breaks
  EXPECT_EQ(prev->GetComponent<Button>()->onClick.listenerCount(), 0u);
}

}  // namespace
}  // namespace tp
