// `--autoplay --tour`: the bot plays as always, but shows the game-over panel
// on the way. In the change level it lets one arrow pass without a tap, so
// the character dies; on the panel it opens the character choice, selects
// the highest-numbered open character other than the one that died (and
// takes the others out, so that the restart places that one), goes back and presses
// Restart once it is usable. In the snail level it dies the same way and
// presses the Snail button (the data folder owns a snail); the snail runs the
// level to its finish, where the player's character comes back.
//
// The buttons are clicked as a player clicks them, never their methods
// called. The character that runs after the restart must be the one chosen,
// the one after the Snail button the snail: otherwise the run fails there.
#pragma once

#include <string>

namespace tp {

class AutoPlayer;
class RunRecorder;

class AutoplayTour {
 public:
  // Seconds of game time after a death before the panel's buttons are
  // pressed: the panel shows 0.4 s after the death and grows in.
  static constexpr double kPanelSettleSeconds = 1.2;
  // The character choice grows in before its buttons are pressed.
  static constexpr double kChoiceOpenSeconds = 0.5;
  // The choice left, its state hides 0.6 s later; restart is usable 1 s after the death.
  static constexpr double kChoiceCloseSeconds = 0.7;

  static constexpr const char* kSnailName = "OcSen";
  // Game time the player's character has to be back after the snail's finish.
  static constexpr double kHandoverSeconds = 1.0;

  // Picks the levels of a run over first..last (at least two levels): the
  // change level a third of the way in, the snail level two thirds.
  AutoplayTour(int first, int last);

  int changeLevel() const { return changeLevel_; }
  int snailLevel() const { return snailLevel_; }
  // The character chosen on the panel (-1 before the choice).
  int chosenCharacter() const { return chosen_; }

  // Call after AutoPlayer::Look with what it said; returns what to press.
  bool FilterTap(bool tap, const AutoPlayer& bot, RunRecorder& run);
  // Call after RunRecorder::Observe: works the game-over panel.
  void Step(RunRecorder& run);

  // The template number of a character object ("4" -> 4; -1 when the name is not a number).
  static int CharacterNumber(const std::string& name);

 private:
  enum class Phase {
    ChangeAhead,     // play on to the change level, then miss an arrow
    ChangeDying,     // an arrow was missed on purpose
    ChangePanel,     // dead: open the character choice
    ChangeChoosing,  // the choice is open
    ChangeClosing,   // back pressed: wait for restart
    ChangeRestart,   // restart pressed: the chosen one is to come
    SnailAhead,
    SnailDying,
    SnailPanel,
    SnailRunning,   // Snail pressed: the snail is to come, then runs the level
    SnailHandover,  // the snail finished: the player's character is to come
    Done
  };
  bool Click(const std::string& path, RunRecorder& run);
  void Fail(RunRecorder& run, const std::string& why);
  bool ChooseCharacter(RunRecorder& run);

  int changeLevel_, snailLevel_;
  Phase phase_ = Phase::ChangeAhead;
  double since_ = 0;  // game time the current wait began
  int chosen_ = -1;
  int died_ = -1;  // the character that missed the arrow
  int snailsBefore_ = 0;
  bool snailSeen_ = false;
};

}  // namespace tp
