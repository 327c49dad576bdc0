/*
 * Checks that UpdateText puts the level number into the Canvas1/LevelText label of the loaded Play
 * scene as "N/250".
 */
#include <gtest/gtest.h>

#include "flow/FlowFixture.h"
#include "flow/UIManager.h"

namespace tp {
namespace {

class UIManagerTest : public flowtest::FlowFixture {};

TEST_F(UIManagerTest, LevelCounterShowsTheLevelOutOf250) {
  Load("Play");
  UIManager* ui = UIManager::_instance.get();
  ASSERT_NE(ui, nullptr);
  Text* counter = world.Find("Canvas1/LevelText")->GetComponent<Text>();
  for (auto [value, shown] : {std::pair{12, "12/250"}, std::pair{1, "1/250"}, std::pair{145, "145/250"}}) {
    ui->UpdateText(value);
    EXPECT_EQ(counter->text, shown) << value;
  }
}

TEST_F(UIManagerTest, LevelCounterWithoutALabelChangesNothingElse) {
  GameObject& o = world.CreateObject("UIManager");
  UIManager& ui = o.AddComponent<UIManager>();
  GameObject& other = world.CreateObject("Label");
  Text& label = other.AddComponent<Text>();
  label.text = "keep";
  // This world holds no Canvas1/LevelText, so the call must return without failing and without
  // falling back to the one Text that does exist.
  ui.UpdateText(7);
  EXPECT_EQ(label.text, "keep");
}

}  // namespace
}  // namespace tp
