// The menu panels and the menu scene's controls, on a small scene of bare
// panels (fixtures/flow/Scenes/MenuPanels) whose animator plays the game's
// own menu controller. The animator's object has no children, so its clips
// move nothing: what the panels do here is MenuScripts alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "characters/CharacterManager.h"
#include "flow/FlowFixture.h"
#include "flow/MenuControls.h"
#include "flow/MenuScripts.h"
#include "platform/Animation.h"
#include "services/Demo.h"

namespace tp {
namespace {

// Frames of 1/60 s just short of and just past the hide delay of a switch.
constexpr int kBeforeHide = 29;
constexpr int kPastHide = 31;

class MenuScriptsTest : public flowtest::FlowFixture {
 protected:
  MenuScriptsTest() {
    // The fixture scenes first, then the game's assets for the menu's
    // animation controller.
    Assets::SetOverrideRoot(std::filesystem::path(TP_TEST_FIXTURES "/flow"));
    UseAssets(TP_BUILTIN_ASSETS);
  }

  // The panel scene after its first frame (MenuScripts has started): the
  // level menu shows, the main and options menus are hidden.
  MenuScripts& Menus() {
    Load("MenuPanels");
    Step();
    MenuScripts* menus = MenuScripts::_instance.get();
    EXPECT_NE(menus, nullptr);
    return *menus;
  }
  // From the level menu to the main menu, settled.
  MenuScripts& OnMainMenu() {
    MenuScripts& menus = Menus();
    menus.BackToMenu();
    Step(kPastHide);
    EXPECT_EQ(Shown(), "main");
    return menus;
  }

  bool Active(const std::string& path) {
    GameObject* o = world.Find(path);
    return o && o->activeInHierarchy();
  }
  // Which panels are active, in a word or two: "main", "options+main", "none".
  std::string Shown() {
    std::string out;
    for (auto [path, word] : {std::pair{"Menus/OpitionsMenu", "options"}, std::pair{"Menus/MenuLevel", "level"},
                              std::pair{"Menus/MenuMain", "main"}})
      if (Active(path)) out += (out.empty() ? "" : "+") + std::string(word);
    return out.empty() ? "none" : out;
  }
  bool MenuBool(const char* name) {
    Animator* anim = MenuScripts::_instance.get()->_animMenu.get();
    EXPECT_NE(anim, nullptr);
    return anim && anim->GetBool(name);
  }
};

TEST_F(MenuScriptsTest, StartLabelsThePlayButtonHidesMainAndOptionsAndLetsTheRosterRun) {
  store.SetInt("ValueMaxLevel", 9);
  Load("MenuPanels");
  CharacterManager& roster = world.CreateObject("CharacterManager").AddComponent<CharacterManager>();
  // Held still, so that its own step does not take the request before we look.
  roster.SetEnabled(false);
  ASSERT_FALSE(roster.unlock);
  Step();
  EXPECT_EQ(world.Find("Menus/MenuLevel/LevelPanel/Label")->GetComponent<Text>()->text, "Play level: 9");
  EXPECT_EQ(Shown(), "level");  // what shows first is the scene's choice
  EXPECT_TRUE(roster.unlock);
}

TEST_F(MenuScriptsTest, MainToOptionsAndBackKeepsTheOptionsForHalfASecondThenHidesThem) {
  MenuScripts& menus = OnMainMenu();
  menus.NextToOptions();
  EXPECT_EQ(Shown(), "options+main");
  EXPECT_TRUE(MenuBool("Options"));
  Step(kPastHide);
  EXPECT_EQ(Shown(), "options");

  menus.BackToMenuFromOptionos();
  EXPECT_EQ(Shown(), "options+main");
  Step(kBeforeHide);
  EXPECT_EQ(Shown(), "options+main") << "the options menu leaves for half a second";
  Step(kPastHide - kBeforeHide);
  EXPECT_EQ(Shown(), "main");
  EXPECT_FALSE(MenuBool("Options"));
}

TEST_F(MenuScriptsTest, TheLevelsButtonTwiceWithinHalfASecondEndsOnTheLevelMenu) {
  MenuScripts& menus = OnMainMenu();
  menus.BackToLevelPanel();
  Step(10);
  menus.BackToLevelPanel();
  Step(2 * kPastHide);
  EXPECT_EQ(Shown(), "level");
  EXPECT_TRUE(MenuBool("Level"));
}

TEST_F(MenuScriptsTest, PendingHidesAreNotCancelledByASwitchBack) {
  // Back to the main menu, and on to the level menu 0.2 s later: the first
  // switch's hide still takes the level menu 0.5 s after it, the second's
  // the main menu 0.5 s after that one.
  MenuScripts& menus = OnMainMenu();
  menus.BackToLevelPanel();
  Step(kPastHide);
  ASSERT_EQ(Shown(), "level");
  menus.BackToMenu();
  Step(12);
  menus.BackToLevelPanel();
  EXPECT_EQ(Shown(), "level+main");
  Step(kPastHide - 12);
  EXPECT_EQ(Shown(), "main");
  Step(12);
  EXPECT_EQ(Shown(), "none");
  EXPECT_TRUE(MenuBool("Back")) << "Back is never cleared";
  EXPECT_TRUE(MenuBool("Level"));
}

TEST_F(MenuScriptsTest, NextToOptionsAlsoHidesTheLevelPanel) {
  MenuScripts& menus = Menus();
  GameObject* panel = world.Find("Menus/MenuLevel/LevelPanel");
  ASSERT_NE(panel, nullptr);
  menus.NextToOptions();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(Shown(), "options");
}

TEST_F(MenuScriptsTest, OnlyTheWaysToTheMainAndLevelMenusAskForAnInterstitial) {
  struct Case {
    const char* label;
    std::function<void(MenuScripts&)> run;
    bool asks;
  } cases[] = {
      {"options and back", [](MenuScripts& m) { m.NextToOptions(), m.BackToMenuFromOptionos(); }, false},
      {"level menu to main menu", [](MenuScripts& m) { m.BackToMenu(); }, true},
      {"main menu to level menu", [](MenuScripts& m) { m.BackToLevelPanel(); }, true},
  };
  const auto level = Log().level();
  Log().set_level(spdlog::level::debug);  // the ad component says so at debug
  for (const Case& c : cases) {
    MenuScripts& menus = Menus();
    world.CreateObject("Demo").AddComponent<Demo>();
    test::LogCapture log;
    c.run(menus);
    Step();
    EXPECT_EQ(log.Matching("Demo.showIntertitial").size(), c.asks ? 1u : 0u) << c.label;
  }
  Log().set_level(level);
}

TEST_F(MenuScriptsTest, AMenuWithOnlyItsLabelLabelsItAndSkipsTheRest) {
  // The level map's use of the component: no panels, no animator, no
  // roster, no ad component.
  store.SetInt("ValueMaxLevel", 4);
  Load("Bare");
  GameObject& label = world.CreateObject("PlayLabel");
  Text& text = label.AddComponent<Text>();
  GameObject& map = world.CreateObject("LevelMapMenu");
  MenuScripts& menus = map.AddComponent<MenuScripts>();
  menus.levelTextToPlay = Ref<Text>(&text);
  Step();
  EXPECT_EQ(text.text, "Play level: 4");

  for (auto op : {&MenuScripts::BackToMenu, &MenuScripts::NextToOptions, &MenuScripts::BackToMenuFromOptionos,
                  &MenuScripts::BackToLevelPanel})
    (menus.*op)();
  Step(kPastHide);
  EXPECT_EQ(text.text, "Play level: 4");
  EXPECT_TRUE(label.activeInHierarchy());
  EXPECT_TRUE(map.activeInHierarchy());
  EXPECT_EQ(MenuScripts::_instance.get(), &menus);
}

// ---- MenuControls -------------------------------------------------------------

struct BackKeyCase {
  const char* label;
  // Run after the scene's first frame (the level menu shows); `step` runs frames.
  std::function<void(MenuScripts&, const std::function<void(int)>& step)> before;
  std::string shownAfter;  // right after the key's frame
  std::string settled;     // half a second later
  bool quits;
};

void PrintTo(const BackKeyCase& c, std::ostream* os) { *os << c.label; }

class MenuControlsBackKey : public MenuScriptsTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(MenuControlsBackKey, GoesBackFromEachMenuAndQuitsFromTheMainMenu) {
  const BackKeyCase& c = GetParam();
  MenuScripts& menus = Menus();
  c.before(menus, [this](int frames) { Step(frames); });
  store.SetInt("ValueMaxLevel", 3);  // an unsaved write
  PressKey("Escape");
  EXPECT_EQ(Shown(), c.shownAfter);
  EXPECT_EQ(world.quitRequested(), c.quits);
  EXPECT_EQ(store.HasPendingChanges(), !c.quits) << "quitting saves the store";
  Step(kPastHide);
  EXPECT_EQ(Shown(), c.settled);
}

constexpr int kSettle = kPastHide;

INSTANTIATE_TEST_SUITE_P(
    Panels, MenuControlsBackKey,
    ::testing::Values(BackKeyCase{"on the level menu: back to the main menu", [](MenuScripts&, auto&) {}, "level+main",
                                  "main", false},
                      BackKeyCase{"on the options menu: back to the main menu",
                                  [](MenuScripts& m, auto& step) {
                                    m.BackToMenu();
                                    step(kSettle);
                                    m.NextToOptions();
                                    step(kSettle);
                                  },
                                  "options+main", "main", false},
                      BackKeyCase{"on the main menu: quits",
                                  [](MenuScripts& m, auto& step) {
                                    m.BackToMenu();
                                    step(kSettle);
                                  },
                                  "main", "main", true},
                      BackKeyCase{"while the main menu opens, the menu being left goes back again",
                                  [](MenuScripts& m, auto&) { m.BackToMenu(); }, "level+main", "main", false},
                      BackKeyCase{"while the options menu opens, it goes back",
                                  [](MenuScripts& m, auto& step) {
                                    m.BackToMenu();
                                    step(kSettle);
                                    m.NextToOptions();
                                  },
                                  // The main menu's hide from the way in is still pending.
                                  "options+main", "none", false},
                      BackKeyCase{"no menu shown: nothing",
                                  [](MenuScripts& m, auto&) { m.MenuLevel.get()->SetActive(false); }, "none", "none",
                                  false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(MenuScriptsTest, MenuControlsPlayOpensTheLevelMapAndQuitSavesFirst) {
  Menus();
  MenuControls* controls = world.Find("MenuSystem")->GetComponent<MenuControls>();
  ASSERT_NE(controls, nullptr);

  store.SetInt("ValueMaxLevel", 5);
  ASSERT_TRUE(store.HasPendingChanges());
  controls->Quit();
  EXPECT_FALSE(store.HasPendingChanges());
  EXPECT_TRUE(world.quitRequested());
  EXPECT_EQ(store.GetInt("ValueMaxLevel"), 5);

  controls->Play();
  Step();
  EXPECT_EQ(world.sceneName(), "LevelGame");
}

TEST_F(MenuScriptsTest, WithoutMenusTheBackKeyDoesNothing) {
  Load("Bare");
  world.CreateObject("Controls").AddComponent<MenuControls>();
  PressKey("Escape");
  EXPECT_FALSE(world.quitRequested());
}

// ---- the menu scene itself ----------------------------------------------------

class MenuSceneTest : public flowtest::FlowFixture {
 protected:
  MenuSceneTest() { UseAssets(TP_BUILTIN_ASSETS); }
  // Every object of the scene, inactive ones too, parents first.
  std::vector<GameObject*> AllObjects() {
    std::vector<GameObject*> out;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
      out.push_back(&o);
      for (int i = 0; i < o.transform().childCount(); ++i) walk(o.transform().GetChild(i).gameObject());
    };
    for (GameObject* root : world.Roots()) walk(*root);
    return out;
  }
};

TEST_F(MenuSceneTest, EveryButtonCallsBoundMethodsOfComponentsItsTargetsCarry) {
  // A binding that names a missing method or component would only say so in
  // the log when pressed.
  Load("Menu");
  int bindings = 0;
  for (GameObject* o : AllObjects()) {
    const Button* button = o->GetComponent<Button>();
    if (!button) continue;
    for (const MethodBinding& b : button->onClick.bindings) {
      ++bindings;
      const ComponentType* type = TypeRegistry::Get().Find(b.component);
      ASSERT_NE(type, nullptr) << o->name << ": " << b.component;
      EXPECT_NE(type->FindMethod(b.method), nullptr) << o->name << ": " << b.component << "." << b.method;
      GameObject* target = b.target.get();
      ASSERT_NE(target, nullptr) << o->name << ": " << b.method;
      bool carries = false;
      for (const auto& c : target->components()) carries = carries || type->isInstance(c.get());
      EXPECT_TRUE(carries) << o->name << ": " << target->name << " has no " << b.component;
    }
  }
  EXPECT_GT(bindings, 0);
}

TEST_F(MenuSceneTest, ShareRateAndTellAFriendClickAndCallTheirSharingMethods) {
  Load("Menu");
  const std::pair<const char*, const char*> buttons[] = {
      {"Share", "ButtonShare"}, {"Rate", "RateUs"}, {"TellAFriend", "ShareBtnTextShare"}};
  for (const auto& [name, method] : buttons) {
    // The options menu is hidden at start: found from an active parent.
    Transform* t = world.Find("Canvas/Menus")->transform().Find(std::string("OpitionsMenu/Card/") + name);
    ASSERT_NE(t, nullptr) << name;
    const Button* button = t->gameObject().GetComponent<Button>();
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->interactable) << name;
    ASSERT_EQ(button->onClick.bindings.size(), 2u) << name;
    EXPECT_EQ(button->onClick.bindings[0].method, "ButtonClick") << name;
    EXPECT_EQ(button->onClick.bindings[1].method, method) << name;
  }
}

}  // namespace
}  // namespace tp
