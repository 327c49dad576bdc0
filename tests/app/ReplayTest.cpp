// Replaying pointer input on another screen than it was recorded on: the
// window may be any size, headless keeps the recording's screen; and the
// screen a recording notes, written and read back.
#include <gtest/gtest.h>

#include "app/Recording.h"
#include "app/Replay.h"
#include "app/RunLoop.h"
#include "engine/settings/MemorySettingsStore.h"
#include "engine/ui/UiFixture.h"

namespace tp::uitest {
namespace {

// Press and release fall in the same frame at the same point, so one recorded frame is enough for
// a whole click.
FrameInput Click(Vector2 at) {
  FrameInput in;
  in.pointerPosition = at;
  in.pointer = {{PointerEvent::Kind::Down, at}, {PointerEvent::Kind::Up, at}};
  return in;
}

class ReplayTest : public UiFixture {
 public:
  // Loads the menu and steps it once, so its buttons have been through a frame before any replay
  // begins.
  void SetUp() override {
    LoadMenu();
    Step();
  }
  MemorySettingsStore store;
};

TEST_F(ReplayTest, AClickRecordedOnOneScreenLandsOnTheSameButtonOnAnother) {
  struct Case {
    const char* what;
    RecordedScreen recorded;
    std::map<int, RecordedScreen> resized;  // the recording's screen changes
    Vector2 clickAt;                        // on the recording's screen in frame 3
    ReplayInput::ScreenMode mode;
    RecordedScreen replayScreen;  // the replay's screen before frame 1
    RecordedScreen screenAfter;   // the world's screen after frame 3
  };
  // kPlayCenter is the button's centre on the 720 x 1280 screen. Carrying scales by the two
  // widths: a click at half of it on a 360 wide screen is multiplied by 720 / 360 = 2 on the
  // default screen and by 1440 / 360 = 4 in the double-size window. After a resize the recording's
  // screen in the click's frame counts, so twice the centre on 1440 is halved for 720. Following
  // leaves the position alone and changes the screen instead.
  const Case cases[] = {
      {"a half-size window's click, carried onto the default screen",
       {360, 640},
       {},
       kPlayCenter * 0.5f,
       ReplayInput::ScreenMode::CarryPositions,
       {720, 1280},
       {720, 1280}},
      {"the same click replayed in a double-size window",
       {360, 640},
       {},
       kPlayCenter * 0.5f,
       ReplayInput::ScreenMode::CarryPositions,
       {1440, 2560},
       {1440, 2560}},
      {"headless: the screen becomes the recording's, the position stays",
       {360, 640},
       {},
       kPlayCenter * 0.5f,
       ReplayInput::ScreenMode::FollowRecording,
       {720, 1280},
       {360, 640}},
      {"a window resized before the click",
       {720, 1280},
       {{2, {1440, 2560}}},
       kPlayCenter * 2.0f,
       ReplayInput::ScreenMode::CarryPositions,
       {720, 1280},
       {720, 1280}},
      {"headless: the resize is followed",
       {720, 1280},
       {{2, {1440, 2560}}},
       kPlayCenter * 2.0f,
       ReplayInput::ScreenMode::FollowRecording,
       {720, 1280},
       {1440, 2560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one world and one probe, so calls left from the previous click would fail
    // the exact comparison below.
    Probe().calls.clear();
    Screen::SetSize(c.replayScreen.width, c.replayScreen.height);
    Recording r;
    r.screen = c.recorded;
    r.screens = c.resized;
    // One frame more than the click's, so the run also has to carry on after it.
    r.frames = 4;
    r.inputs[3] = Click(c.clickAt);
    ReplayInput input(r, store, c.mode);
    RunLoop loop(world);
    EXPECT_EQ(loop.Run(input, {}), 4);
    // Both calls come from a single press of the button; comparing the whole list also catches a
    // click delivered twice.
    EXPECT_EQ(Probe().calls, (std::vector<std::string>{"Ping", "AddScore 5"}));
    EXPECT_EQ(CurrentScreen(), c.screenAfter);
  }
}

TEST_F(ReplayTest, ARecordingNotesTheScreenAtItsStartAndWhereItChanged) {
  // Set before the recorder is made, so this is the size that has to be noted as the starting
  // screen.
  Screen::SetSize(450, 800);
  Recording r;
  InputRecorder recorder(r, store);
  RunLoop loop(world);
  recorder.Attach(loop);
  loop.Step(FrameInput::Tap());
  Screen::SetSize(900, 1600);  // the window was resized between frames 1 and 2
  loop.Step({});
  loop.Step({});
  // The recorder fills `r` through a reference, so the recording is read only after it has been
  // finished.
  recorder.Finish(world);
  EXPECT_EQ(r.screen, (RecordedScreen{450, 800}));
  // Only changes are kept: frame 3 has the same size as frame 2 and adds no entry. ScreenAt
  // therefore answers with the latest change at or before the frame, 900 x 1600 for frame 3, or
  // else with the starting screen.
  EXPECT_EQ(r.screens, (std::map<int, RecordedScreen>{{2, {900, 1600}}}));
  EXPECT_EQ(r.ScreenAt(1), (RecordedScreen{450, 800}));
  EXPECT_EQ(r.ScreenAt(3), (RecordedScreen{900, 1600}));

  // Written and read back: a screen change of a frame without input is an
  // entry of its own.
  Recording back;
  ASSERT_EQ(RecordingFromText(RecordingToJson(r).dump(), "rec.json", back), "");
  EXPECT_EQ(back.screen, r.screen);
  EXPECT_EQ(back.screens, r.screens);
  // The file lists screen changes among its inputs, but frame 2's entry must come back only as a
  // screen change and not as an empty input.
  EXPECT_EQ(back.inputs, r.inputs);
  EXPECT_EQ(back.frames, 3);

  // A version 1 file has no screen: the default one.
  nlohmann::json old = RecordingToJson(r);
  old["version"] = 1;
  old["start"].erase("screen");
  old["inputs"] = nlohmann::json::array({{{"frame", 1}, {"tap", true}}});
  ASSERT_EQ(RecordingFromText(old.dump(), "old.json", back), "");
  EXPECT_EQ(back.screen, (RecordedScreen{Screen::kDefaultWidth, Screen::kDefaultHeight}));
  // `back` still held the change from the first read, so this also shows that reading replaces
  // what was there.
  EXPECT_TRUE(back.screens.empty());
}

TEST_F(ReplayTest, ABadScreenIsNamedWithItsPointer) {
  Recording r;
  r.frames = 2;
  // A valid recording is the base for each case, so the one value put in below is the only thing
  // that can be refused.
  nlohmann::json j = RecordingToJson(r);
  const struct {
    nlohmann::json screen;
    bool inStart;
    const char* message;
  } cases[] = {
      {{0, 800}, true, "rec.json: /start/screen/0: expected a whole number from 1 to 16384, found 0"},
      {{450}, true, "rec.json: /start/screen: expected [width, height] in pixels, found [450]"},
      {"big", false, "rec.json: /inputs/0/screen: expected [width, height] in pixels, found \"big\""},
  };
  for (const auto& c : cases) {
    nlohmann::json bad = j;
    if (c.inStart)
      bad["start"]["screen"] = c.screen;
    else
      bad["inputs"] = nlohmann::json::array({{{"frame", 1}, {"screen", c.screen}}});
    Recording out;
    EXPECT_EQ(RecordingFromText(bad.dump(), "rec.json", out), c.message);
  }
}

TEST_F(ReplayTest, TheStateHashFollowsTheStoreThroughItsKeptText) {
  // Carried from call to call, the text must not change the result: the same store gives the same
  // hash, and each change to the store, including DeleteAll, must reach it.
  StoreText text;
  const std::string first = StateHash(world, store, text);
  EXPECT_EQ(StateHash(world, store, text), first);
  store.SetInt("DiamondTotal", 3);
  const std::string changed = StateHash(world, store, text);
  EXPECT_NE(changed, first);
  // Starting from an empty text must give the same hash as the carried one, or hashes would depend
  // on how often they had been taken before.
  StoreText fresh;
  EXPECT_EQ(StateHash(world, store, fresh), changed) << "the kept text is the store's text";
  store.DeleteAll();
  EXPECT_NE(StateHash(world, store, text), changed);
}

// A recording is checked with the hashes of its own version: files written
// before the store was hashed apart still replay.
TEST_F(ReplayTest, HashesAreComparedTheWayTheFilesVersionMadeThem) {
  store.SetInt("ValueMaxLevel", 4);
  StoreText text;
  // The same world and store hashed in the two ways; they must differ, or the loop below could not
  // tell which one was used.
  const std::string v2 = StateHash(world, store, text, 2), v3 = StateHash(world, store, text, 3);
  EXPECT_NE(v2, v3);
  for (const int version : {2, 3}) {
    Recording r;
    r.game = "test";
    r.hashEvery = 1;
    r.frames = 1;
    // Both files carry the version 2 hash. Read as version 2 it matches and firstDiffering stays
    // 0; read as version 3 the world is hashed the other way, and frame 1 is reported.
    r.hashes = {v2};
    r.check = "0123456789abcdef";
    nlohmann::json file = RecordingToJson(r);
    file["version"] = version;
    ASSERT_EQ(RecordingFromText(file.dump(), "rec.json", r), "");
    EXPECT_EQ(r.version, version);
    HashCheck check(r, store);
    check.AfterFrame(world, 1);
    EXPECT_EQ(check.firstDiffering(), version == 2 ? 0 : 1) << "version " << version;
  }
}

TEST_F(ReplayTest, AStoreOfAnyBytesRecordsAndOnlyValuesItCanHoldRestore) {
  // A script may store bytes that are not UTF-8: hashing, the check value and
  // writing the recording must not throw on them.
  store.SetString("Name", "caf\xe9 \xff");
  StoreText text;
  EXPECT_NO_THROW(StateHash(world, store, text));
  EXPECT_NO_THROW(ComputeCheckValue(world, store));
  Recording r;
  r.store = store.Dump();
  EXPECT_NO_THROW(RecordingToJson(r));

  // -2147483648 is the lowest 32-bit int and 2147483648 is one past the highest; 3.4e38 still fits
  // a float, 1e300 does not. The key with a line break must be escaped in the message.
  const struct {
    const char* dump;
    const char* error;  // "" when it restores
  } cases[] = {
      {R"({"A": {"kind": "int", "value": -2147483648}, "B": {"kind": "float", "value": 3.4e38}})", ""},
      {R"({"A": {"kind": "int", "value": 2147483648}})",
       "/start/store/A: expected an int, float or string value of its kind, found "
       "{\"kind\":\"int\",\"value\":2147483648}"},
      {R"({"A": {"kind": "float", "value": 1e300}})",
       "/start/store/A: expected an int, float or string value of its kind, found "
       "{\"kind\":\"float\",\"value\":1e+300}"},
      {R"({"A\nB": {"kind": "int"}})", "/start/store/A\\nB: expected {\"kind\", \"value\"}"},
  };
  for (const auto& c : cases) {
    // A new store for each case, so that nothing restored by an earlier one is still there.
    MemorySettingsStore into;
    EXPECT_EQ(RestoreStore(nlohmann::json::parse(c.dump), into), c.error) << c.dump;
  }
}

}  // namespace
}  // namespace tp::uitest
