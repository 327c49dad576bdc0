// The sound switch and the one sound source, and the score labels.
#include <map>

#include "player/PlayerFixture.h"
#include "player/SoundDialogBox.h"

namespace tp::playertest {
namespace {

// Checks the sound switch, the clips sent to the one audio source, and the score labels, using the
// manager components themselves. Sound tests build their manager with Manager and then Step, so
// that Start has read the stored switch before any sound is asked for. What the source does is
// read back from Heard() as text lines, cleared where earlier sounds would get in the way. Some
// methods are also called by name through type(), the way a button reaches them.
class SoundTest : public PlayerFixture {
 protected:
  SoundManager& Manager() {
    SoundManager& s = Sounds();
    // These objects belong to the world, so after world.Clear() both pointers are stale until
    // Manager is called again.
    on = &world.CreateObject("SoundOn");
    off = &world.CreateObject("SoundOff");
    s.soundOn = ObjectRef(on);
    s.soundOff = ObjectRef(off);
    return s;
  }
  GameObject* on = nullptr;
  GameObject* off = nullptr;
};

TEST_F(SoundTest, StartRestoresTheSwitchFromVolum) {
  struct Case {
    const char* label;
    float stored;  // < 0: absent
    bool music, paused, offShown, onShown;
  };
  // The "off" object is the one shown while sound is on, and the other way round. A stored 0.5
  // matches neither state: both objects stay visible, isEnableMusic stays false, and the value is
  // still copied into sound.
  const std::vector<Case> cases = {
      {"absent", -1, true, false, true, false},
      {"on", 1, true, false, true, false},
      {"off", 0, false, true, false, true},
      {"anything else changes nothing", 0.5f, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world.Clear();
    // The store and the listener's pause are not part of the scene, so a value left by the
    // previous case could decide this one.
    store().DeleteAll();
    AudioListener::SetPause(false);
    if (c.stored >= 0) store().SetFloat("Volum", c.stored);
    SoundManager& s = Manager();
    Step();
    EXPECT_EQ(s.isEnableMusic, c.music);
    EXPECT_EQ(AudioListener::pause(), c.paused);
    EXPECT_EQ(off->activeSelf(), c.offShown);
    EXPECT_EQ(on->activeSelf(), c.onShown);
    EXPECT_EQ(s.sound, c.stored >= 0 ? c.stored : 1.0f);
  }
}

TEST_F(SoundTest, TheSoundButtonTwiceReturnsToTheFirstState) {
  SoundManager& s = Manager();
  Step();
  s.OnOfFBX();
  EXPECT_FALSE(s.isEnableMusic);
  EXPECT_TRUE(AudioListener::pause());
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store().GetFloat("Volum", -1), 0);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  // Bound for the button.
  EXPECT_EQ(s.type().FindMethod("OnOfFBX")->call(s, Json()), "");
  EXPECT_TRUE(s.isEnableMusic);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(store().GetFloat("Volum", -1), 1);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
}

// The first sound finds the source idle and logs no stop. The second comes one frame later, while
// the first still plays, so "stop" stands between them.
TEST_F(SoundTest, ANewSoundCutsOffTheOneBefore) {
  SoundManager& s = Manager();
  Step();
  s.playPlayerSound(s._diamonSound, 1);
  Step();
  s.playPlayerSound(s.touchClick, 0.7f);
  EXPECT_EQ(Heard(), (Lines{"oneshot Diamond 1.0", "stop", "oneshot Click 0.7"}));
}

TEST_F(SoundTest, NamedSoundsPlayTheirClipAtTheirVolume) {
  struct Case {
    const char* method;
    Json arg;
    const char* heard;
  };
  // A number is the volume passed to the method; nullptr becomes a JSON null for methods that take
  // no argument.
  const std::vector<Case> cases = {
      {"TouchClick", 0.4, "oneshot Click 0.4"},
      {"Jump1", nullptr, "oneshot Bird1 0.7"},
      {"Jump2", nullptr, "oneshot Bird2 0.7"},
      {"Jump3", nullptr, "oneshot Bird3 0.7"},
      {"BirdDead", nullptr, "oneshot BirdDead 0.8"},
      {"HelpDialogSound", nullptr, "oneshot Help 1.0"},
      {"ButtonClick", nullptr, "oneshot Button 1.0"},
      {"DiamondSound", nullptr, "oneshot Diamond 1.0"},
      {"GameOverShow", nullptr, "oneshot GameOver 0.8"},
      {"LevelUp", 0.0, "oneshot LevelUp 0.0"},
      {"ZoomMapOverPanel", nullptr, "oneshot ZoomMap 1.0"},
      {"OcSenGot", nullptr, "oneshot SnailGot 1.0"},
  };
  SoundManager& s = Manager();
  Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const MethodInfo* m = s.type().FindMethod(c.method);
    ASSERT_NE(m, nullptr);
    // Stopping before the log is cleared keeps the previous case's sound from adding a "stop" line
    // to this one.
    s._audioSource->Stop();
    audio->Clear();
    EXPECT_EQ(m->call(s, c.arg), "");
    EXPECT_EQ(Heard(), Lines{c.heard});
  }
}

// The pickup clip "SnailGot" must never be drawn as a voice. With even draws, each of the four
// voices comes up about 100 times in 400, so more than 50 is a loose bound.
TEST_F(SoundTest, TheSnailVoiceIsNeverThePickupSound) {
  SoundManager& s = Manager();
  Step();
  std::map<std::string, int> played;
  for (int i = 0; i < 400; ++i) {
    s.OcSenSound();
    ++played[s._audioSource->clip.name];
  }
  EXPECT_EQ(played.count("SnailGot"), 0u);
  ASSERT_EQ(played.size(), 4u);
  for (const char* voice : {"Snail0", "Snail1", "Snail2", "Snail3"}) EXPECT_GT(played[voice], 50) << voice;
  // Played as the source's clip at the volume the last sound left.
  s.playPlayerSound(s.touchClick, 0.3f);
  audio->Clear();
  s.OcSenSound();
  ASSERT_EQ(Heard().size(), 1u);
  EXPECT_EQ(Heard()[0].substr(0, 10), "play Snail");
  // The voice is random, so only the two ends of the line are compared: "play" instead of
  // "oneshot" in front, and the click's 0.3 behind.
  EXPECT_EQ(Heard()[0].substr(Heard()[0].size() - 3), "0.3");
}

// A list with a single clip is too short even for OcSenGot, which stays silent although that clip
// is "SnailGot".
TEST_F(SoundTest, TooFewSnailClipsPlayNoVoice) {
  SoundManager& s = Manager();
  Step();
  for (auto clips : {std::vector<AudioClipRef>{}, std::vector<AudioClipRef>{{"SnailGot"}}}) {
    s.Snail = clips;
    audio->Clear();
    s.OcSenSound();
    s.OcSenGot();
    EXPECT_EQ(Heard(), Lines{});
  }
}

TEST_F(SoundTest, DialogSoundsGoThroughTheSceneManager) {
  GameObject& dialog = world.CreateObject("Dialog");
  auto& box = dialog.AddComponent<SoundDialogBox>();
  // No manager in the scene yet: nothing plays, nothing breaks.
  box.TouchClick();
  // A failed lookup is not final: the same box finds the manager once one exists, as checked
  // below.
  EXPECT_EQ(box.soundManager(), nullptr);
  SoundManager& s = Manager();
  Step();
  EXPECT_EQ(box.soundManager(), &s);
  audio->Clear();
  box.TouchClick();
  box.DiaLogSoundBox();
  box.SnailGot();
  // All three sounds fall in one frame, so the second and the third each cut off the one before.
  EXPECT_EQ(Heard(), (Lines{"oneshot Click 1.0", "stop", "oneshot Help 1.0", "stop", "oneshot SnailGot 1.0"}));
}

class ScoreTest : public PlayerFixture {};

TEST_F(ScoreTest, LabelsShowTheScoreAndTheDiamondsOwned) {
  ScoreManager& s = Score();
  Step();
  EXPECT_EQ(s.totalDiamondText->text, "0");  // no stored total
  s.AddScore(40);
  s.AddScore(1000);
  EXPECT_EQ(s._scoreText->text, "1040");  // no separators
  // The total is owned by the store, not by the manager; GetTextDiamond brings the label up to
  // date.
  store().SetInt("DiamondTotal", 25);
  s.GetTextDiamond();
  EXPECT_EQ(s.totalDiamondText->text, "25");
  EXPECT_EQ(s.ResetScore(), 0);
  EXPECT_EQ(s._score, 0);
  EXPECT_EQ(s._scoreText->text, "0");
  // Raises the score again, so that the reset called by name has something to clear.
  s.AddScore(40);
  EXPECT_EQ(s.type().FindMethod("ResetScore")->call(s, Json()), "");
  EXPECT_EQ(s._scoreText->text, "0");
  EXPECT_EQ(ScoreManager::_instance.get(), &s);
}

}  // namespace
}  // namespace tp::playertest
