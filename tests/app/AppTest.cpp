// The real binary, end to end: command line, exit codes, messages, and the
// store across processes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;

using Result = tp::test::GameRun;

// Goes through the helper that gives the game no display, which is why the empty command line
// further down is expected to exit 2 with a message that mentions --headless.
Result RunGame(const std::string& args) { return tp::test::RunGameWithoutDisplay(args); }

// Gives each test a folder of its own. Runs inside one test may share the store below it, which is
// how a second process can be checked against what the first one saved, while no test sees
// another's files.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the test name does the
    // same for tests within one process.
    dir_ = fs::temp_directory_path() / ("tumblepaw-app-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left behind by a run that died before TearDown could
    // otherwise bring an old store into this test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Opening the stream truncates, so a second call with the same name replaces the first text. The
  // stream is a temporary that closes at the end of its statement, so the text is on disk before
  // the path is handed to another process.
  std::string Script(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / name;
    std::ofstream(file) << text;
    return file.string();
  }
  // The script is rewritten as s.scn on each call, but the data folder is left as it is: two calls
  // in one test are two processes on the same store. Pass another `data` to use a different folder
  // below dir_.
  Result Scenario(const std::string& text, const std::string& data = "data") {
    return RunGame("--headless --data-dir " + (dir_ / data).string() + " --scenario " + Script("s.scn", text));
  }

  fs::path dir_;
};

TEST_F(AppTest, HelpAndVersionExitZero) {
  Result help = RunGame("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--data-dir"), std::string::npos);
  EXPECT_NE(help.output.find("--assets"), std::string::npos);
  Result version = RunGame("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("tumblepaw "), std::string::npos);
}

TEST_F(AppTest, BadUsageExitsTwoWithAClearMessage) {
  // `needle` is the part of the output that tells the user what was wrong: the option's name, the
  // missing file's path or, for no arguments at all, the option to add.
  struct Case {
    std::string args, needle;
  } cases[] = {
      {"--no-such-option", "--no-such-option"},
      {"--headless --seed banana", "--seed"},
      {"--headless --scenario /no/such/file.scn", "/no/such/file.scn"},
      {"", "--headless"},
  };
  for (const Case& c : cases) {
    Result r = RunGame(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.needle), std::string::npos) << c.args << "\n" << r.output;
  }
}

// Values and combinations that would be changed or dropped without a word are
// refused before anything runs, each with what is wrong and why.
TEST_F(AppTest, OptionsThatCannotBeHonouredExitTwoSayingWhy) {
  // A real, valid script, so that the --scenario cases can only be refused for the combination and
  // not for a file that is missing or does not parse.
  const std::string script = Script("s.scn", "frames 1\n");
  // Added to each command line so that the check after the loop can tell whether any of them got
  // as far as making the folder.
  const std::string data = " --data-dir " + (dir_ / "data").string();
  // The limits are those of 32-bit numbers: 4294967295 is the largest unsigned value, so a seed of
  // 4294967296 is the first one refused, and 2147483647 is the largest signed one. -99999999999 is
  // out of range too, but must be answered with "0 or more" rather than "at most", since its sign
  // is what is wrong.
  struct Case {
    std::string args, says;
  } cases[] = {
      {"--headless --frames -5", "--frames: expected a whole number of frames, 0 or more, found -5"},
      {"--headless --frames 1.5", "--frames: expected a whole number of frames, 0 or more, found 1.5"},
      {"--headless --frames ten", "--frames: expected a whole number of frames, 0 or more, found ten"},
      {"--headless --frames 99999999999", "--frames: expected a whole number of frames, at most 2147483647"},
      {"--headless --frames -99999999999", "--frames: expected a whole number of frames, 0 or more"},
      {"--headless --seed -1", "--seed: expected a whole number from 0 to 4294967295, found -1"},
      {"--headless --seed 4294967296", "--seed: expected a whole number from 0 to 4294967295, found 4294967296"},
      {"--headless --scenario " + script + " --frames 10", "--frames cannot be used with --scenario"},
      {"--headless --scenario " + script + " --scene Menu", "--scene cannot be used with --scenario"},
      {"--headless --autoplay --frames 10", "--autoplay cannot be used with --frames headless"},
      {"--headless --push-message 'A: hi'",
       "--push-message is for the desktop services; this run uses the "
       "scripted ones (--headless)"},
      {"--headless --ad-load-seconds 3", "--ad-load-seconds is for the desktop services"},
      {"--services scripted --ad-load-seconds 3", "(--services scripted)"},
      {"--record r.json --push-message 'A: hi'", "(a recorded or replayed run)"},
  };
  for (const Case& c : cases) {
    Result r = RunGame(c.args + data);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    EXPECT_LT(r.output.size(), 300u) << "a message is a line or two:\n" << r.output;
    // A run that completes reports itself as "ran 30 frames of ...", so the absence of "ran "
    // shows that no frames were played.
    EXPECT_EQ(r.output.find("ran "), std::string::npos) << "nothing runs: " << r.output;
  }
  // Checked once after the loop, because a folder made by any one of the cases would still be
  // there.
  EXPECT_FALSE(fs::exists(dir_ / "data")) << "the store is not opened for a refused command line";
}

// A start that cannot be made ends the run at once, exit 2, with one line of
// the game's own that says why (the scene loader's log lines may come first).
TEST_F(AppTest, AStartThatCannotBeMadeExitsTwoWithOneLine) {
  const std::string data = " --data-dir " + (dir_ / "data").string();
  // The first case ends in a newline and so pins the whole line to its end; the others match only
  // its beginning. The option named is the one that needed the map: --autoplay for the bot, but
  // --levels once --human is added.
  struct Case {
    std::string args, says;
  } cases[] = {
      {"--headless --scene Showcase --level 3",
       "tumblepaw: --level: the scene has no level map (LevelManager); load the play scene first (LevelGame)\n"},
      {"--headless --scene Menu --level 1", "tumblepaw: --level: the scene has no level map"},
      {"--headless --scene NoSuchScene", "tumblepaw: the scene \"NoSuchScene\" cannot be loaded"},
      {"--headless --scene NoSuchScene --level 1", "tumblepaw: --level: the scene \"NoSuchScene\" cannot be loaded"},
      {"--headless --autoplay --scene Showcase --levels 1", "tumblepaw: --autoplay: the scene has no level map"},
      {"--headless --autoplay --human --scene Showcase --levels 1", "tumblepaw: --levels: the scene has no level map"},
  };
  for (const Case& c : cases) {
    // The higher log level keeps routine log lines out of the output, leaving warnings and the
    // game's own message to look at.
    Result r = RunGame(c.args + data + " --log-level warn");
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    size_t ours = 0;
    // Counts each place where the game's prefix occurs, going on one character after the last hit.
    // A second hit would mean that the same failure was reported twice.
    for (size_t at = r.output.find("tumblepaw: "); at != std::string::npos; at = r.output.find("tumblepaw: ", at + 1))
      ++ours;
    EXPECT_EQ(ours, 1u) << c.args << "\n" << r.output;
    EXPECT_EQ(r.output.find("ran "), std::string::npos) << c.args << ": nothing runs\n" << r.output;
  }
}

TEST_F(AppTest, HeadlessRunPlaysTheStartSceneAndExits) {
  // No --scene is given, so the summary line also pins which scene the game starts in.
  Result r = RunGame("--headless --frames 30 --data-dir " + (dir_ / "data").string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("ran 30 frames of \"LevelGame\""), std::string::npos) << r.output;
}

TEST_F(AppTest, EachSceneLoadLogsTheScreenSizeOnce) {
  const std::string script = (dir_ / "reload.scn").string();
  std::FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The same scene is loaded twice with frames between, so the log can be told apart by its cause:
  // one line per process would give 1, one line per frame at least 6, one line per load gives 2.
  std::fputs("scene LevelGame\nframes 3\nscene LevelGame\nframes 3\n", f);
  std::fclose(f);
  Result r = RunGame("--headless --data-dir " + (dir_ / "data").string() + " --scenario " + script);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string line = " _defWidth = > 720 _defHeight = > 1280";
  size_t seen = 0;
  for (size_t at = r.output.find(line); at != std::string::npos; at = r.output.find(line, at + 1)) ++seen;
  EXPECT_EQ(seen, 2u) << r.output;
}

TEST_F(AppTest, ScenarioExitCodesAndMessages) {
  struct Case {
    std::string script;
    int status;
    std::string needle;
  } cases[] = {
      {"set int A 2\nexpect int A == 2\n", 0, ""},
      {"# comment\n\nset int A 2\nexpect int A > 5\n", 1, "line 4: expected int A > 5, found 2"},
      {"expect string S == \"x y\"\n", 1, "line 1: expected string S == x y, found \"\""},
      {"frames two\n", 2, "line 1: usage: frames N"},
      {"fly away\n", 2, "line 1: unknown command \"fly\""},
      {"call Nobody.Jump\n", 2, "no component class is named \"Nobody\""},
      {"call LevelLoader.Fly\n", 2, "LevelLoader has no bound method \"Fly\""},
      {"expect field LevelLoader.levelData == null\n", 1, "expected an instance of LevelLoader, found none"},
      {"scene NoSuchScene\n", 2, "scene \"NoSuchScene\" cannot be loaded"},
      {"set string K \"open\n", 2, "line 1: a quoted text is not closed"},
  };
  for (const Case& c : cases) {
    Result r = Scenario(c.script);
    EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.output;
    // An empty needle is found at position 0, so the case that succeeds is checked by its exit
    // code alone.
    EXPECT_NE(r.output.find(c.needle), std::string::npos) << c.script << "\n" << r.output;
  }
}

TEST_F(AppTest, AnOrderlyExitSavesAndTheNextRunReadsIt) {
  // The script has no `save` command, so what the second process finds must have been written by
  // the exit itself.
  ASSERT_EQ(Scenario("set int ValueMaxLevel 7\nset pos PosFlag 1.5 -2 0\n").status, 0);
  Result second = Scenario("expect int ValueMaxLevel == 7\nexpect pos PosFlag == 1.5 -2 0\n");
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_TRUE(fs::exists(dir_ / "data" / "settings.db"));
}

TEST_F(AppTest, AnUnwritableDataFolderStillRunsInMemory) {
  // A regular file where the folder should be: nothing can be created below it.
  std::ofstream(dir_ / "blocker") << "x";
  // Even the explicit `save` must not fail the run when there is nowhere to write, and the value
  // must still read back within the same process.
  Result r = Scenario("set int A 1\nsave\nexpect int A == 1\n", "blocker/data");
  EXPECT_EQ(r.status, 0) << r.output;
  // The path has to appear in the output, or the player would not learn which folder could not be
  // used.
  EXPECT_NE(r.output.find("blocker"), std::string::npos) << r.output;
}

TEST_F(AppTest, AssetsFolderOverridesAScene) {
  fs::create_directories(dir_ / "mod/Scenes");
  // The scene exists only in the override folder, so loading it at all proves that --assets is
  // searched. The object does not say whether it is active; the script expects it to be active by
  // default.
  std::ofstream(dir_ / "mod/Scenes/Tiny.json") << R"({"version": 1, "objects": [{"name": "Only", "tag": "Flag"}]})";
  Result r = RunGame("--headless --assets " + (dir_ / "mod").string() + " --data-dir " + (dir_ / "data").string() +
                     " --scenario " + Script("s.scn", "scene Tiny\nexpect count Flag == 1\nexpect active Only true\n"));
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace

// The game runs on whatever the deployment settings file is: a bad or missing
// one is a single line, and the run goes on with the online services off.
TEST_F(AppTest, ABadDeploymentFileIsOneLineAndTheGameRuns) {
  // The text breaks off after a key, so the parser reaches the end of the file while still waiting
  // for a value.
  const std::string bad = Script("bad.json", "{\"version\": 1, \"store\": ");
  // One file that exists but does not parse and one that does not exist: the reasons differ, while
  // the exit code, the single line and the online services being off must be the same.
  struct Case {
    std::string file, says;
  } cases[] = {
      {bad, "not JSON"},
      {(dir_ / "none.json").string(), "cannot be read"},
  };
  for (const Case& c : cases) {
    Result r = RunGame("--headless --frames 5 --data-dir " + (dir_ / "data").string() + " --deployment " + c.file);
    EXPECT_EQ(r.status, 0) << r.output;
    size_t lines = 0;
    // Counts the mentions of the settings in the whole output, so a reason reported again by a
    // later step would make it 2 and fail.
    for (size_t at = r.output.find("deployment settings"); at != std::string::npos;
         at = r.output.find("deployment settings", at + 1))
      ++lines;
    EXPECT_EQ(lines, 1u) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the online services are off"), std::string::npos) << r.output;
  }
}
