// The run's bookkeeping on small scenes: what finishes a level, what ends a
// run, and what the table is told about it.
#include "bot/AutoPlayer.h"
#include "bot/RunRecorder.h"
#include "core/StoreKeys.h"
#include "flow/GameManager.h"
#include "player/PlayerFixture.h"

namespace tp::playertest {
namespace {

class RunRecorderTest : public PlayerFixture {
 protected:
  // A level root named as the loader names it, with `diamonds` diamonds of
  // which the first `collected` are taken (deactivated).
  GameObject& Level(int number, Vector2 at, int diamonds, int collected) {
    GameObject& root = world.CreateObject("Level" + std::to_string(number));
    root.tag = "Level";
    root.transform().SetPosition(at);
    GameObject& group = world.CreateObject("Diamond", &root.transform());
    for (int i = 0; i < diamonds; ++i) {
      GameObject& d = world.CreateObject("Diamond", &group.transform());
      if (i < collected) d.SetActive(false);
    }
    return root;
  }
  GameManager& Game() { return world.CreateObject("GameManager").AddComponent<GameManager>(); }
};

TEST_F(RunRecorderTest, EachStoredFinishClosesTheLevelInPlayAndTheLastOneEndsTheRun) {
  PlayerPrefs::SetInt(key::kValuePlayLevel, 3);
  Level(4, {0, 0}, 3, 2);
  Level(5, {0, 40}, 4, 4);
  Score();
  Character({0, 1});
  RunRecorder run(4, 5);
  Step();
  run.Observe();
  EXPECT_TRUE(run.results().empty());

  ScoreManager::_instance->AddScore(70);
  PlayerPrefs::SetInt(key::kValuePlayLevel, 4);
  Step();
  run.Observe();
  ASSERT_EQ(run.results().size(), 1u);
  EXPECT_EQ(run.results()[0].level, 4);
  EXPECT_TRUE(run.results()[0].finished);
  EXPECT_EQ(run.results()[0].diamonds, 2);
  EXPECT_EQ(run.results()[0].diamondTotal, 3);
  EXPECT_EQ(run.results()[0].score, 70);
  EXPECT_FALSE(run.done());
  EXPECT_EQ(run.currentLevel(), 5);

  // Level 5 scores from what the score was at level 4's finish.
  ScoreManager::_instance->AddScore(40);
  PlayerPrefs::SetInt(key::kValuePlayLevel, 5);
  Step();
  run.Observe();
  ASSERT_EQ(run.results().size(), 2u);
  EXPECT_EQ(run.results()[1].score, 40);
  EXPECT_EQ(run.results()[1].diamonds, 4);
  EXPECT_TRUE(run.done());
  EXPECT_TRUE(run.succeeded());
  EXPECT_EQ(run.levelsFinished(), 2);
}

TEST_F(RunRecorderTest, TheCharacterGoneEndsTheRunAsTheSceneSaysWhy) {
  struct Case {
    const char* label;
    bool dead;        // GameManager reports a death
    bool stopNearby;  // a last stop next to where the character was
    int last;         // last level of the range
    bool finished;    // the level in play counts as finished
    bool succeeded;
    const char* note;
  };
  const Case cases[] = {
      {"a death", true, false, 1, false, false, "died"},
      {"a death next to the last stop", true, true, 1, false, false, "died"},
      {"the last stop in the last level", false, true, 1, true, true, "the last stop"},
      {"the last stop before the end of the range", false, true, 2, true, false,
       "the game ended at the last stop, before the end of the range"},
      {"gone without a reason", false, false, 1, false, false, "the character is gone (no death zone, no stop)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world.Clear();
    PlayerPrefs::SetInt(key::kValuePlayLevel, 0);
    Level(1, {10, 20}, 2, 1);
    GameManager& game = Game();
    Score();
    PlayerController& pc = Character({12, 25});
    if (c.stopNearby) Marker("Stop", "Stop", {12, 25.6f});
    RunRecorder run(1, c.last);
    run.Observe();
    const Vector3 seen = pc.transform().position();
    world.Destroy(pc.gameObject());
    Step();
    game.isDead = c.dead;  // as the death leaves it for the frame after
    run.Observe();
    // Without a reason the recorder waits a moment for a swapped-in character.
    for (int i = 0; i < 60 && !run.done(); ++i) {
      Step();
      run.Observe();
    }

    ASSERT_TRUE(run.done());
    EXPECT_EQ(run.succeeded(), c.succeeded);
    ASSERT_FALSE(run.results().empty());
    const RunRecorder::LevelResult& first = run.results().front();
    EXPECT_EQ(first.level, 1);
    EXPECT_EQ(first.finished, c.finished);
    EXPECT_EQ(run.results().back().note, c.note);
    EXPECT_EQ(first.diamonds, 1);
    EXPECT_EQ(first.diamondTotal, 2);
    if (!c.finished) {
      EXPECT_EQ(first.where, seen);
      ASSERT_TRUE(first.hasCell);
      EXPECT_EQ(first.cellX, 2);
      EXPECT_EQ(first.cellY, 5);
    }
  }
}

TEST_F(RunRecorderTest, ACharacterSwappedForAnUnlockedOnePlaysOn) {
  Level(2, {0, 0}, 1, 0);
  Game();
  Score();
  PlayerController& first = Character({0, 1});
  RunRecorder run(2, 2);
  PlayerPrefs::SetInt(key::kValuePlayLevel, 1);
  run.Observe();
  world.Destroy(first.gameObject());
  Step();
  run.Observe();
  // The new one comes a frame later and is found by its tag: the old one was
  // still registered when it woke.
  GameObject& next = Character({0, 1.2f}).gameObject();
  PlayerController::_instance = Ref<PlayerController>();
  Step(3);
  run.Observe();
  EXPECT_FALSE(run.done());
  EXPECT_EQ(run.swaps(), 1);
  EXPECT_EQ(AutoPlayer::RunningCharacter(), next.GetComponent<PlayerController>());
  PlayerPrefs::SetInt(key::kValuePlayLevel, 2);
  Step();
  run.Observe();
  EXPECT_TRUE(run.succeeded());
}

TEST_F(RunRecorderTest, TheGamesLastLevelIsOnlyDoneWhenItsLastStopTakesTheCharacter) {
  for (bool dies : {false, true}) {
    SCOPED_TRACE(dies ? "dies after the finish" : "reaches the stop");
    world.Clear();
    PlayerPrefs::SetInt(key::kValuePlayLevel, 144);
    Level(145, {0, 0}, 1, 1);
    GameManager& game = Game();
    Score();
    PlayerController& pc = Character({0, 9});
    Marker("Stop", "Stop", {0, 9.5f});
    RunRecorder run(145, 145, true);
    run.Observe();
    PlayerPrefs::SetInt(key::kValuePlayLevel, 145);
    Step();
    run.Observe();
    EXPECT_FALSE(run.done());
    EXPECT_EQ(run.levelsFinished(), 1);

    world.Destroy(pc.gameObject());
    Step();
    game.isDead = dies;
    run.Observe();
    ASSERT_TRUE(run.done());
    EXPECT_EQ(run.succeeded(), !dies);
    EXPECT_EQ(run.results().back().note, dies ? "died after the finish, before the last stop" : "then the last stop");
  }
}

TEST_F(RunRecorderTest, ARunWithoutACharacterOrWithoutAFinishFailsInsteadOfRunningForever) {
  {
    SCOPED_TRACE("no character");
    RunRecorder run(1, 3);
    for (int i = 0; i < 60 * 11 && !run.done(); ++i) {
      Step();
      run.Observe();
    }
    ASSERT_TRUE(run.done());
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(run.results().back().note, "no character was placed");
  }
  {
    SCOPED_TRACE("no finish");
    world.Clear();
    Score();
    PlayerController& pc = Character({0, 0});
    RunRecorder run(1, 1);
    const int frames = static_cast<int>(RunRecorder::kLevelTimeoutSeconds * 60) + 120;
    for (int i = 0; i < frames && !run.done(); ++i) {
      pc._rb->SetVelocity({0, 0});  // standing still on a track that never ends
      Step();
      run.Observe();
    }
    ASSERT_TRUE(run.done());
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(run.results().back().note, "no finish in 600 s of game time");
  }
}

}  // namespace
}  // namespace tp::playertest
