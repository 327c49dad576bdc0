// `--level N` through the real binary, on the small flow fixture assets.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/RunGame.h"
#include "support/TempDir.h"

namespace tp {
namespace {

// The leading space lets this be appended straight after another argument. The macro has to be a
// string literal, since it is joined to "/flow" by the compiler.
const std::string kFixtureAssets = std::string(" --assets ") + TP_TEST_FIXTURES "/flow";

TEST(LevelOption, BadLevelNumbersExitTwoWithTheReason) {
  test::TempDir data("tp-level-option");
  // 0 and 146 are the neighbours of the valid range 1 to 145. -3 does read as a whole number, so
  // it gets the "no level" answer, while abc gets the one about the expected form.
  struct Case {
    const char* level;
    const char* reason;
  } cases[] = {
      {"0", "--level: there is no level 0: levels go from 1 to 145"},
      {"146", "--level: there is no level 146"},
      {"abc", "--level: the level must be a whole number from 1 to 145, found \"abc\""},
      {"-3", "there is no level -3"},
  };
  for (const Case& c : cases) {
    test::GameRun r = test::RunGameWithoutDisplay("--headless --frames 1 --data-dir " + data.Path().string() +
                                                  kFixtureAssets + " --level " + c.level);
    EXPECT_EQ(r.status, 2) << c.level << "\n" << r.output;
    EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.level << "\n" << r.output;
    EXPECT_EQ(r.output.find("ran "), std::string::npos) << "nothing runs: " << r.output;
  }
}

// A level file that does not read would place nothing: the game would run on
// an empty map and exit 0. The start is refused instead, for --level and for
// the bot's first level alike.
TEST(LevelOption, ALevelFileThatDoesNotReadIsRefusedBeforeAnythingRuns) {
  test::TempDir dir("tp-level-option");
  std::filesystem::create_directories(dir.Path() / "mod/Resources/Levels/Level1");
  // Only level 2 is overridden. Its file sits in the Level1 folder, and the message names it by
  // its path below Resources without the extension, as "Levels/Level1/Level2".
  std::FILE* f = std::fopen((dir.Path() / "mod/Resources/Levels/Level1/Level2.json").string().c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The text ends inside the objects array, so the file is there and opens but cannot be parsed.
  std::fputs("{\"version\": 1, \"objects\": [", f);
  std::fclose(f);
  const std::string start =
      "--headless --data-dir " + (dir.Path() / "data").string() + " --assets " + (dir.Path() / "mod").string();
  // The range 2-3 begins with the broken level, so the bot has to find the fault at its start and
  // not when it gets to a later level.
  for (const std::string& args : {start + " --frames 5 --level 2", start + " --autoplay --levels 2-3"}) {
    test::GameRun r = test::RunGameWithoutDisplay(args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("level 2: Levels/Level1/Level2 does not read: "), std::string::npos) << args << "\n"
                                                                                                 << r.output;
    EXPECT_EQ(r.output.find("ran "), std::string::npos) << "nothing runs: " << r.output;
  }
  // The level next to it reads and starts.
  EXPECT_EQ(test::RunGameWithoutDisplay(start + " --frames 5 --level 1").status, 0);
}

TEST(LevelOption, CannotBeCombinedWithAScenario) {
  test::TempDir dir("tp-level-option");
  const std::string script = (dir.Path() / "s.scn").string();
  std::FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // Closed without writing anything: the script only has to exist, because the clash of options is
  // what must be refused.
  std::fclose(f);
  test::GameRun r = test::RunGameWithoutDisplay("--headless --level 1 --scenario " + script);
  EXPECT_EQ(r.status, 2) << r.output;
  // The message has to name the script's own command for playing a level, not just say that the
  // two options clash.
  EXPECT_NE(r.output.find("play N"), std::string::npos) << r.output;
}

// Writes `text` to `name` in `dir` and returns its path.
std::string Script(const test::TempDir& dir, const char* name, const char* text) {
  const std::string path = (dir.Path() / name).string();
  std::FILE* f = std::fopen(path.c_str(), "w");
  // An ASSERT_ macro returns without a value and so cannot be used in a function that returns a
  // string. The failure is recorded here, and the check below keeps a null file from being written
  // to.
  EXPECT_NE(f, nullptr);
  if (f) {
    std::fputs(text, f);
    std::fclose(f);
  }
  return path;
}

TEST(LevelOption, PressesAnOpenLevelOnTheMapAndRefusesALockedOne) {
  test::TempDir dir("tp-level-option");
  const std::string data = " --data-dir " + (dir.Path() / "data").string();
  // The same command line is run twice. Only the store changes in between, so the different
  // outcome must come from the level reached that is stored there.
  const std::string start = "--headless --frames 30" + data + kFixtureAssets + " --scene Map --level 4";

  // A fresh store has only level 1 open.
  test::GameRun locked = test::RunGameWithoutDisplay(start);
  EXPECT_EQ(locked.status, 2) << locked.output;
  EXPECT_NE(locked.output.find("--level: level 4 is still locked on the map: the highest level reached is 1"),
            std::string::npos)
      << locked.output;

  // A process of its own raises the highest level and saves it, using the same data folder, so the
  // next run finds level 4 open.
  test::GameRun raise = test::RunGameWithoutDisplay("--headless" + data + " --scenario " +
                                                    Script(dir, "raise.scn", "set int ValueMaxLevel 4\nsave\n"));
  ASSERT_EQ(raise.status, 0) << raise.output;
  test::GameRun run = test::RunGameWithoutDisplay(start);
  ASSERT_EQ(run.status, 0) << run.output;

  // The level in play was stored and kept.
  test::GameRun check = test::RunGameWithoutDisplay("--headless" + data + " --scenario " +
                                                    Script(dir, "check.scn", "expect int ValuePlayLevel == 3\n"));
  EXPECT_EQ(check.status, 0) << check.output;
}

}  // namespace
}  // namespace tp
