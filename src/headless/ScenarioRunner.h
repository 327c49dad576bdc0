// Runs a scenario script against the real game and store, headless.
//
// One command a line; blank lines and comment lines (# after any spaces) are
// skipped, whatever a comment holds.
// Exit status: 0 when every expectation held, 1 at the first failed
// expectation ("line N: expected ..., found ..."), 2 for a script error (an
// unknown command, a bad argument, an unknown class or field, a value a field
// cannot take, a command that threw) and for a run the frame hook ended (the
// window was closed, the process was told to stop). No exception leaves
// RunText, so the caller's orderly exit (and its save) always comes. Failure
// messages are one line each: quoted input has its control characters and
// bytes that are not UTF-8 escaped (LogQuote). The language is documented in
// README.md.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/FrameInput.h"

namespace tp {

class World;
class SettingsStore;

class ScenarioRunner {
 public:
  // `out` receives dumps, `err` the failure message.
  ScenarioRunner(World& world, SettingsStore& store, std::ostream& out, std::ostream& err);

  // A command added by a later part of the game (for example `play N`). The
  // handler gets the words after the command name and returns "" on success
  // or a script error message. Replaces a command of the same name: the
  // runner starts with a `screenshot` that says it needs the window, which
  // the window front end replaces with its own.
  using Command = std::function<std::string(const std::vector<std::string>& args)>;
  void AddCommand(std::string name, Command command);

  int RunFile(const std::string& path);
  int RunText(const std::string& text, const std::string& label = "scenario");

  // Runs one frame of 1/60 s (what `frames 1` does) with `input` (what
  // `tap`, `key`, `type` and `click` give it), then the frame hook.
  // Returns false, stepping nothing, once the hook has ended the run; the
  // script then stops after the command that was running.
  bool StepFrame(const FrameInput& input = {});

  // Who steps the frames: by default the runner gives the world the input and
  // steps it itself; the app's run loop takes over here, so that a script's
  // frames are stepped, shown and recorded as any other run's.
  using FrameStepper = std::function<void(const FrameInput& input)>;
  void SetFrameStepper(FrameStepper stepper) { stepper_ = std::move(stepper); }

  // Called after every frame the script steps. Returns "" to go on, or the
  // reason the run cannot go on (the window was closed): no further frame is
  // stepped, and the script ends with "line N: REASON" and exit 2. The
  // window front end draws and presents each frame here.
  using FrameHook = std::function<std::string()>;
  void SetFrameHook(FrameHook hook) { frameHook_ = std::move(hook); }

 private:
  struct Failure {
    int code;  // 1 = expectation, 2 = script error
    std::string message;
  };
  using Words = std::vector<std::string>;
  std::optional<Failure> RunLine(const Words& words);

  // The built-in commands, one function each; `w` is the whole line, w[0]
  // the command's name.
  using Builtin = std::optional<Failure> (ScenarioRunner::*)(const Words& w);
  static const std::map<std::string, Builtin, std::less<>>& Builtins();
  std::optional<Failure> Scene(const Words& w);
  std::optional<Failure> Frames(const Words& w);
  std::optional<Failure> Wait(const Words& w);
  std::optional<Failure> Tap(const Words& w);
  std::optional<Failure> Key(const Words& w);
  std::optional<Failure> Type(const Words& w);
  std::optional<Failure> Click(const Words& w);
  std::optional<Failure> Call(const Words& w);
  std::optional<Failure> Set(const Words& w);
  std::optional<Failure> Save(const Words& w);
  std::optional<Failure> DeleteAll(const Words& w);
  std::optional<Failure> Expect(const Words& w);
  std::optional<Failure> ExpectStored(const Words& w);
  std::optional<Failure> ExpectPos(const Words& w);
  std::optional<Failure> ExpectHas(const Words& w);
  std::optional<Failure> ExpectField(const Words& w);
  std::optional<Failure> ExpectText(const Words& w);
  std::optional<Failure> ExpectActive(const Words& w);
  std::optional<Failure> ExpectSound(const Words& w);
  std::optional<Failure> ExpectCount(const Words& w);
  std::optional<Failure> Dump(const Words& w);

  // CLASS.FIELD -> the field and the instance it lives on.
  struct FieldAt {
    const struct FieldInfo* field = nullptr;
    class Component* instance = nullptr;
  };
  std::optional<Failure> ResolveField(const std::string& classField, FieldAt& at);
  static Failure Usage(const std::string& form);
  static Failure Expected(std::string expected, std::string found);

  World& world_;
  SettingsStore& store_;
  std::ostream& out_;
  std::ostream& err_;
  std::map<std::string, Command> extra_;
  FrameHook frameHook_;
  FrameStepper stepper_;
  std::string stopped_;  // why the frame hook ended the run; "" while it goes on
};

// Splits a scenario line into words; "double quoted" words may hold spaces
// and the escapes \" and \\. Throws std::invalid_argument on an open quote.
std::vector<std::string> SplitScenarioLine(const std::string& line);

}  // namespace tp
