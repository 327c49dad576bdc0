// Pointer events against the fixture menu: what a press hits, what clicks,
// and what the game sees of a press.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"

namespace tp::uitest {
namespace {

using Calls = std::vector<std::string>;

class UiEventsTest : public UiFixture {
 public:
  void SetUp() override {
    LoadMenu();
    Step();
  }
  // The name of what a press at `at` would hit, "" for nothing.
  std::string HitAt(Vector2 at) {
    GameObject* hit = world.System<UiEventSystem>().Raycast(at);
    return hit ? PathOf(*hit) : "";
  }
};

TEST_F(UiEventsTest, LaysOutTheMenuFromItsData) {
  const std::optional<ScreenRect> play = Get<RectTransform>("Canvas/Play").GetScreenRect();
  ASSERT_TRUE(play);
  EXPECT_EQ(*play, (ScreenRect{260, 390, 200, 100}));
  EXPECT_EQ(Get<RectTransform>("Canvas/Play/Label").GetScreenRect(), play);
  EXPECT_EQ(Get<RectTransform>("Canvas/List/Viewport/Content/Item").GetScreenRect(), (ScreenRect{20, 1080, 100, 100}));
  // The same data on a screen twice the size.
  Screen::SetSize(1440, 2560);
  EXPECT_EQ(Get<RectTransform>("Canvas/Play").GetScreenRect(), (ScreenRect{520, 780, 400, 200}));
  EXPECT_FLOAT_EQ(Get<Canvas>("Canvas").scaleFactor(), 2);
  // Not under a canvas: no rectangle.
  EXPECT_FALSE(world.CreateObject("Loose").AddComponent<RectTransform>().GetScreenRect());
}

TEST_F(UiEventsTest, APressHitsTheTopmostActiveBlockingElement) {
  struct Case {
    const char* label;
    std::function<void(UiEventsTest&)> change;
    Vector2 at;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"the label lies over its button", nullptr, kPlayCenter, "Canvas/Play/Label"},
      {"a label that is no raycast target lets the button take it",
       [](UiEventsTest& t) { t.Get<Text>("Canvas/Play/Label").raycastTarget = false; }, kPlayCenter, "Canvas/Play"},
      {"a disabled label lets the button take it",
       [](UiEventsTest& t) { t.Get<Text>("Canvas/Play/Label").SetEnabled(false); }, kPlayCenter, "Canvas/Play"},
      {"the later sibling is on top", nullptr, kLockedCenter, "Canvas/Locked"},
      {"an inactive element is skipped", nullptr, kHiddenCenter, ""},
      // Its child has no rectangle of its own, so it fills Hidden and lies over it.
      {"an activated element is hit", [](UiEventsTest& t) { t.At("Canvas/Hidden").SetActive(true); }, kHiddenCenter,
       "Canvas/Hidden/Inner"},
      {"a see-through image still blocks", nullptr, kItemCenter + Vector2{300, 0}, "Canvas/List"},
      {"an item in the list", nullptr, kItemCenter, "Canvas/List/Viewport/Content/Item"},
      {"a canvas of higher order covers the other", [](UiEventsTest& t) { t.At("Popup/Shade").SetActive(true); },
       kPlayCenter, "Popup/Shade"},
      {"a disabled canvas takes nothing",
       [](UiEventsTest& t) {
         t.At("Popup/Shade").SetActive(true);
         t.Get<Canvas>("Popup").SetEnabled(false);
       },
       kPlayCenter, "Canvas/Play/Label"},
      {"an inactive canvas takes nothing", [](UiEventsTest& t) { t.At("Canvas").SetActive(false); }, kPlayCenter, ""},
      {"empty space", nullptr, kEmptySpot, ""},
  };
  for (const Case& c : cases) {
    world.Clear();
    LoadMenu();
    if (c.change) c.change(*this);
    EXPECT_EQ(HitAt(c.at), c.want) << c.label;
  }
}

TEST_F(UiEventsTest, ATapOnAButtonRunsItsBindingsInOrder) {
  Tap(kPlayCenter);  // lands on the label; the button above it in the tree clicks
  EXPECT_EQ(Probe().calls, (Calls{"Ping", "AddScore 5"}));
  Tap(kPlayCenter + Vector2{99, 49});
  EXPECT_EQ(Probe().calls.size(), 4u);
  Tap(kPlayCenter + Vector2{100, 0});  // just outside
  EXPECT_EQ(Probe().calls.size(), 4u);
}

TEST_F(UiEventsTest, PressAndReleaseMustBeOnTheSameButton) {
  UiEvents::PointerDown(kPlayCenter);
  UiEvents::PointerMove(kLockedCenter);
  UiEvents::PointerUp(kLockedCenter);
  UiEvents::PointerDown(kPlayCenter);
  UiEvents::PointerUp(kEmptySpot);
  EXPECT_TRUE(Probe().calls.empty());
  // Wandering off and back clicks: nothing here can be dragged.
  UiEvents::PointerDown(kPlayCenter);
  UiEvents::PointerMove(kEmptySpot);
  UiEvents::PointerUp(kPlayCenter);
  EXPECT_EQ(Probe().calls, (Calls{"Ping", "AddScore 5"}));
}

TEST_F(UiEventsTest, ANonInteractableButtonBlocksButDoesNotClick) {
  // Locked lies over Back; the press stops at Locked and clicks neither.
  Tap(kLockedCenter);
  EXPECT_TRUE(Probe().calls.empty());
  Get<Button>("Canvas/Locked").interactable = true;
  Tap(kLockedCenter);
  EXPECT_EQ(Probe().calls, (Calls{"Ping"}));
  // Made non-interactable between press and release: no click.
  UiEvents::PointerDown(kLockedCenter);
  Get<Button>("Canvas/Locked").interactable = false;
  UiEvents::PointerUp(kLockedCenter);
  EXPECT_EQ(Probe().calls, (Calls{"Ping"}));
  // A disabled Button neither blocks nor clicks: Back below it takes the tap.
  Get<Button>("Canvas/Locked").SetEnabled(false);
  Get<Image>("Canvas/Locked").raycastTarget = false;
  Tap(kLockedCenter);
  EXPECT_EQ(Probe().calls, (Calls{"Ping", "SetName back"}));
}

TEST_F(UiEventsTest, AButtonDeactivatedDuringThePressDoesNotClick) {
  UiEvents::PointerDown(kPlayCenter);
  At("Canvas/Play").SetActive(false);
  UiEvents::PointerUp(kPlayCenter);
  At("Canvas/Play").SetActive(true);
  EXPECT_TRUE(Probe().calls.empty());
}

TEST_F(UiEventsTest, ListenersAddedByCodeRunAfterTheBindings) {
  Button& play = Get<Button>("Canvas/Play");
  std::vector<std::string>& calls = Probe().calls;
  int second = 0;
  play.onClick.AddListener([&] { calls.push_back("first"); });
  second = play.onClick.AddListener([&] {
    calls.push_back("second");
    // Added during the click: runs from the next click on.
    play.onClick.AddListener([&] { calls.push_back("late"); });
  });
  Tap(kPlayCenter);
  EXPECT_EQ(calls, (Calls{"Ping", "AddScore 5", "first", "second"}));
  calls.clear();
  play.onClick.RemoveListener(second);
  Tap(kPlayCenter);
  EXPECT_EQ(calls, (Calls{"Ping", "AddScore 5", "first", "late"}));
  calls.clear();
  play.onClick.RemoveAllListeners();
  Tap(kPlayCenter);
  EXPECT_EQ(calls, (Calls{"Ping", "AddScore 5"}));
}

TEST_F(UiEventsTest, EveryPressIsAlsoTheGamesPointerPress) {
  struct Case {
    const char* label;
    Vector2 at;
  };
  for (const Case& c :
       {Case{"on a button", kPlayCenter}, Case{"on a blocked button", kLockedCenter}, Case{"on nothing", kEmptySpot}}) {
    const int before = Probe().pressedFrames;
    UiEvents::PointerDown(c.at);
    Step();
    EXPECT_EQ(Probe().pressedFrames, before + 1) << c.label;
    EXPECT_EQ(Input::mousePosition(), c.at) << c.label;
    UiEvents::PointerUp(c.at);
    Step();
    EXPECT_EQ(Probe().pressedFrames, before + 1) << c.label << ": a release is no press";
  }
}

TEST_F(UiEventsTest, ClickObjectSaysWhyItCannotClick) {
  Get<Button>("Canvas/Back").SetEnabled(false);
  struct Case {
    std::string path;
    bool clicks;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"Canvas/Play", true, ""},
      {"Canvas/Hidden", false, "Canvas/Hidden is not active"},
      {"Canvas/Hidden/Inner", false, "Canvas/Hidden/Inner is not active"},
      {"Canvas/Play/Label", false, "Canvas/Play/Label has no Button"},
      {"Canvas/Locked", false, "Canvas/Locked is not interactable"},
      {"Canvas/Back", false, "the Button of Canvas/Back is disabled"},
  };
  for (const Case& c : cases) {
    Probe().calls.clear();
    std::string why = "unchanged";
    EXPECT_EQ(UiEvents::ClickObject(At(c.path), why), c.clicks) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    EXPECT_EQ(Probe().calls.empty(), !c.clicks) << c.path;
  }
}

TEST_F(UiEventsTest, ClickObjectRefusesAButtonATapCouldNotReach) {
  std::string why;
  // Its own label over its centre is part of the button.
  EXPECT_TRUE(UiEvents::ClickObject(At("Canvas/Play"), why)) << why;
  At("Popup/Shade").SetActive(true);
  EXPECT_FALSE(UiEvents::ClickObject(At("Canvas/Play"), why));
  EXPECT_EQ(why, "Canvas/Play is covered by Popup/Shade");
  // Back lies under Locked, which blocks even though it cannot be clicked.
  At("Popup/Shade").SetActive(false);
  EXPECT_FALSE(UiEvents::ClickObject(At("Canvas/Back"), why));
  EXPECT_EQ(why, "Canvas/Back is covered by Canvas/Locked");
  EXPECT_EQ(Probe().calls, (Calls{"Ping", "AddScore 5"}));
  // A button outside any canvas has no place on the screen to check.
  GameObject& loose = world.CreateObject("Loose");
  bool clicked = false;
  loose.AddComponent<Button>().onClick.AddListener([&] { clicked = true; });
  EXPECT_TRUE(UiEvents::ClickObject(loose, why)) << why;
  EXPECT_TRUE(clicked);
}

TEST_F(UiEventsTest, APressWithoutReleaseIsEndedByTheNextPress) {
  UiEvents::PointerDown(kPlayCenter);
  UiEvents::PointerDown(kLockedCenter);  // the release of the first press was lost
  Get<Button>("Canvas/Locked").interactable = true;
  UiEvents::PointerUp(kLockedCenter);
  EXPECT_EQ(Probe().calls, (Calls{"Ping"}));  // Locked's click only
}

TEST_F(UiEventsTest, ASceneChangeForgetsThePress) {
  UiEvents::PointerDown(kPlayCenter);
  world.Clear();
  LoadMenu();
  UiEvents::PointerUp(kPlayCenter);
  EXPECT_TRUE(Probe().calls.empty());
  EXPECT_FALSE(world.System<UiEventSystem>().pressed());
}

}  // namespace
}  // namespace tp::uitest
