// `--level N` through the real binary, on the small flow fixture assets.
#include <gtest/gtest.h>

#include <string>

#include "support/RunGame.h"
#include "support/TempDir.h"

namespace tp {
namespace {

const std::string kFixtureAssets = std::string(" --assets ") + TP_TEST_FIXTURES "/flow";

TEST(LevelOption, BadLevelNumbersExitTwoWithTheReason) {
  test::TempDir data("tp-level-option");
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

TEST(LevelOption, CannotBeCombinedWithAScenario) {
  test::TempDir dir("tp-level-option");
  const std::string script = (dir.Path() / "s.scn").string();
  std::FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  test::GameRun r = test::RunGameWithoutDisplay("--headless --level 1 --scenario " + script);
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("play N"), std::string::npos) << r.output;
}

TEST(LevelOption, StartsTheLevelAndStoresItAsTheLevelInPlay) {
  test::TempDir dir("tp-level-option");
  const std::string data = " --data-dir " + (dir.Path() / "data").string();
  test::GameRun run =
      test::RunGameWithoutDisplay("--headless --frames 30" + data + kFixtureAssets + " --scene Play --level 3");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("no level-up marker"), std::string::npos) << run.output;

  // The level in play was stored and kept.
  const std::string script = (dir.Path() / "check.scn").string();
  std::FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("expect int ValuePlayLevel == 2\n", f);
  std::fclose(f);
  test::GameRun check = test::RunGameWithoutDisplay("--headless" + data + " --scenario " + script);
  EXPECT_EQ(check.status, 0) << check.output;
}

}  // namespace
}  // namespace tp
