// Drags on the fixture menu's list: routing to the handlers next to the
// scroll view, content movement in content units, inertia.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace tp::uitest {
namespace {

using Events = std::vector<std::string>;

class ScrollRectTest : public UiFixture {
 protected:
  void SetUp() override {
    LoadMenu();
    Step();
  }
  ScrollRect& List() { return Get<ScrollRect>("Canvas/List"); }
  UiDragProbe& Handler() { return Get<UiDragProbe>("Canvas/List"); }
  Vector2 ContentPosition() { return Get<RectTransform>("Canvas/List/Viewport/Content").anchoredPosition; }

  // A drag across frames: `frames` moves of `perFrame` pixels, one per frame.
  void DragOverFrames(Vector2 from, Vector2 perFrame, int frames) {
    UiEvents::PointerDown(from);
    Vector2 at = from;
    for (int i = 0; i < frames; ++i) {
      at = at + perFrame;
      UiEvents::PointerMove(at);
      Step();
    }
    UiEvents::PointerUp(at);
  }
};

TEST_F(ScrollRectTest, APressThatMovesFarEnoughBecomesADragOfTheScrollView) {
  UiEvents::PointerDown(kItemCenter);
  UiEvents::PointerMove(kItemCenter + Vector2{-5, 0});  // under the threshold: still a press
  EXPECT_TRUE(Handler().events.empty());
  EXPECT_FALSE(List().dragging());
  UiEvents::PointerMove(kItemCenter + Vector2{-12, 2});
  EXPECT_TRUE(List().dragging());
  UiEvents::PointerMove(kItemCenter + Vector2{-30, 10});
  UiEvents::PointerUp(kItemCenter + Vector2{-30, 10});
  EXPECT_FALSE(List().dragging());

  EXPECT_EQ(Handler().events, (Events{"begin", "drag", "drag", "end"}));
  const auto& d = Handler().data;
  EXPECT_EQ(d[0].position, kItemCenter + Vector2(-12, 2));
  EXPECT_EQ(d[0].delta, Vector2(-7, 2));
  EXPECT_EQ(d[0].pressPosition, kItemCenter);
  EXPECT_EQ(d[1].position, d[0].position);  // the first drag comes with the begin
  EXPECT_EQ(d[2].delta, Vector2(-18, 8));
  EXPECT_EQ(d[3].position, kItemCenter + Vector2(-30, 10));
  EXPECT_EQ(d[3].pressPosition, kItemCenter);
  // The list scrolls sideways only, by the pointer's movement since the drag
  // began; the movement that started the drag makes the content jump no more.
  EXPECT_EQ(ContentPosition(), Vector2(-18, 0));
  // A drag is not a click of the item it started on.
  EXPECT_TRUE(Probe().calls.empty());
}

TEST_F(ScrollRectTest, ATapOrAWobbleOnAnItemStillClicksIt) {
  Tap(kItemCenter);
  UiEvents::PointerDown(kItemCenter);
  UiEvents::PointerMove(kItemCenter + Vector2{6, -6});  // 8.5 px
  UiEvents::PointerUp(kItemCenter + Vector2{6, -6});
  EXPECT_EQ(Probe().calls, (std::vector<std::string>{"SetName item", "SetName item"}));
  EXPECT_TRUE(Handler().events.empty());
  EXPECT_EQ(ContentPosition(), Vector2(0, 0));
}

TEST_F(ScrollRectTest, ContentFollowsTheAllowedAxesInContentUnits) {
  struct Case {
    const char* label;
    bool horizontal, vertical;
    int screenScale;
    Vector2 moved;
  };
  const std::vector<Case> cases = {
      // Four moves of (-7.5, 2.5) px: the drag begins with the second.
      {"sideways only", true, false, 1, {-15, 0}},
      {"up and down only", false, true, 1, {0, 5}},
      {"both", true, true, 1, {-15, 5}},
      {"neither", false, false, 1, {0, 0}},
      {"double-size screen: half the units", true, true, 2, {-7.5f, 2.5f}},
  };
  for (const Case& c : cases) {
    world.Clear();
    LoadMenu();
    Screen::SetSize(720 * c.screenScale, 1280 * c.screenScale);
    List().horizontal = c.horizontal;
    List().vertical = c.vertical;
    const Vector2 item = kItemCenter * static_cast<float>(c.screenScale);
    Swipe(item, item + Vector2{-30, 10});
    EXPECT_EQ(ContentPosition(), c.moved) << c.label;
  }
}

TEST_F(ScrollRectTest, AFlingKeepsMovingAndSlowsToAStop) {
  DragOverFrames(kItemCenter, {-20, 0}, 6);
  EXPECT_EQ(ContentPosition(), Vector2(-100, 0));  // the first move began the drag
  EXPECT_LT(List().velocity.x, -300);              // a fast swipe: about 1200 units/s, smoothed
  EXPECT_EQ(List().velocity.y, 0);

  Step(5);
  const float afterFive = ContentPosition().x;
  EXPECT_LT(afterFive, -130);
  const float speedAfterFive = List().velocity.x;
  Step(5);
  EXPECT_LT(ContentPosition().x, afterFive);
  EXPECT_GT(List().velocity.x, speedAfterFive);  // slower (closer to 0)

  Step(600);
  EXPECT_EQ(List().velocity.x, 0);
  const Vector2 rest = ContentPosition();
  Step(10);
  EXPECT_EQ(ContentPosition(), rest);
}

TEST_F(ScrollRectTest, WithoutInertiaTheContentStopsAtRelease) {
  List().inertia = false;
  DragOverFrames(kItemCenter, {-20, 0}, 6);
  Step(10);
  EXPECT_EQ(ContentPosition(), Vector2(-100, 0));
  EXPECT_EQ(List().velocity, Vector2(0, 0));
}

TEST_F(ScrollRectTest, APressStopsAMovingList) {
  DragOverFrames(kItemCenter, {-20, 0}, 6);
  Step(3);
  ASSERT_NE(List().velocity.x, 0);
  UiEvents::PointerDown(kItemCenter);
  EXPECT_EQ(List().velocity, Vector2(0, 0));
  const Vector2 held = ContentPosition();
  Step(5);
  EXPECT_EQ(ContentPosition(), held);
  UiEvents::PointerUp(kItemCenter);
}

TEST_F(ScrollRectTest, EachHandlerIsToldOnlyWhileEnabled) {
  // The scroll view switched off: the paging handler still follows, the content stays.
  List().SetEnabled(false);
  Swipe(kItemCenter, kItemCenter + Vector2{-30, 0});
  // Moves of 7.5, 15, 22.5 and 30 px: the drag begins with the second.
  EXPECT_EQ(Handler().events, (Events{"begin", "drag", "drag", "drag", "end"}));
  EXPECT_EQ(ContentPosition(), Vector2(0, 0));
  // And the other way round.
  List().SetEnabled(true);
  Handler().SetEnabled(false);
  Handler().events.clear();
  Swipe(kItemCenter, kItemCenter + Vector2{-30, 0});
  EXPECT_TRUE(Handler().events.empty());
  EXPECT_EQ(ContentPosition(), Vector2(-15, 0));
}

TEST_F(ScrollRectTest, NothingToDragMeansNoDrag) {
  // Without any handler the list's image is just a surface: moving presses on it do nothing.
  List().SetEnabled(false);
  Handler().SetEnabled(false);
  Swipe(kItemCenter, kItemCenter + Vector2{-60, 0});  // released beside the item
  EXPECT_TRUE(Handler().events.empty());
  EXPECT_EQ(ContentPosition(), Vector2(0, 0));
  EXPECT_TRUE(Probe().calls.empty());
  // With nothing to drag the press stays a press, and a release back on the item clicks it.
  UiEvents::PointerDown(kItemCenter);
  UiEvents::PointerMove(kItemCenter + Vector2{-40, 0});
  UiEvents::PointerUp(kItemCenter);
  EXPECT_EQ(Probe().calls, (std::vector<std::string>{"SetName item"}));
}

}  // namespace
}  // namespace tp::uitest
