// A script never crashes the runner, whatever it holds: values a field
// cannot take, numbers the game cannot hold, text that is not UTF-8, odd
// comments and commands that throw all end as a script error (or an
// expectation) with one clear line, so that the orderly exit (which saves)
// still comes.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "headless/ScenarioRunner.h"
#include "platform/Component.h"

namespace tp {
namespace {

// A component with a field of each kind a script writes.
class RunnerProbe : public Component {
 public:
  // Fields() prints these defaults, and the edge-value test compares its whole text,
  // "5|1.5|start|1|1,2|1|1" before a script runs. A changed default here means changing those
  // expected strings too.
  int32_t count = 5;
  float ratio = 1.5f;
  std::string name = "start";
  std::vector<std::string> names;
  std::vector<float> ratios{1.0f};
  Vector2 at{1, 2};
  ObjectRef target;
  Ref<RunnerProbe> buddy;
  // Off by default so that frames run normally. A script turns it on through the bound field, and
  // the next stepped frame then throws from inside Update rather than from a command's own call.
  bool throwInUpdate = false;

  void Update() override {
    if (throwInUpdate) throw std::runtime_error("the probe's update blew up");
  }
  // Writes the same field that "set field" reaches, so a refused call can be checked by ratio
  // still being 1.5.
  void SetRatio(float v) { ratio = v; }
  void Boom() { throw std::runtime_error("the probe blew up"); }

  // The strings are the names scripts use, as in RunnerProbe.ratio or RunnerProbe.Boom. They
  // appear in the expected messages as well, so renaming one here breaks both the script lines and
  // the texts they are compared with.
  static void Reflect(TypeBuilder<RunnerProbe>& t) {
    t.Field("count", &RunnerProbe::count);
    t.Field("ratio", &RunnerProbe::ratio);
    t.Field("name", &RunnerProbe::name);
    t.Field("names", &RunnerProbe::names);
    t.Field("ratios", &RunnerProbe::ratios);
    t.Field("at", &RunnerProbe::at);
    t.Field("target", &RunnerProbe::target);
    t.Field("buddy", &RunnerProbe::buddy);
    t.Field("throwInUpdate", &RunnerProbe::throwInUpdate);
    t.Method("SetRatio", &RunnerProbe::SetRatio);
    t.Method("Boom", &RunnerProbe::Boom);
  }
};

// A world with one probe on the object "Probe", a fresh store, and the
// runner's two streams.
struct ScriptRun {
  // Declaration order matters: members are built top to bottom, and runner takes the world, the
  // store and both streams, so it must stay below them. It is also destroyed before them.
  World world;
  RunnerProbe* probe = nullptr;
  MemorySettingsStore store;
  std::ostringstream out, err;
  ScenarioRunner runner{world, store, out, err};
  // Both references point at the probe and its own object, so they start out set and Fields() ends
  // in "1|1". Without that, a script that wrongly cleared one, or a "null" that did nothing, would
  // go unnoticed.
  ScriptRun() {
    world.MakeCurrent();
    probe = &world.CreateObject("Probe").AddComponent<RunnerProbe>();
    probe->target = ObjectRef(probe->gameObject());
    probe->buddy = Ref<RunnerProbe>(probe);
  }
  // Gives the runner's exit status: 0 when the script ran through, 1 when an expectation failed, 2
  // for a script error.
  int Script(const std::string& text) { return runner.RunText(text); }
  // The probe's fields as the game holds them.
  std::string Fields() {
    // The order is count, ratio, name, number of ratios, position, then 1 or 0 for target and
    // buddy being set. The list of ratios shows by size only, and names and throwInUpdate are left
    // out, so a change to those needs its own check. The stream's default six digits print the
    // float 3.4e38 as "3.4e+38".
    std::ostringstream s;
    s << probe->count << "|" << probe->ratio << "|" << probe->name << "|" << probe->ratios.size() << "|" << probe->at.x
      << "," << probe->at.y << "|" << (probe->target.get() != nullptr) << "|" << (probe->buddy.get() != nullptr);
    return s.str();
  }
};

// Counts line breaks, so one message that ends in a newline gives 1. The tests use it to show that
// a raw line break or a second message has not slipped into the error.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Despite its name, line may hold several script lines. Tests that search the error for message
// need only a part of it, and then the failure may be on a later line than the first.
struct ErrorCase {
  const char* line;
  const char* message;  // the whole message after "line 1: "
};

TEST(ScenarioSafety, AFieldGivenWhatItCannotHoldIsAScriptErrorAndKeepsItsValue) {
  // There are two limits for floats. 1e39 fits a double but not a float, so the message shows the
  // parsed number as 1e+39; 1e500 does not even fit a double, so the message quotes the text
  // instead. That second check comes before the field's type matters, which is why the int field
  // count also gets the float wording for 1e500.
  const ErrorCase cases[] = {
      // Floats past their range, NaN and the infinities.
      {"set field RunnerProbe.ratio 1e500",
       "RunnerProbe.ratio (float): \"1e500\" holds a number past the range of a float (about -3.4e38 to 3.4e38)"},
      {"set field RunnerProbe.ratio 1e39",
       "RunnerProbe.ratio (float): the number 1e+39 is past the range of a float (about -3.4e38 to 3.4e38)"},
      {"set field RunnerProbe.ratio -3.5e38",
       "RunnerProbe.ratio (float): the number -3.5e+38 is past the range of a float (about -3.4e38 to 3.4e38)"},
      {"set field RunnerProbe.ratio nan", "RunnerProbe.ratio (float): the number nan is not a number (NaN)"},
      {"set field RunnerProbe.ratio -inf",
       "RunnerProbe.ratio (float): the number -inf is past the range of a float (about -3.4e38 to 3.4e38)"},
      {"set field RunnerProbe.ratio Infinity",
       "RunnerProbe.ratio (float): the number Infinity is past the range of a float (about -3.4e38 to 3.4e38)"},
      {"set field RunnerProbe.at [0, 1e500]",
       "RunnerProbe.at (vector2): \"[0, 1e500]\" holds a number past the range of a float (about -3.4e38 to 3.4e38)"},
      {"set field RunnerProbe.ratios [1, 2, 4e38]",
       "RunnerProbe.ratios (list<float>): the number 4e+38 is past the range of a float (about -3.4e38 to 3.4e38)"},
      // Ints past the int32 range, however they are written.
      {"set field RunnerProbe.count 2147483648",
       "RunnerProbe.count (int): the number 2147483648 is outside the range of an int (-2147483648 to 2147483647)"},
      {"set field RunnerProbe.count -2147483649",
       "RunnerProbe.count (int): the number -2147483649 is outside the range of an int (-2147483648 to 2147483647)"},
      {"set field RunnerProbe.count 1e20",
       "RunnerProbe.count (int): the number 1e+20 is outside the range of an int (-2147483648 to 2147483647)"},
      {"set field RunnerProbe.count 18446744073709551615",
       "RunnerProbe.count (int): the number 18446744073709551615 is outside the range of an int (-2147483648 to "
       "2147483647)"},
      {"set field RunnerProbe.count 1e500",
       "RunnerProbe.count (int): \"1e500\" holds a number past the range of a float (about -3.4e38 to 3.4e38)"},
      // References: a script names no object, it can only clear one.
      {"set field RunnerProbe.target \"Probe\"",
       "RunnerProbe.target refers to an object: a script can only clear it (null), not set it to \"Probe\""},
      {"set field RunnerProbe.target {\"$ref\":[\"a\",\"b\",\"c\"]}",
       "RunnerProbe.target refers to an object: a script can only clear it (null), not set it to "
       "\"{\"$ref\":[\"a\",\"b\",\"c\"]}\""},
      {"set field RunnerProbe.buddy Probe",
       "RunnerProbe.buddy refers to an object: a script can only clear it (null), not set it to \"Probe\""},
      // What the field's own reader refuses still reads as before; text
      // that reads as NaN is only a number to a field of numbers.
      {"set field RunnerProbe.throwInUpdate nan",
       "RunnerProbe.throwInUpdate: expected true or false, found the string \"nan\""},
      {"set field RunnerProbe.count \"many\"", "RunnerProbe.count: expected an integer, found the string \"many\""},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRun run;
    // Taken from the same run just before the script, so the later comparison shows that a refused
    // write left none of the printed fields half changed.
    const std::string before = run.Fields();
    EXPECT_EQ(run.Script(std::string(c.line) + "\nset int After 1\n"), 2);
    EXPECT_EQ(run.err.str(), std::string("line 1: ") + c.message + "\n");
    EXPECT_EQ(run.Fields(), before);
    EXPECT_FALSE(run.store.HasKey("After"));  // the script ended at the error
  }
}

TEST(ScenarioSafety, AFieldTakesEveryValueAtTheEdgeOfWhatItHolds) {
  struct Case {
    const char* line;
    std::string fields;  // ScriptRun::Fields() afterwards
  };
  // Each expected text is the default one with a single part changed. For example, count
  // 2147483647 turns "5|1.5|..." into "2147483647|1.5|..." and clearing target turns the ending
  // "1|1" into "0|1", so a write that touched a second printed field would fail too.
  const Case cases[] = {
      {"set field RunnerProbe.count 2147483647", "2147483647|1.5|start|1|1,2|1|1"},
      {"set field RunnerProbe.count -2147483648", "-2147483648|1.5|start|1|1,2|1|1"},
      {"set field RunnerProbe.ratio 3.4e38", "5|3.4e+38|start|1|1,2|1|1"},
      {"set field RunnerProbe.ratio -3.4e38", "5|-3.4e+38|start|1|1,2|1|1"},
      // Text that reads as a number the game cannot hold is fine text.
      {"set field RunnerProbe.name nan", "5|1.5|nan|1|1,2|1|1"},
      {"set field RunnerProbe.name 1e500", "5|1.5|1e500|1|1,2|1|1"},
      {"set field RunnerProbe.name 2147483648", "5|1.5|2147483648|1|1,2|1|1"},
      {"set field RunnerProbe.target null", "5|1.5|start|1|1,2|0|1"},
      {"set field RunnerProbe.buddy null", "5|1.5|start|1|1,2|1|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRun run;
    // These lines have no newline at the end, so this also covers a last line that is not
    // terminated.
    EXPECT_EQ(run.Script(c.line), 0) << run.err.str();
    EXPECT_EQ(run.Fields(), c.fields);
  }
}

TEST(ScenarioSafety, StoreWritesAndCallsOfNumbersTheGameCannotHoldAreScriptErrors) {
  // Store writes and calls echo the number as the script typed it, 1e39, where a field write shows
  // 1e+39. The wait of 1e300 is a finite double; it is refused by the command's own limit of
  // 1000000 seconds, with the usage text.
  const ErrorCase cases[] = {
      {"set float Volum 1e39", "set float: the number 1e39 is past the range of a float (about -3.4e38 to 3.4e38)"},
      {"set float Volum nan", "set float: the number nan is not a number (NaN)"},
      {"set float Volum 1e500", "set float: the number 1e500 is past the range of a float (about -3.4e38 to 3.4e38)"},
      {"set int Volum 2147483648", "set int: 2147483648 is outside the range of an int (-2147483648 to 2147483647)"},
      {"set pos Volum 0 -1e39 0", "set pos: the number -1e39 is past the range of a float (about -3.4e38 to 3.4e38)"},
      {"call RunnerProbe.SetRatio 1e39",
       "RunnerProbe.SetRatio takes a float: the number 1e39 is past the range of a float (about -3.4e38 to 3.4e38)"},
      {"call RunnerProbe.SetRatio -inf",
       "RunnerProbe.SetRatio takes a float: the number -inf is past the range of a float (about -3.4e38 to 3.4e38)"},
      {"wait 1e300", "usage: wait SECONDS (0 to 1000000)"},
      {"wait nan", "usage: wait SECONDS (0 to 1000000)"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRun run;
    EXPECT_EQ(run.Script(c.line), 2);
    EXPECT_EQ(run.err.str(), std::string("line 1: ") + c.message + "\n");
    // Both checks run for each case: a refused store write must not leave a key behind, and a
    // refused call must not have reached SetRatio.
    EXPECT_FALSE(run.store.HasKey("Volum"));
    EXPECT_EQ(run.probe->ratio, 1.5f);
  }
}

TEST(ScenarioSafety, DumpsOfTextThatIsNotUtf8PrintJsonWithTheBadBytesReplaced) {
  // U+FFFD, the replacement character, in UTF-8.
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string script;
    std::string printed;  // a part of the output
  };
  // The first literal is split because a hex escape takes in as many hex digits as follow, so
  // "\xFFB" would be read as one escape. FF can never start a UTF-8 character and C3 lacks its
  // second byte, so each becomes one replacement. E2 82 is the start of a three-byte character cut
  // short, and the pair becomes a single replacement, not two.
  const Case cases[] = {
      {"set string Name \"A\xFF"
       "B\xC3\"\ndump store",
       "\"value\": \"A" + r + "B" + r + "\""},
      {"set int \"K\xFE\" 3\ndump store", "\"K" + r + "\": {"},
      {"set field RunnerProbe.name \"\xE2\x82\"\ndump field RunnerProbe.name", "\"" + r + "\""},
      {"set field RunnerProbe.name \"x\xFFy\"\ndump object Probe", "\"name\": \"x" + r + "y\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptRun run;
    ASSERT_EQ(run.Script(c.script), 0) << run.err.str();
    const std::string out = run.out.str();
    EXPECT_NE(out.find(c.printed), std::string::npos) << out;
    // Finding the expected part is not enough, as the rest of the dump could still be malformed.
    // Parsing the whole output covers that.
    EXPECT_TRUE(Json::accept(out)) << out;  // JSON, and UTF-8 throughout
  }
}

TEST(ScenarioSafety, FailedExpectationsShowTextThatIsNotUtf8Escaped) {
  const ErrorCase cases[] = {
      {"expect string Name == \"a\xFF\"", "expected string Name == a\\xff, found \"\""},
      {"set string Name \"b\xFF\x01\"\nexpect string Name == b", "expected string Name == b, found \"b\\xff\\x01\""},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRun run;
    EXPECT_EQ(run.Script(c.line), 1);
    const std::string err = run.err.str();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(Lines(err), 1u) << err;
  }
  // A text field shows escaped, a list of texts as JSON with its bad bytes
  // replaced.
  ScriptRun run;
  // Set directly on the probe, so what is tested is only how a failed expectation prints the
  // value, not how a script's text gets into the field.
  run.probe->name = "q\xFF";
  run.probe->names = {"q\xFF"};
  EXPECT_EQ(run.Script("expect field RunnerProbe.name == q"), 1);
  EXPECT_EQ(run.err.str(), "line 1: expected field RunnerProbe.name == q, found \"q\\xff\"\n");
  ScriptRun list;
  list.probe->names = {"q\xFF"};
  EXPECT_EQ(list.Script("expect field RunnerProbe.names == []"), 1);
  // Here the output holds the three real bytes of U+FFFD, while the plain text field above shows a
  // backslash and "xff" as ordinary characters.
  EXPECT_EQ(list.err.str(), "line 1: expected field RunnerProbe.names == [], found [\"q\xEF\xBF\xBD\"]\n");
}

TEST(ScenarioSafety, CommentsAreSkippedWhateverTheyHold) {
  // An odd quote after # must not open a quoted text, or it would run on into the next line. The
  // last two entries are blank lines; a lone "\r" is what an empty line leaves when the script has
  // Windows line endings.
  const char* comments[] = {
      "# an odd \" quote",
      "#\"",
      "   # \"an indented one",
      "\t\t#\"\"\"",
      "# bytes \xFF\x01 and \\ and \"",
      "#",
      "   ",
      "\r",
  };
  for (const char* comment : comments) {
    SCOPED_TRACE(comment);
    ScriptRun run;
    EXPECT_EQ(run.Script(std::string(comment) + "\nset int After 1\n"), 0) << run.err.str();
    // The key being set shows that the line after the comment was run, not swallowed along with
    // it.
    EXPECT_EQ(run.store.GetInt("After"), 1);
  }
  // A quoted word that starts with # is no comment, and an open quote
  // outside a comment is still an error.
  ScriptRun quoted;
  EXPECT_EQ(quoted.Script("\"#set\" int After 1\n"), 2);
  EXPECT_EQ(quoted.err.str(), "line 1: unknown command \"#set\"\n");
  ScriptRun open;
  EXPECT_EQ(open.Script("set string Name \"open\n"), 2);
  EXPECT_EQ(open.err.str(), "scenario: line 1: a quoted text is not closed\n");
}

TEST(ScenarioSafety, MessagesQuoteScriptInputEscapedAndCut) {
  const std::string longName(300, 'x');
  // Control bytes come out as text, so a terminal shows them instead of acting on them. Carriage
  // return and tab use their short forms, \r and \t; other bytes use \x and two lower-case digits,
  // so 7F prints as \x7f. The first literal is split because the "a" of "ames" would otherwise be
  // read as part of the hex escape.
  const ErrorCase cases[] = {
      {"fr\x01"
       "ames 1",
       "unknown command \"fr\\x01ames\""},
      {"\xFF\xFE", "unknown command \"\\xff\\xfe\""},
      {"dump field \"No\x1B[31mSuch.x\"", "no component class is named \"No\\x1b[31mSuch\""},
      {"dump field \"RunnerProbe.a\rb\"", "RunnerProbe has no field \"a\\rb\""},
      {"dump field \"nodot\t\"", "\"nodot\\t\" is not CLASS.FIELD"},
      {"call RunnerProbe.SetRatio \"1\x02\"", "RunnerProbe.SetRatio takes a float, not \"1\\x02\""},
      {"call \"RunnerProbe.Bo\x7Fom\"", "RunnerProbe has no bound method \"Bo\\x7fom\""},
      {"expect \"in\xC3t\" A == 1", "unknown expectation \"in\\xc3t\""},
      {"scene \"\x1B]0;title\x07\"", "scene \"\\x1b]0;title\\x07\" cannot be loaded (see the log)"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRun run;
    EXPECT_EQ(run.Script(c.line), 2);
    EXPECT_EQ(run.err.str(), std::string("line 1: ") + c.message + "\n");
  }
  // Long input is cut, saying how long it was.
  ScriptRun run;
  // The 300 letters form one word, which is taken as a command name. The first 200 are kept and
  // the note on the full length stands inside the closing quote.
  EXPECT_EQ(run.Script(longName), 2);
  EXPECT_EQ(run.err.str(), "line 1: unknown command \"" + std::string(200, 'x') + "... (300 bytes in all)\"\n");
}

TEST(ScenarioSafety, ACommandThatThrowsEndsTheScriptAsAScriptError) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Covers a throw from a bound method, from a component's Update while frames are stepped, and
  // from commands added by the test. The message names the command that was running, so the Update
  // case blames "frames" and not the earlier line that set the flag.
  const Case cases[] = {
      {"call RunnerProbe.Boom", "\"call\" failed: the probe blew up"},
      {"set field RunnerProbe.throwInUpdate true\nframes 3", "\"frames\" failed: the probe's update blew up"},
      {"explode", "\"explode\" failed: an added command blew up"},
      {"throwint", "\"throwint\" failed on an exception of an unknown kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRun run;
    run.runner.AddCommand("explode", [](const std::vector<std::string>&) -> std::string {
      throw std::runtime_error("an added command blew up");
    });
    // An int is not a std::exception and has no what() to quote, so a handler for std::exception
    // alone would let it through.
    run.runner.AddCommand("throwint", [](const std::vector<std::string>&) -> std::string { throw 7; });
    const std::string script = std::string("set int Before 1\n") + c.line + "\nset int After 1\n";
    EXPECT_EQ(run.runner.RunText(script), 2);
    const std::string err = run.err.str();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(Lines(err), 1u) << err;
    EXPECT_EQ(run.store.GetInt("Before"), 1);  // what came before is kept
    EXPECT_FALSE(run.store.HasKey("After"));
  }
}

}  // namespace
}  // namespace tp
