// The snail shop on a small game-over panel: the two control groups, the
// count label, the diamond label, and the panel's states and buttons that a
// video reward switches. The store is fresh for every case.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "core/StoreKeys.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "flow/UIManager.h"
#include "platform/SettingsStore.h"
#include "platform/UI.h"
#include "player/ScoreManager.h"
#include "services/Demo.h"
#include "shop/Shop.h"
#include "support/GameHarness.h"

namespace tp {
namespace {

class ShopTest : public test::GameHarness {
 protected:
  static constexpr double kFrame = kFrameSeconds;

  ShopTest() { UseStore(store); }

  // The shop and the panel around it; the first frame (every Start) has run.
  void Build(bool withDemo = true) {
    // A table's next row builds a fresh world: the last row's objects are gone.
    states.clear();
    buttons.clear();
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    noSnail = &world.CreateObject("NoSnail", &canvas.transform());
    haveSnails = &world.CreateObject("HaveSnails", &canvas.transform());
    count = &world.CreateObject("Count", &haveSnails->transform()).AddComponent<Text>();
    count->text = "-";
    total = &world.CreateObject("Total", &canvas.transform()).AddComponent<Text>();
    caption = &world.CreateObject("Caption", &canvas.transform()).AddComponent<Text>();
    zoomMap = &world.CreateObject("ZoomMap", &canvas.transform());
    for (const char* name : {"Characters", "SnailOffer", "SnailEarned"})
      states.push_back(&world.CreateObject(name, &canvas.transform()));
    for (int i = 0; i < 8; ++i)
      buttons.push_back(&world.CreateObject("Button" + std::to_string(i), &canvas.transform()));

    ScoreManager& score = world.CreateObject("ScoreManager").AddComponent<ScoreManager>();
    score.totalDiamondText = Ref<Text>(total);
    UIManager& ui = world.CreateObject("UIManager").AddComponent<UIManager>();
    ui.zoomMap = ObjectRef(zoomMap);
    ui.GameOverText = Ref<Text>(caption);
    for (GameObject* s : states) ui.stateGameOVer.emplace_back(s);
    for (GameObject* b : buttons) ui.buttonArray.emplace_back(b);
    if (withDemo) world.CreateObject("Demo").AddComponent<Demo>();
    shop = &world.CreateObject("Shop").AddComponent<Shop>();
    shop->snailText = Ref<Text>(count);
    shop->buttonSnail = {ObjectRef(noSnail), ObjectRef(haveSnails)};
    Step();
  }
  void Wait(double seconds) { Step(static_cast<int>(std::ceil(seconds * 60 - 1e-6))); }

  MemorySettingsStore store;
  Shop* shop = nullptr;
  GameObject *noSnail = nullptr, *haveSnails = nullptr, *zoomMap = nullptr;
  Text *count = nullptr, *total = nullptr, *caption = nullptr;
  std::vector<GameObject*> states, buttons;
};

TEST_F(ShopTest, TheGroupsAndTheLabelFollowTheStoredCount) {
  struct Case {
    int stored;
    bool noSnailShown, haveSnailsShown;  // both start shown
    std::string label;                   // starts as "-"
    int snailValue;
  };
  // Both groups begin shown, so a group that ends hidden was switched off by the shop. A stored -2
  // matches neither case: groups and label stay untouched and the shop works with 0, while the
  // store keeps -2.
  for (Case c : {Case{0, true, false, "-", 0}, Case{3, false, true, "3", 3}, Case{-2, true, true, "-", 0}}) {
    world.Clear();
    store.DeleteAll();
    store.SetInt(key::kSnail, c.stored);
    Build();
    EXPECT_EQ(noSnail->activeSelf(), c.noSnailShown) << c.stored;
    EXPECT_EQ(haveSnails->activeSelf(), c.haveSnailsShown) << c.stored;
    EXPECT_EQ(count->text, c.label) << c.stored;
    EXPECT_EQ(shop->snailValue, c.snailValue) << c.stored;
    EXPECT_EQ(store.GetInt(key::kSnail), c.stored) << "the stored count is never repaired";
  }
}

TEST_F(ShopTest, APurchaseTakesTwoHundredStoredDiamondsForTwoSnails) {
  struct Case {
    int diamonds, purchases, snailsBefore;
    int diamondsAfter, snailsAfter;
  };
  // Each purchase is checked on its own. With 399, the first leaves 199 and the second is refused,
  // giving 2 snails. With 450 and one snail already owned, two purchases leave 50 diamonds and 1 +
  // 4 = 5 snails.
  for (Case c : {Case{200, 1, 0, 0, 2}, Case{199, 1, 0, 199, 0}, Case{400, 2, 0, 0, 4}, Case{450, 2, 1, 50, 5},
                 Case{399, 2, 0, 199, 2}}) {
    const std::string name = std::to_string(c.diamonds) + " x" + std::to_string(c.purchases);
    world.Clear();
    store.DeleteAll();
    store.SetInt(key::kSnail, c.snailsBefore);
    Build();
    // Diamonds earned after the shop started: the price looks at the store.
    store.SetInt(key::kDiamondTotal, c.diamonds);
    for (int i = 0; i < c.purchases; ++i) shop->MinusDiamond();
    EXPECT_EQ(store.GetInt(key::kDiamondTotal), c.diamondsAfter) << name;
    EXPECT_EQ(store.GetInt(key::kSnail), c.snailsAfter) << name;
    EXPECT_EQ(shop->snailValue, c.snailsAfter) << name;
    // No frame is played after the presses, so the label must be written by the call itself, even
    // when the purchase is refused as with 199.
    EXPECT_EQ(total->text, std::to_string(c.diamondsAfter)) << name;
    const bool owned = c.snailsAfter > 0;
    EXPECT_EQ(haveSnails->activeSelf(), owned) << name;
    EXPECT_EQ(noSnail->activeSelf(), !owned) << name;
    // Without snails the count label belongs to a hidden group, so its text is not checked.
    if (owned) {
      EXPECT_EQ(count->text, std::to_string(c.snailsAfter)) << name;
    }
  }
}

TEST_F(ShopTest, TwoRewardsArmedBeforeOneStepGrantTwoSnailsAndTheEarnedStateShowsForTwoSeconds) {
  Build();
  // The snail offer is open: its state shown, the buttons but Map hidden.
  states[1]->SetActive(true);
  // Buttons 0 to 6 are hidden and button 7 stays shown. Together with the zoom map and the
  // caption, this gives the end of the test something to see restored.
  for (int i = 0; i < 7; ++i) buttons[i]->SetActive(false);
  zoomMap->SetActive(false);
  caption->SetEnabled(false);

  // Both rewards arrive in the same frame and run on the ad component.
  shop->FreeVideoPorn();  // the ad decides; nothing is granted by the press
  Step();
  EXPECT_EQ(store.GetInt(key::kSnail), 0);
  // Called twice before any frame, so both waits run side by side and end together. They raise the
  // same flag, which is used up once, and the result is 2 snails instead of 4.
  shop->type().FindMethod("Video")->call(*shop, Json());
  shop->type().FindMethod("Video")->call(*shop, Json());
  Wait(0.45);
  EXPECT_FALSE(shop->IsloadVideo) << "armed only after 0.5 s";
  // Plays at most 10 frames after the 27 already waited and stops at the first one with a snail in
  // the store. The flag is raised and cleared around that grant, so the stored count is the
  // reliable sign.
  const int armedAt = [&] {
    for (int frame = 1; frame <= 10; ++frame) {
      Step();
      if (store.GetInt(key::kSnail) != 0) return frame;
    }
    return -1;
  }();
  ASSERT_GT(armedAt, 0);
  EXPECT_EQ(store.GetInt(key::kSnail), 2);
  EXPECT_EQ(shop->snailValue, 2);
  EXPECT_FALSE(shop->IsloadVideo);
  Step(5);
  EXPECT_EQ(store.GetInt(key::kSnail), 2) << "the second reward armed the same grant";
  EXPECT_EQ(count->text, "2");
  EXPECT_TRUE(haveSnails->activeSelf());
  EXPECT_FALSE(noSnail->activeSelf());
  EXPECT_FALSE(states[0]->activeSelf());
  EXPECT_FALSE(states[1]->activeSelf());
  EXPECT_TRUE(states[2]->activeSelf());

  // 1.9 s is 114 frames; with the 5 played since the grant that makes 119, one short of 2 s. The
  // next 12 frames bring it to 131, clearly past the switch back.
  Wait(1.9);
  EXPECT_TRUE(states[2]->activeSelf()) << "still within its 2 s";
  EXPECT_FALSE(zoomMap->activeSelf());
  Wait(0.2);
  EXPECT_FALSE(states[1]->activeSelf());
  EXPECT_FALSE(states[2]->activeSelf());
  for (GameObject* b : buttons) EXPECT_TRUE(b->activeSelf()) << b->name;
  EXPECT_TRUE(zoomMap->activeSelf());
  EXPECT_TRUE(caption->enabled());
}

// The wait before the grant needs some component to run on. Without the ad component the shop
// carries it itself, so the reward still arrives: 0.6 s is 36 frames, past the 30 of the half
// second.
TEST_F(ShopTest, ARewardWithoutTheAdComponentRunsOnTheShop) {
  Build(/*withDemo=*/false);
  shop->FreeVideoPorn();  // no ad component: nothing happens
  shop->type().FindMethod("Video")->call(*shop, Json());
  Wait(0.6);
  EXPECT_EQ(store.GetInt(key::kSnail), 2);
}

}  // namespace
}  // namespace tp
