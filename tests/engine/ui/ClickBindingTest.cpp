// Click bindings: read from data, checked when the tree is built, carried out
// by reflection on click, kept through copies.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "support/LogCapture.h"

namespace tp::uitest {
namespace {

using Calls = std::vector<std::string>;

// A panel with a probe and one button whose onClick is `bindings`.
std::string PanelJson(const std::string& bindings) {
  // The text is pasted in as the whole value of onClick, so callers pass a list with its brackets,
  // or something wrong such as 7. The Button component sits at children/0/components/1, a position
  // that the expected error paths and the dump test rely on.
  return R"({"version": 1, "object": {"name": "Panel", "components": [{"type": "UiProbe"}], "children": [
             {"name": "Button", "components": [{"type": "Image"}, {"type": "Button", "onClick": )" +
         bindings + "}]}]}}";
}

class ClickBindingTest : public UiFixture {
 protected:
  // Builds the panel; the reader must accept it.
  GameObject* BuildPanel(const std::string& bindings) {
    std::string error;
    std::optional<ObjectDef> def = ReadTemplate(PanelJson(bindings), "inline.json", error);
    // EXPECT only records the failure, since this function returns a value. The null result then
    // makes the caller's ASSERT_NE stop the test.
    EXPECT_TRUE(def) << error;
    return def ? world.Instantiate(*def, std::nullopt, std::nullopt, nullptr) : nullptr;
  }
  // Returns the live list inside the probe, so the panel must still have its UiProbe when this is
  // called.
  static Calls& CallsOf(GameObject& panel) { return panel.GetComponent<UiProbe>()->calls; }
  static bool Click(GameObject& panel) {
    std::string why;
    // The result says whether the click was delivered, not whether its bindings worked; a later
    // test gets true although some of them fail. The text in why is dropped.
    return UiEvents::ClickObject(panel.transform().Find("Button")->gameObject(), why);
  }
};

TEST_F(ClickBindingTest, PassesTheBoundArgumentOfEachKind) {
  struct Case {
    const char* binding;
    std::string call;
  };
  // Covers no argument, int, float, string and bool. The number 4.0 is accepted for an int because
  // it is whole. The last case names the component, while the others leave it to be found by
  // method name.
  const std::vector<Case> cases = {
      {R"({"target": "Panel", "method": "Ping"})", "Ping"},
      {R"({"target": "Panel", "method": "AddScore", "arg": 3})", "AddScore 3"},
      {R"({"target": "Panel", "method": "AddScore", "arg": 4.0})", "AddScore 4"},
      {R"({"target": "Panel", "method": "SetSpeed", "arg": 1.5})", "SetSpeed 1.500000"},
      {R"({"target": "Panel", "method": "SetName", "arg": "Shop"})", "SetName Shop"},
      {R"({"target": "Panel", "method": "SetFlag", "arg": true})", "SetFlag true"},
      {R"({"target": "Panel", "component": "UiProbe", "method": "SetFlag", "arg": false})", "SetFlag false"},
  };
  for (const Case& c : cases) {
    GameObject* panel = BuildPanel(std::string("[") + c.binding + "]");
    ASSERT_NE(panel, nullptr) << c.binding;
    EXPECT_TRUE(Click(*panel)) << c.binding;
    // The panel is new in each case, so its list must hold exactly this one call.
    EXPECT_EQ(CallsOf(*panel), (Calls{c.call})) << c.binding;
  }
}

TEST_F(ClickBindingTest, ABindingThatCannotWorkIsReportedWhenBuilt) {
  struct Case {
    std::string onClick;
    std::string reason;
  };
  // Expected texts are fragments of the logged line. A position is part of one reason: in the list
  // of two, the faulty binding is called 1 because counting starts at 0.
  const std::vector<Case> cases = {
      {R"([{"target": "Panel", "method": "Nope"}])", "no component of \"Panel\" has a bound method \"Nope\""},
      {R"([{"target": "Panel", "component": "Image", "method": "Ping"}])", "the object \"Panel\" has no Image"},
      {R"([{"target": "Panel", "component": "UiProbe", "method": "Play"}])", "UiProbe has no bound method \"Play\""},
      {R"([{"target": "Panel", "method": "Ping", "arg": 1}])", "\"Ping\" takes no argument, found the number 1"},
      {R"([{"target": "Panel", "method": "AddScore", "arg": "five"}])",
       "\"AddScore\" takes an int: expected an integer, found the string \"five\""},
      {R"([{"target": "Panel", "method": "AddScore"}])", "\"AddScore\" takes an int: expected an integer, found null"},
      {R"([{"target": "Panel", "method": "SetFlag", "arg": 1}])",
       "\"SetFlag\" takes true or false, found the number 1"},
      {R"([{"target": "Panel", "method": "Ping", "arg": [1]}])",
       "\"arg\": expected an int, float, string or bool, found an array of 1"},
      {R"([{"target": "Panel", "method": "Ping", "argument": 1}])", "unknown member \"argument\""},
      {R"([{"target": "Panel"}])", "a binding needs a \"method\" name"},
      {R"([{"target": "Panel", "method": "Ping"}, {"target": "Panel", "method": ""}])",
       "binding 1: a binding needs a \"method\" name"},
      {R"("Panel")", "expected a list of bindings, found the string \"Panel\""},
  };
  for (const Case& c : cases) {
    // The capture has to exist before the panel is built, since the error is logged during the
    // build and not at the click.
    test::LogCapture capture;
    GameObject* panel = BuildPanel(c.onClick);
    // A bad binding does not stop the build: the panel exists, without its click action.
    ASSERT_NE(panel, nullptr) << c.onClick;
    const std::vector<std::string> errors = capture.Matching("Button.onClick on \"Button\": ");
    ASSERT_EQ(errors.size(), 1u) << c.onClick;
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    // Nothing half-bound: the button has no bindings and clicks to no effect.
    EXPECT_TRUE(panel->transform().Find("Button")->gameObject().GetComponent<Button>()->onClick.bindings.empty());
    // One bad entry discards the whole list. In the case with a valid Ping followed by an empty
    // method name, the click must not call even the valid one.
    Click(*panel);
    EXPECT_TRUE(CallsOf(*panel).empty()) << c.onClick;
  }
}

TEST_F(ClickBindingTest, TheReaderChecksBindingTargetsAgainstTheFile) {
  struct Case {
    std::string onClick;
    std::string error;  // "" when the file reads
  };
  // The place of onClick inside PanelJson: first child, second component. Changing the nesting
  // there changes this prefix.
  const std::string at = "inline.json: /object/children/0/components/1/onClick: ";
  // The reader judges the target alone. The first case passes although "Panel/Button" has no probe
  // to answer Ping, because methods are looked up when the tree is built. A null target and a null
  // list are accepted too.
  const std::vector<Case> cases = {
      {R"([{"target": "Panel", "method": "Ping"}, {"target": "Panel/Button", "method": "Ping"}])", ""},
      {R"([{"target": null, "method": "Ping"}])", ""},
      {R"(null)", ""},
      {R"([{"target": "Panel/Nope", "method": "Ping"}])", at + "no object at the path \"Panel/Nope\" in this file"},
      {R"([{"target": "Panel", "method": "Ping"}, {"target": "Elsewhere", "method": "Ping"}])",
       at + "no object at the path \"Elsewhere\" in this file"},
      {R"([{"method": "Ping"}])",
       at + "element 0: expected an object path, null or {\"target\": path, ...}, found an object"},
      {R"([{"target": 5, "method": "Ping"}])",
       at + "element 0: expected an object path, null or {\"target\": path, ...}, found an object"},
      {R"([{"target": "Panel", "method": "Ping"}, 3])",
       at + "element 1: expected an object path, null or {\"target\": path, ...}, found the number 3"},
      {R"(7)", at + "expected an object path or null, found the number 7"},
  };
  for (const Case& c : cases) {
    std::string error;
    const bool read = ReadTemplate(PanelJson(c.onClick), "inline.json", error).has_value();
    EXPECT_EQ(read, c.error.empty()) << c.onClick;
    // For a file that reads, the expected error is empty, so this also checks that success leaves
    // the error text untouched.
    EXPECT_EQ(error, c.error) << c.onClick;
  }
}

TEST_F(ClickBindingTest, AClickThatCannotBeCarriedOutIsLoggedAndSkipped) {
  GameObject& other = world.CreateObject("Other");
  // This probe lies outside the panel, which lets the test tell calls on it from calls on the
  // panel's own probe.
  other.AddComponent<UiProbe>();
  GameObject* panel = BuildPanel(R"([{"target": "Panel", "method": "Ping"}])");
  ASSERT_NE(panel, nullptr);
  Button& button = *panel->transform().Find("Button")->gameObject().GetComponent<Button>();
  // Adding bindings to the button directly skips the checks made at reading and building. The text
  // "many" for an int therefore comes to light at the click.
  button.onClick.bindings.push_back({ObjectRef(other), "", "AddScore", Json("many")});
  button.onClick.bindings.push_back({ObjectRef(other), "", "Ping", Json()});
  // An empty reference stands for a binding that had no target from the start. It is logged
  // differently from one whose target was destroyed later.
  button.onClick.bindings.push_back({ObjectRef(), "", "Ping", Json()});
  {
    test::LogCapture capture;
    // The click still counts as delivered although two of its four bindings fail.
    EXPECT_TRUE(Click(*panel));
    EXPECT_EQ(capture.Matching("click: UiProbe.AddScore on \"Other\": expected an integer").size(), 1u);
    EXPECT_EQ(capture.Matching("click: the binding to \"Ping\" has no target; nothing called").size(), 1u);
  }
  EXPECT_EQ(CallsOf(*panel), (Calls{"Ping"}));
  EXPECT_EQ(other.GetComponent<UiProbe>()->calls, (Calls{"Ping"}));  // the bad call did not stop the next one

  // The method's component goes away after the button was built.
  world.Destroy(*panel->GetComponent<UiProbe>());
  world.Destroy(other);
  // The world is stepped between the Destroy calls and the next click, so that click meets a panel
  // without its probe and a target that is gone.
  Step();
  // A new capture, so the counts below cover the second click and not the messages of the first.
  test::LogCapture capture;
  EXPECT_TRUE(Click(*panel));
  EXPECT_EQ(capture.Matching("click: no component of \"Panel\" has a bound method \"Ping\"; nothing called").size(),
            1u);
  // Two bindings pointed at the destroyed object, but the text names the method, so the one for
  // "Ping" is found exactly once.
  EXPECT_EQ(capture.Matching("click: the binding to \"Ping\" lost its target (destroyed); nothing called").size(), 1u);
}

TEST_F(ClickBindingTest, CopiesCallTheirOwnTargetsInsideAndTheOriginalOutside) {
  GameObject& game = world.CreateObject("Game");
  game.AddComponent<UiProbe>();
  GameObject* first = BuildPanel(R"([{"target": "Panel", "method": "Ping"}])");
  // Two panels with the same names in one world: the path "Panel" must lead each button to the
  // panel it was built with, not to the first object of that name.
  GameObject* second = BuildPanel(R"([{"target": "Panel", "method": "Ping"}])");
  ASSERT_TRUE(first && second);
  Button& firstButton = *first->transform().Find("Button")->gameObject().GetComponent<Button>();
  // This target is outside the panel, so a copy has no counterpart of its own for it and must go
  // on pointing at the same object.
  firstButton.onClick.bindings.push_back({ObjectRef(game), "", "AddScore", Json(7)});
  // The listener writes into the same list as the binding, so a listener that was copied by
  // mistake would show up as an extra entry.
  firstButton.onClick.AddListener([&] { game.GetComponent<UiProbe>()->calls.push_back("listener"); });

  EXPECT_TRUE(Click(*second));
  EXPECT_EQ(CallsOf(*second), (Calls{"Ping"}));
  EXPECT_TRUE(CallsOf(*first).empty());

  GameObject* copy = world.Instantiate(*first, Vector3{}, std::nullopt, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(Click(*copy));
  // The copied binding was redirected to the copy's own probe. The first panel's list stays empty,
  // since its button is not clicked in this test.
  EXPECT_EQ(CallsOf(*copy), (Calls{"Ping"}));
  EXPECT_TRUE(CallsOf(*first).empty());
  // Outside the copy: still the original; listeners added by code stay with the original.
  EXPECT_EQ(game.GetComponent<UiProbe>()->calls, (Calls{"AddScore 7"}));
}

TEST_F(ClickBindingTest, ADumpShowsBindingTargetsAsPaths) {
  GameObject* panel = BuildPanel(R"([{"target": "Panel", "component": "UiProbe", "method": "AddScore", "arg": 2}])");
  ASSERT_NE(panel, nullptr);
  const Json dump = DumpObject(panel->transform().Find("Button")->gameObject());
  // Index 1 is the Button component; index 0 is the Image.
  const Json& onClick = dump["components"][1]["onClick"];
  // The dump has the same form that the template was read from. Both sides are parsed values, so
  // spacing in the text makes no difference.
  EXPECT_EQ(onClick, Json::parse(R"([{"target": "Panel", "component": "UiProbe", "method": "AddScore", "arg": 2}])"));
}

}  // namespace
}  // namespace tp::uitest
