/*
 * Runs short scenario scripts that use the `play N` command and checks the exit status and the
 * error text. Each script gets a new runner, but the world and the store are the fixture's, so a
 * scene loaded by one script is still loaded when the next one starts.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "flow/FlowFixture.h"
#include "headless/PlayCommand.h"
#include "headless/ScenarioRunner.h"

namespace tp {
namespace {

class PlayCommandTest : public flowtest::FlowFixture {
 protected:
  // Returns the runner's status: 0 when the script passes, 2 for the script errors below. Both
  // streams are emptied first, so err_ holds this script's messages alone.
  int Run(const std::string& script) {
    out_.str("");
    err_.str("");
    ScenarioRunner runner(world, store, out_, err_);
    // Must come before RunText, or the runner would not know `play`.
    AddPlayCommand(runner, world);
    return runner.RunText(script);
  }
  std::ostringstream out_, err_;
};

// ValueMaxLevel 4 unlocks level 4 on the map; the level in play is stored one below its number, so
// `play 4` leaves 3.
TEST_F(PlayCommandTest, PressesTheLevelsButtonOnTheMap) {
  const int status =
      Run("set int ValueMaxLevel 4\n"
          "set int HelpPanel 1\n"
          "scene Map\n"
          "play 4\n"
          "expect int ValuePlayLevel == 3\n"
          "expect text Canvas1/LevelText == \"4/250\"\n"
          "expect field LevelManager._levelIndex == 4\n"
          "expect active Canvas1 true\n"
          "wait 0.2\n"
          "expect active Canvas2 false\n"
          "expect count Level == 1\n"
          "play 1\n"
          "wait 0.2\n"
          "expect count Player == 1\n"
          "expect field FollowCamera.isFollow == true\n");
  EXPECT_EQ(status, 0) << err_.str();
}

TEST_F(PlayCommandTest, BadLevelsAreScriptErrors) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"play 1\n", "line 1: play: no scene is loaded"},  // first: the world has no scene yet
      {"scene Play\nplay\n", "line 2: usage: play N"},
      {"scene Play\nplay 1 2\n", "line 2: usage: play N"},
      {"scene Play\nplay 0\n", "line 2: play: there is no level 0: levels go from 1 to 145"},
      {"scene Play\nplay 146\n", "line 2: play: there is no level 146"},
      {"scene Play\nplay one\n", "line 2: play: the level must be a whole number from 1 to 145, found \"one\""},
      {"scene Play\nplay \"1\x1b[2J\"\n",
       "line 2: play: the level must be a whole number from 1 to 145, found \"1\\x1b[2J\""},
      {"scene Play\nplay 2\n", "line 2: play: level 2 has no level file Levels/Level1/Level2"},
      {"scene Bare\nplay 1\n", "line 2: play: the scene has no level map"},
      {"scene Map\nplay 3\n",
       "line 2: play: level 3 is still locked on the map: the highest level reached is 1 (stored \"ValueMaxLevel\")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), 2) << c.script;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.script << "\n" << err_.str();
    // `play 3` would store 2; the default of -1 keeps a missing key distinct from index 0.
    EXPECT_NE(PlayerPrefs::GetInt("ValuePlayLevel", -1), 2) << "a refused start stores no level in play: " << c.script;
    // The locked-level case expects a highest level of 1, so no earlier writes may remain.
    store.DeleteAll();
  }
}

}  // namespace
}  // namespace tp
