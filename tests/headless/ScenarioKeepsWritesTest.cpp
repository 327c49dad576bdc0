// The real game and its SQLite store: a script that ends on an error (or
// dumps text that is not UTF-8 on its way) still exits in order, so what it
// wrote is saved and a later run reads it back byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/RunGame.h"
#include "support/TempDir.h"

namespace tp {
namespace {

// The scripts are written here, not kept as files: their text is not UTF-8.
std::string WriteScript(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

TEST(ScenarioKeepsWrites, ARunThatEndsOnAnErrorKeepsWhatItWroteAndDumpsTextThatIsNotUtf8) {
  struct Case {
    const char* last;  // the script's last lines, after its writes
    int status;
    const char* said;  // a part of what the run printed
  };
  const Case cases[] = {
      {"dump store", 0,
       "\"value\": \"A\xEF\xBF\xBD"
       "B\""},
      {"set field GameManager.levelToLoadAgain \"L\xFF\"\ndump field GameManager.levelToLoadAgain\n"
       "dump object GameManager",
       0, "\"levelToLoadAgain\": \"L\xEF\xBF\xBD\""},
      {"set field GameManager.deathPosition [0, 1e500, 0]", 2,
       "line 4: GameManager.deathPosition (vector3): \"[0, 1e500, 0]\" holds a number past the range of a float"},
      {"set field GameManager.Level [\"Canvas\"]", 2,
       "line 4: GameManager.Level refers to objects: a script can only clear it (null)"},
      {"fr\x01ob \xFF", 2, "line 4: unknown command \"fr\\x01ob\""},
      {"expect int Kept == 8", 1, "line 4: expected int Kept == 8, found 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    test::TempDir dir("tp-keeps-writes");
    const std::string data = (dir.Path() / "data").string();
    // The writes come after the scene's start, which saves on its own.
    const std::string first = WriteScript(dir.Path() / "first.scn",
                                          "scene LevelGame\nset int Kept 7\nset string Text \"A\xFF"
                                          "B\"\n" +
                                              std::string(c.last) + "\n");
    const test::GameRun run = test::RunGameWithoutDisplay("--headless --data-dir " + data + " --scenario " + first);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;

    const std::string second = WriteScript(dir.Path() / "second.scn",
                                           "expect int Kept == 7\nexpect string Text == \"A\xFF"
                                           "B\"\n");
    const test::GameRun again = test::RunGameWithoutDisplay("--headless --data-dir " + data + " --scenario " + second);
    EXPECT_EQ(again.status, 0) << again.output;
  }
}

}  // namespace
}  // namespace tp
