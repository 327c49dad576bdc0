// The window's command line through the real binary: options that cannot
// work together, malformed sizes, and no display, each a one-line message
// and exit status 2 before anything is opened or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using Result = tp::test::GameRun;

Result RunWithoutDisplay(const std::string& args) { return tp::test::RunGameWithoutDisplay(args); }

TEST(WindowOptions, ConflictsAndBadValuesExitTwoWithAClearMessage) {
  tp::test::TempDir dir("tp-window-options");
  const std::string shot = (dir.Path() / "shot.png").string();
  const std::string data = " --data-dir " + (dir.Path() / "data").string();
  const std::string scenario = std::string(TP_TEST_FIXTURES) + "/../scenarios/store_basics.scn";
  struct Case {
    std::string args;
    std::string needle;
  } cases[] = {
      {"--headless --frames 3 --screenshot " + shot, "--screenshot needs the window"},
      // A script in the window takes its own pictures (the `screenshot` command).
      {"--scenario " + scenario + " --frames 3 --screenshot " + shot, "--screenshot cannot be used with --scenario"},
      {"--headless --scenario " + scenario + " --screenshot " + shot, "--screenshot needs the window"},
      {"--screenshot " + shot, "--screenshot needs --frames N"},
      {"--frames 0 --screenshot " + shot, "--frames of at least 1"},
      {"--headless --fullscreen", "--fullscreen is for the window"},
      {"--headless --windowed", "--windowed is for the window"},
      {"--headless --scenario " + scenario + " --size 450x800", "--size is for the window"},
      {"--realtime", "--realtime is for a scenario script in the window"},
      {"--headless --scenario " + scenario + " --realtime", "--realtime is for a scenario script in the window"},
      {"--windowed --fullscreen", "--windowed excludes --fullscreen"},
      {"--size 0x800", "expected WIDTHxHEIGHT"},
      {"--size 450", "expected WIDTHxHEIGHT"},
      {"--size 450x800x2", "expected WIDTHxHEIGHT"},
      {"--size -450x800", "--size"},
      {"--size 20000x800", "from 1 to 16384"},
      {"--size axb", "found \"axb\""},
  };
  for (const Case& c : cases) {
    const Result r = RunWithoutDisplay(c.args + data);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.needle), std::string::npos) << c.args << "\n" << r.output;
  }
  // Refused before anything ran: no screenshot, no store.
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_FALSE(fs::exists(dir.Path() / "data"));
}

TEST(WindowOptions, NoDisplayIsOneLineThatSaysHowToRunWithoutOne) {
  tp::test::TempDir dir("tp-window-options");
  const std::string script = std::string(TP_TEST_FIXTURES) + "/../scenarios/store_basics.scn";
  for (const std::string& args : {std::string(), std::string("--fullscreen --size 900x1600"),
                                  std::string("--frames 5 --screenshot shot.png"), "--scenario " + script}) {
    const Result r = RunWithoutDisplay(args + " --data-dir " + (dir.Path() / "data").string());
    EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
    EXPECT_EQ(r.output.find("tumblepaw: no display"), 0u) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << "more than one line:\n" << r.output;
  }
  // A display variable that names no server is no display either (SDL would
  // otherwise fall back to drawing offscreen, with no window to see).
  const Result nowhere = tp::test::RunGameWithEnvironment("-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9999",
                                                          "--frames 3 --data-dir " + (dir.Path() / "data").string());
  EXPECT_EQ(nowhere.status, 2) << nowhere.output;
  EXPECT_EQ(nowhere.output.find("tumblepaw: no display ("), 0u) << nowhere.output;
  EXPECT_EQ(nowhere.output.find('\n'), nowhere.output.size() - 1) << "more than one line:\n" << nowhere.output;
  // The store is not opened for a game that cannot show itself.
  EXPECT_FALSE(fs::exists(dir.Path() / "data"));
  // Headless needs no display.
  const Result headless = RunWithoutDisplay("--headless --frames 2 --data-dir " + (dir.Path() / "data").string());
  EXPECT_EQ(headless.status, 0) << headless.output;
}

}  // namespace
