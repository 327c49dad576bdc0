/*
 * Stages two deliberate deaths in an autoplay run and works the game-over panel after each: once
 * to change the character, once to send in the snail. FilterTap holds back one arrow tap and moves
 * the phase from ahead to dying; Step then takes the phase onward, one wait or click at a time,
 * with since_ as the start of the current wait. The character that died and the one chosen are
 * remembered between calls, so that the restart can be checked against them. Any failed check ends
 * the tour and aborts the run.
 */
#include "bot/AutoplayTour.h"

#include <charconv>

#include "bot/AutoPlayer.h"
#include "bot/RunRecorder.h"
#include "core/StoreKeys.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "player/PlayerController.h"

namespace tp {

namespace {

constexpr const char* kCanvas = "Canvas1";
// These paths are relative to kCanvas: UnderCanvas searches below it and Click puts its name in
// front.
constexpr const char* kCharactersButton = "GameOver/Window/Buttons/Characters";
constexpr const char* kRestartButton = "GameOver/Window/Buttons/Restart";
constexpr const char* kSnailButton = "GameOver/Window/Buttons/Snail";
constexpr const char* kChoiceGrid = "GameOver/States/Characters/Grid";
constexpr const char* kChoiceBack = "GameOver/States/Characters/Back";
constexpr const char* kGridPrefix = "Character";

// Below the canvas, inactive objects included (a locked character's lock, a
// hidden state).
GameObject* UnderCanvas(const std::string& path) {
  // A missing canvas or path gives nullptr, which callers must test.
  GameObject* canvas = Find(kCanvas);
  Transform* t = canvas ? canvas->transform().Find(path) : nullptr;
  return t ? &t->gameObject() : nullptr;
}

// Reads the child's own active flag, whatever its parents' state. A missing child counts as
// inactive, so a cell without a "Lock" child is open.
bool ChildActive(GameObject& object, const char* name) {
  Transform* t = object.transform().Find(name);
  return t && t->gameObject().activeSelf();
}

}  // namespace

// Integer division sets the spacing: levels 1 to 9 give 1 + 3 = 4 for the change and 1 + 18 / 3 =
// 7 for the snail; levels 5 to 6 give 5 and 6.
AutoplayTour::AutoplayTour(int first, int last) {
  const int count = last - first + 1;
  changeLevel_ = first + count / 3;
  snailLevel_ = first + 2 * count / 3;
  if (snailLevel_ <= changeLevel_) snailLevel_ = changeLevel_ + 1;
  if (snailLevel_ > last) {  // two levels: the change in the first, the snail in the second
    changeLevel_ = first;
    snailLevel_ = last;
  }
}

// Reads the leading digits and ignores what follows, so "12abc" gives 12. No digits at the start,
// or a number too large for int, gives -1.
int AutoplayTour::CharacterNumber(const std::string& name) {
  int value = -1;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  return ec == std::errc() && end != name.data() ? value : -1;
}

// Callers must leave at once after this: setting phase_ again would overwrite Done and let the
// tour go on.
void AutoplayTour::Fail(RunRecorder& run, const std::string& why) {
  phase_ = Phase::Done;
  run.Abort("tour: " + why);
}

// Through the world's one input path, so a recording keeps the click; the
// click's handlers run inside the call, as a player's click does.
bool AutoplayTour::Click(const std::string& path, RunRecorder& run) {
  // `path` is relative to the canvas. On failure the run is already aborted when this returns
  // false, so callers only need to back out.
  const std::string full = std::string(kCanvas) + "/" + path;
  std::string why;
  if (UiEvents::ClickPath(full, why)) return true;
  Fail(run, "could not click " + full + ": " + why);
  return false;
}

// Only an arrow tap can be held back; jump taps pass through. Look records its tap sight whenever
// it returns true, so with `tap` set that sight belongs to this very tap.
bool AutoplayTour::FilterTap(bool tap, const AutoPlayer& bot, RunRecorder& run) {
  if (!tap || bot.lastTapSight().cast != AutoPlayer::Cast::Arrow) return tap;
  // Both phase and level must match. Holding a tap back changes the phase, so later taps pass
  // again, and Look has already marked this tile as tapped and does not ask again while the cast
  // stays on it.
  const bool change = phase_ == Phase::ChangeAhead && run.currentLevel() == changeLevel_;
  const bool snail = phase_ == Phase::SnailAhead && run.currentLevel() == snailLevel_;
  if (!change && !snail) return tap;
  // This arrow gets no tap: the character runs on past it, off the track.
  run.ExpectDeath();
  if (const PlayerController* player = AutoPlayer::RunningCharacter())
    died_ = CharacterNumber(player->gameObject().name);
  phase_ = change ? Phase::ChangeDying : Phase::SnailDying;
  return false;
}

bool AutoplayTour::ChooseCharacter(RunRecorder& run) {
  // The lookup also finds hidden objects, so finding the grid does not prove that the choice is
  // open; activeInHierarchy does.
  GameObject* grid = UnderCanvas(kChoiceGrid);
  if (!grid || !grid->activeInHierarchy()) {
    Fail(run, "the character choice did not open");
    return false;
  }
  // The highest-numbered open character other than the one that died. An
  // unlock adds the new character to the selection, so it may be selected
  // already (with others, drawn at random at each start).
  Transform& cells = grid->transform();
  const std::string prefix = kGridPrefix;
  for (int i = 0; i < cells.childCount(); ++i) {
    GameObject& cell = cells.GetChild(i).gameObject();
    if (cell.name.rfind(prefix, 0) != 0) continue;
    const int number = CharacterNumber(cell.name.substr(prefix.size()));
    // With 2, 4 and 7 open, 9 locked and 4 the one that died, this settles on 7. A cell whose
    // suffix is not a number gives -1 and cannot win, since chosen_ starts at -1.
    if (number > chosen_ && number != died_ && !ChildActive(cell, "Lock")) chosen_ = number;
  }
  if (chosen_ < 0) {
    Fail(run, "no open character besides " + std::to_string(died_));
    return false;
  }
  const std::string chosenName = prefix + std::to_string(chosen_);
  GameObject* chosenCell = UnderCanvas(std::string(kChoiceGrid) + "/" + chosenName);
  // A click is expected to flip a cell's selection, so a cell already selected must not be
  // clicked. Selecting the chosen one first keeps the selection from being empty while the others
  // are taken out.
  if (chosenCell && !ChildActive(*chosenCell, "Choose") && !Click(std::string(kChoiceGrid) + "/" + chosenName, run))
    return false;
  // The others selected are taken out, so the restart places the chosen one
  // and draws none.
  for (int i = 0; i < cells.childCount(); ++i) {
    GameObject& cell = cells.GetChild(i).gameObject();
    if (cell.name.rfind(prefix, 0) != 0 || cell.name == chosenName || !ChildActive(cell, "Choose")) continue;
    if (!Click(std::string(kChoiceGrid) + "/" + cell.name, run)) return false;
  }
  // Checks the outcome of the clicks: "Choose" must be active on the chosen cell and on no other
  // character cell.
  for (int i = 0; i < cells.childCount(); ++i) {
    GameObject& cell = cells.GetChild(i).gameObject();
    if (cell.name.rfind(prefix, 0) != 0) continue;
    if (ChildActive(cell, "Choose") != (cell.name == chosenName)) {
      Fail(run, "after choosing " + chosenName + ", " + cell.name + " is " +
                    (cell.name == chosenName ? "not selected" : "still selected"));
      return false;
    }
  }
  return true;
}

void AutoplayTour::Step(RunRecorder& run) {
  if (run.done()) return;
  const double now = Time::time();
  switch (phase_) {
    case Phase::ChangeDying:
    case Phase::SnailDying: {
      const bool change = phase_ == Phase::ChangeDying;
      // A reference, so that a retry below moves the stored level itself.
      int& level = change ? changeLevel_ : snailLevel_;
      if (run.waitingForRestart()) {
        phase_ = change ? Phase::ChangePanel : Phase::SnailPanel;
        // The wait counts from the death, not from this call: after a death at 50.0 s the first
        // click comes at 51.2 s or later.
        since_ = run.deathTime();
      } else if (run.currentLevel() != level) {
        // The missed arrow did not kill: try again in the level in play.
        level = run.currentLevel();
        // The snail level must stay behind the change level: if the change slips from 4 to 7 and
        // the snail was due at 7, it moves to 8.
        if (change && snailLevel_ <= changeLevel_) snailLevel_ = changeLevel_ + 1;
        phase_ = change ? Phase::ChangeAhead : Phase::SnailAhead;
      }
      break;
    }
    case Phase::ChangePanel:
      if (now - since_ < kPanelSettleSeconds) break;
      // When a click fails, Fail has already set Done; breaking out before the assignment below
      // keeps it.
      if (!Click(kCharactersButton, run)) break;
      phase_ = Phase::ChangeChoosing;
      since_ = now;
      break;
    case Phase::ChangeChoosing:
      if (now - since_ < kChoiceOpenSeconds) break;
      // The order matters: Back is clicked only once the selection has been made and checked.
      if (!ChooseCharacter(run) || !Click(kChoiceBack, run)) break;
      phase_ = Phase::ChangeClosing;
      since_ = now;
      break;
    case Phase::ChangeClosing:
      if (now - since_ < kChoiceCloseSeconds) break;
      if (!Click(kRestartButton, run)) break;
      phase_ = Phase::ChangeRestart;
      break;
    case Phase::ChangeRestart:
      // Two things are awaited, the recorder seeing the restart and a character being there; until
      // then the phase stays and the next call looks again.
      if (run.waitingForRestart()) break;
      if (const PlayerController* player = AutoPlayer::RunningCharacter()) {
        const std::string& name = player->gameObject().name;
        if (CharacterNumber(name) != chosen_) {
          Fail(run, "the restart placed character \"" + name + "\", not the chosen " + std::to_string(chosen_));
          break;
        }
        ++run.tour().characterChanges;
        run.NoteCurrent("died on purpose; character " + std::to_string(chosen_) + " chosen; restarted");
        phase_ = Phase::SnailAhead;
      }
      break;
    case Phase::SnailPanel:
      if (now - since_ < kPanelSettleSeconds) break;
      // Read right before the click and again right after it, which works because the click's
      // handlers run inside the call: with 3 snails owned, 2 must be left.
      snailsBefore_ = PlayerPrefs::GetInt(key::kSnail);
      if (snailsBefore_ < 1) {
        Fail(run, "no snail owned at the snail level");
        break;
      }
      if (!Click(kSnailButton, run)) break;
      if (PlayerPrefs::GetInt(key::kSnail) != snailsBefore_ - 1) {
        Fail(run, "the Snail button did not spend a snail");
        break;
      }
      phase_ = Phase::SnailRunning;
      break;
    case Phase::SnailRunning: {
      const PlayerController* player = AutoPlayer::RunningCharacter();
      // The level is tested first, because once it has changed the character in play may no longer
      // be the snail. snailSeen_ then tells whether the snail ever appeared.
      if (run.currentLevel() != snailLevel_) {
        // The finish handed over to the player's character.
        if (!snailSeen_) {
          Fail(run, "the level ended before the snail was seen");
          break;
        }
        phase_ = Phase::SnailHandover;
        since_ = now;
      } else if (player && !snailSeen_) {
        // Checked on the first sight only; snailSeen_ then keeps the run from being counted again
        // on later frames.
        if (player->gameObject().name != kSnailName) {
          Fail(run, "the Snail button placed \"" + player->gameObject().name + "\", not the snail");
          break;
        }
        snailSeen_ = true;
        ++run.tour().snailRuns;
        run.NoteCurrent("died on purpose; snail ran it");
      }
      break;
    }
    case Phase::SnailHandover: {
      const PlayerController* player = AutoPlayer::RunningCharacter();
      // Any character not named kSnailName ends the tour. Until one appears, a missing character
      // and a snail still running both use up the same time limit.
      if (player && player->gameObject().name != kSnailName) {
        phase_ = Phase::Done;
      } else if (now - since_ > kHandoverSeconds) {
        Fail(run, player ? "the snail runs on after its finish" : "no character came back after the snail's finish");
      }
      break;
    }
    // Nothing to do on the panel: FilterTap moves the two ahead phases on, and Done is final.
    case Phase::ChangeAhead:
    case Phase::SnailAhead:
    case Phase::Done:
      break;
  }
}

}  // namespace tp
