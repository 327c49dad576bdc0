// Reading controller files: what a good file turns into, and one message with
// file, JSON pointer and reason for each way a file can be wrong.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimatorController.h"

namespace tp {
namespace {

// Feeds JSON text held in memory to the controller reader and checks either the controller that
// comes back or the error text that comes in its place. This helper fixes the file name, and the
// two builders below wrap a fragment in a controller that is otherwise valid, so a row of the
// fault table shows little besides its fault. A null pointer means the text was refused, and the
// reason is then in the caller's error string. The tests share no state: the good file is checked
// field by field, the faults by whole messages, and text that does not parse by the parts of its
// message.
std::shared_ptr<const AnimatorController> Read(const std::string& text, std::string& error) {
  // The name given here comes back twice: as the controller's `file` field and as the start of the
  // error messages. Changing it means changing the expected strings in all three tests.
  return AnimatorController::Read(text, "ctrl.json", error);
}

// A controller around one state's clip.
std::string WithClip(const std::string& clip) {
  // The fragment is spliced in unchecked, so it must be a complete JSON value, braces included. It
  // lands in the only state, which is why pointers for these cases start with /states/0/clip.
  return R"({"version": 1, "states": [{"name": "A", "clip": )" + clip + "}]}";
}
// A controller with parameters, states A and B, and the given transitions.
std::string WithTransitions(const std::string& transitions) {
  // The argument is the whole array with its brackets, so the first transition is /transitions/0.
  // One parameter of either type is declared so that a condition can be given the mode that
  // belongs to the other type. The states have no clip, which is allowed.
  return R"({"version": 1, "parameters": [{"name": "Fly", "type": "trigger"}, {"name": "Left", "type": "bool"}],
             "states": [{"name": "A"}, {"name": "B"}], "transitions": )" +
         transitions + "}";
}

// Covers the defaults by leaving members out: no defaultState, no clip length, no curve path, no
// condition modes, and one state with no clip.
TEST(AnimatorControllerFile, AGoodFileReadsWithItsDefaultsFilledIn) {
  // The events of "Run" are out of time order on purpose, and two share the time 0.5, so that
  // sorting and the order among equals both show. Keys get no such freedom: the fault table
  // expects keys out of order to be refused.
  const std::string text = R"({
    "version": 1,
    "parameters": [{"name": "Fly", "type": "trigger"}, {"name": "Left", "type": "bool", "default": true}],
    "states": [
      {"name": "Run", "clip": {"curves": [{"property": "scale", "keys": [{"time": 0, "value": [1, 1]}, {"time": 0.75, "value": [2, 3]}]}],
                               "events": [{"time": 0.5, "method": "Late"}, {"time": 0.25, "method": "Early"}, {"time": 0.5, "method": "Late2"}]}},
      {"name": "Still", "tag": "Calm", "speed": 0.5},
      {"name": "Fly1", "tag": "Fly1", "clip": {"length": 2, "loop": true}}
    ],
    "transitions": [
      {"from": "Any", "to": "Fly1", "conditions": [{"param": "Fly"}], "duration": 0.1},
      {"from": "Fly1", "to": "Run", "conditions": [{"param": "Left"}], "hasExitTime": true, "exitTime": 0.5}
    ]})";
  std::string error;
  auto c = Read(text, error);
  // Must stop the test here, since everything below reads through the pointer. The reader's
  // message is printed to say why the text was refused.
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->file, "ctrl.json");
  // The default state is held as an index into `states`, here 0 for "Run", not as a name.
  EXPECT_EQ(c->defaultState, 0);  // the first state when none is named
  // The size checks that use ASSERT guard the indexing after them: a short vector ends the test
  // instead of being read past its end.
  ASSERT_EQ(c->parameters.size(), 2u);
  EXPECT_EQ(c->parameters[0].type, ParameterType::Trigger);
  // A trigger starts unset. The file cannot say otherwise, as a "default" on a trigger is refused.
  EXPECT_FALSE(c->parameters[0].defaultValue);
  EXPECT_EQ(c->parameters[1].type, ParameterType::Bool);
  EXPECT_TRUE(c->parameters[1].defaultValue);

  ASSERT_EQ(c->states.size(), 3u);
  // A reference into the controller, valid while `c` is held.
  const AnimationClip& run = c->states[0].clip;
  // No length is given, so it is derived: the last key is at 0.75 and the last event at 0.5, which
  // makes 0.75.
  EXPECT_FLOAT_EQ(run.length, 0.75f);  // the latest key or event
  EXPECT_FALSE(run.loop);
  ASSERT_EQ(run.curves.size(), 1u);
  // An omitted path reads as the empty string.
  EXPECT_EQ(run.curves[0].path, "");
  // A flat scale key leaves depth at 1.
  EXPECT_EQ(run.curves[0].keys[1].value, (CurveValue{2, 3, 1, 0}));
  // The file order 0.5 Late, 0.25 Early, 0.5 Late2 becomes Early, Late, Late2. A sort that is not
  // stable could swap the last two.
  ASSERT_EQ(run.events.size(), 3u);  // by time, file order among equals
  EXPECT_EQ(run.events[0].method, "Early");
  EXPECT_EQ(run.events[1].method, "Late");
  EXPECT_EQ(run.events[2].method, "Late2");

  EXPECT_EQ(c->states[1].tag, "Calm");
  EXPECT_FLOAT_EQ(c->states[1].speed, 0.5f);
  EXPECT_FLOAT_EQ(c->states[1].clip.length, 1.0f);  // a state without a clip still has time
  EXPECT_TRUE(c->states[2].clip.loop);

  ASSERT_EQ(c->transitions.size(), 2u);
  // "Any" is not a state of the file, so it is stored as a marker value instead of an index.
  EXPECT_EQ(c->transitions[0].from, AnimatorTransition::kAnyState);
  // "Fly1" is the third state in the file, hence index 2. Names are resolved while reading, so an
  // unknown one is a read error.
  EXPECT_EQ(c->transitions[0].to, 2);
  // The file gives no mode here, so it follows from the type of the named parameter.
  EXPECT_EQ(c->transitions[0].conditions[0].mode, ConditionMode::Trigger);  // a trigger's default mode
  EXPECT_FALSE(c->transitions[0].hasExitTime);
  EXPECT_FLOAT_EQ(c->transitions[0].duration, 0.1f);
  EXPECT_EQ(c->transitions[1].conditions[0].mode, ConditionMode::If);  // a bool's default mode
  EXPECT_TRUE(c->transitions[1].hasExitTime);
  EXPECT_FLOAT_EQ(c->transitions[1].exitTime, 0.5f);
}

// Rows are independent of each other. A new rule in the reader needs a row here, and a reworded
// message needs its row changed, because the full text is compared.
TEST(AnimatorControllerFile, EveryFaultGivesOneLineWithPointerAndReason) {
  struct Case {
    // Labels the row in a failure report and plays no part in the check.
    const char* what;
    std::string text;
    std::string message;
  };
  // Pointers name the place to mend. A missing member is pointed at where it would stand, as in
  // /version, and a duplicate at its second occurrence. A slash inside a member name is written
  // ~1, so "a/b" becomes a~1b. Two rows also fix the order of checks: {"version": 1, "state": []}
  // reports the unknown member before the absent states, and "hasExitTime": 1 reports the wrong
  // kind before the lack of a condition or exit time. The value 1e39 is valid JSON but above the
  // float maximum of about 3.4e38.
  const Case cases[] = {
      {"top is not an object", "[]", "ctrl.json: /: expected a JSON object at the top, found an array of 0"},
      {"no version", R"({"states": [{"name": "A"}]})", R"(ctrl.json: /version: missing "version")"},
      {"future version", R"({"version": 2, "states": [{"name": "A"}]})",
       "ctrl.json: /version: version 2 is not supported (this build reads version 1)"},
      {"unknown member", R"({"version": 1, "state": []})", R"(ctrl.json: /state: unknown member "state")"},
      {"member name needing escapes", R"({"version": 1, "states": [{"name": "A", "a/b": 1}]})",
       R"(ctrl.json: /states/0/a~1b: unknown member "a/b")"},
      {"no states", R"({"version": 1})", R"(ctrl.json: /states: a controller needs a "states" array)"},
      {"empty states", R"({"version": 1, "states": []})", "ctrl.json: /states: a controller needs at least one state"},
      {"state without a name", R"({"version": 1, "states": [{"tag": "x"}]})",
       R"(ctrl.json: /states/0/name: a state needs a "name")"},
      {"two states of one name", R"({"version": 1, "states": [{"name": "A"}, {"name": "A"}]})",
       R"(ctrl.json: /states/1/name: a second state named "A")"},
      {"a state named Any", R"({"version": 1, "states": [{"name": "Any"}]})",
       R"(ctrl.json: /states/0/name: "Any" stands for every state and cannot name one)"},
      {"negative state speed", R"({"version": 1, "states": [{"name": "A", "speed": -1}]})",
       "ctrl.json: /states/0/speed: a speed cannot be negative, found -1"},
      {"unknown parameter type",
       R"({"version": 1, "parameters": [{"name": "P", "type": "float"}], "states": [{"name": "A"}]})",
       R"(ctrl.json: /parameters/0/type: unknown parameter type "float" (expected "bool" or "trigger"))"},
      {"trigger with a default",
       R"({"version": 1, "parameters": [{"name": "P", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
       "ctrl.json: /parameters/0/default: a trigger has no default"},
      {"two parameters of one name",
       R"({"version": 1, "parameters": [{"name": "P", "type": "bool"}, {"name": "P", "type": "trigger"}], "states": [{"name": "A"}]})",
       R"(ctrl.json: /parameters/1/name: a second parameter named "P")"},
      {"unknown default state", R"({"version": 1, "defaultState": "B", "states": [{"name": "A"}]})",
       R"(ctrl.json: /defaultState: no state is named "B")"},
      {"clip length 0", WithClip(R"({"length": 0})"),
       "ctrl.json: /states/0/clip/length: a clip length must be above 0, found 0"},
      {"length too large for a float", WithClip(R"({"length": 1e39})"),
       "ctrl.json: /states/0/clip/length: the number 1e+39 is out of range"},
      {"key value too large for a float",
       WithClip(R"({"curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 1e39]}]}]})"),
       "ctrl.json: /states/0/clip/curves/0/keys/0/value: element 1: the number 1e+39 is out of range (at most 1e+06 "
       "either way)"},
      {"unknown property", WithClip(R"({"curves": [{"property": "alpha", "keys": [{"time": 0, "value": 1}]}]})"),
       R"(ctrl.json: /states/0/clip/curves/0/property: unknown property "alpha" (expected position, rotation, scale, color, sprite or active))"},
      {"curve without keys", WithClip(R"({"curves": [{"property": "position", "keys": []}]})"),
       "ctrl.json: /states/0/clip/curves/0/keys: a curve needs at least one key"},
      {"position of the wrong shape",
       WithClip(R"({"curves": [{"property": "position", "keys": [{"time": 0, "value": 3}]}]})"),
       "ctrl.json: /states/0/clip/curves/0/keys/0/value: expected an array of 2 or 3 numbers, found the number 3"},
      {"rotation as text", WithClip(R"({"curves": [{"property": "rotation", "keys": [{"time": 0, "value": "90"}]}]})"),
       R"(ctrl.json: /states/0/clip/curves/0/keys/0/value: expected degrees as a number, found the string "90")"},
      {"colour of the wrong shape",
       WithClip(R"({"curves": [{"property": "color", "keys": [{"time": 0, "value": "red"}]}]})"),
       R"(ctrl.json: /states/0/clip/curves/0/keys/0/value: expected a colour "#rrggbb" or "#rrggbbaa", found the string "red")"},
      {"active as a number", WithClip(R"({"curves": [{"property": "active", "keys": [{"time": 0, "value": 1}]}]})"),
       "ctrl.json: /states/0/clip/curves/0/keys/0/value: expected true or false, found the number 1"},
      {"sprite outside the sprite folder",
       WithClip(R"({"curves": [{"property": "sprite", "keys": [{"time": 0, "value": "../x"}]}]})"),
       R"(ctrl.json: /states/0/clip/curves/0/keys/0/value: the sprite name "../x" leaves the sprite folder)"},
      {"keys out of order",
       WithClip(
           R"({"curves": [{"property": "rotation", "keys": [{"time": 0.5, "value": 0}, {"time": 0.25, "value": 1}]}]})"),
       "ctrl.json: /states/0/clip/curves/0/keys/1/time: keys must be in time order: 0.25 comes after 0.5"},
      {"key past the length",
       WithClip(
           R"({"length": 0.5, "curves": [{"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 0.75, "value": 1}]}]})"),
       "ctrl.json: /states/0/clip/curves/0/keys/1/time: the time 0.75 is past the clip's length 0.5"},
      {"negative key time", WithClip(R"({"curves": [{"property": "rotation", "keys": [{"time": -1, "value": 0}]}]})"),
       "ctrl.json: /states/0/clip/curves/0/keys/0/time: a time cannot be negative, found -1"},
      {"two curves for one property",
       WithClip(R"({"curves": [{"path": "Body", "property": "rotation", "keys": [{"time": 0, "value": 0}]},
                               {"path": "Body", "property": "rotation", "keys": [{"time": 0, "value": 1}]}]})"),
       R"(ctrl.json: /states/0/clip/curves/1: a second "rotation" curve for the path "Body")"},
      {"event without a method", WithClip(R"({"events": [{"time": 0}]})"),
       R"(ctrl.json: /states/0/clip/events/0/method: an event needs a "method")"},
      {"event argument of no kind", WithClip(R"({"events": [{"time": 0, "method": "M", "arg": {"x": 1}}]})"),
       "ctrl.json: /states/0/clip/events/0/arg: expected a number, string or bool, found an object"},
      {"event past the length", WithClip(R"({"length": 1, "events": [{"time": 1.5, "method": "M"}]})"),
       "ctrl.json: /states/0/clip/events/0/time: the time 1.5 is past the clip's length 1"},
      {"transition to an unknown state", WithTransitions(R"([{"from": "A", "to": "C", "hasExitTime": true}])"),
       R"(ctrl.json: /transitions/0/to: no state is named "C")"},
      {"transition from an unknown state", WithTransitions(R"([{"from": "C", "to": "A", "hasExitTime": true}])"),
       R"(ctrl.json: /transitions/0/from: no state is named "C")"},
      {"transition into Any", WithTransitions(R"([{"from": "A", "to": "Any", "hasExitTime": true}])"),
       R"(ctrl.json: /transitions/0/to: a transition cannot lead to "Any")"},
      {"transition that would fire every frame", WithTransitions(R"([{"from": "A", "to": "B"}])"),
       "ctrl.json: /transitions/0: a transition needs a condition or an exit time"},
      {"condition on an unknown parameter",
       WithTransitions(R"([{"from": "A", "to": "B", "conditions": [{"param": "Jump"}]}])"),
       R"(ctrl.json: /transitions/0/conditions/0/param: no parameter is named "Jump")"},
      {"bool mode on a trigger",
       WithTransitions(R"([{"from": "A", "to": "B", "conditions": [{"param": "Fly", "mode": "if"}]}])"),
       R"(ctrl.json: /transitions/0/conditions/0/mode: "Fly" is a trigger: use "trigger")"},
      {"trigger mode on a bool",
       WithTransitions(R"([{"from": "A", "to": "B", "conditions": [{"param": "Left", "mode": "trigger"}]}])"),
       R"(ctrl.json: /transitions/0/conditions/0/mode: "Left" is a bool: use "if" or "ifNot")"},
      {"unknown mode",
       WithTransitions(R"([{"from": "A", "to": "B", "conditions": [{"param": "Left", "mode": "greater"}]}])"),
       R"(ctrl.json: /transitions/0/conditions/0/mode: unknown mode "greater" (expected "if", "ifNot" or "trigger"))"},
      {"negative duration",
       WithTransitions(R"([{"from": "A", "to": "B", "conditions": [{"param": "Left"}], "duration": -0.5}])"),
       "ctrl.json: /transitions/0/duration: a duration cannot be negative, found -0.5"},
      {"unknown fade",
       WithTransitions(R"([{"from": "A", "to": "B", "conditions": [{"param": "Left"}], "fade": "smooth"}])"),
       R"(ctrl.json: /transitions/0/fade: "smooth" is not a fade: "crossfade" (the default) or "eased")"},
      {"exit time flag of the wrong kind", WithTransitions(R"([{"from": "A", "to": "B", "hasExitTime": 1}])"),
       "ctrl.json: /transitions/0/hasExitTime: expected true or false, found the number 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop so that a row whose read leaves no message cannot match on text
    // from the row before.
    std::string error;
    // EXPECT, not ASSERT, so one failing row does not hide the rows after it.
    EXPECT_FALSE(Read(c.text, error));
    EXPECT_EQ(error, c.message);
  }
}

// Text that does not parse has no tree to point into, so the message gives a line and column where
// the other faults give a JSON pointer.
TEST(AnimatorControllerFile, TextThatIsNotJsonIsPlacedByLineAndColumn) {
  std::string error;
  EXPECT_FALSE(Read("{\"version\": 1,\n \"states\": [}", error));
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" check. The column after "2:" is left open.
  EXPECT_EQ(error.rfind("ctrl.json:2:", 0), 0u) << error;
  // Only the fixed phrase is required. The words after it are not compared, so the parser's own
  // description may change.
  EXPECT_NE(error.find(": not JSON: "), std::string::npos) << error;
  // The message must stay on one line even though the text it describes has two.
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace tp
